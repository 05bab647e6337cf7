#include "WidgetFileDialog.h"
#include "WindowHelpers.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QHeaderView>
#include <QLabel>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QTreeView>

using namespace qelvaro;
using namespace Qt::StringLiterals;

class WidgetFileDialogTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase()
    {
        // The dialog keeps its column widths in the account's settings between runs: each run
        // starts from the dialog's own.
        QVERIFY(m_settings.isValid());
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(m_settings.path()));
        installChineseForms();
    }

    // The save dialog's list writes a file's size and time in Chinese (China) forms, whatever the
    // desktop's locale ("5 Mar 2024 09:07:00" under C, "3/5/24 9:07 AM" under en_US).
    void fileListUsesChineseForms()
    {
        QTemporaryDir dir;
        QFile file(dir.filePath(u"旧处方.pdf"_qs));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(QByteArray(3 * 1024, 'x'));
        file.close();
        QVERIFY(file.open(QIODevice::ReadOnly));
        QVERIFY(file.setFileTime(QDateTime(QDate(2024, 3, 5), QTime(9, 7)), QFileDevice::FileModificationTime));
        file.close();

        QStringList shown;
        QTimer poll;
        poll.setInterval(20);
        connect(&poll, &QTimer::timeout, [&] {
            auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
            if (!dialog)
                return;
            auto* view = dialog->findChild<QAbstractItemView*>(u"treeView"_qs);
            QAbstractItemModel* model = view ? view->model() : nullptr;
            const QModelIndex root = view ? view->rootIndex() : QModelIndex();
            for (int row = 0; model && row < model->rowCount(root); ++row) {
                if (model->index(row, 0, root).data().toString() == u"旧处方.pdf"_qs) {
                    for (int column = 0; column < 4; ++column)
                        shown << model->index(row, column, root).data().toString();
                }
            }
            if (!shown.isEmpty() || poll.property("tries").toInt() > 250) {
                poll.stop();
                dialog->reject();
            }
            poll.setProperty("tries", poll.property("tries").toInt() + 1);
        });
        poll.start();
        WidgetFileDialog dialog;
        QCOMPARE(dialog.saveFileName(u"保存为PDF文件"_qs, dir.filePath(u"处方.pdf"_qs), u"PDF 文件 (*.pdf)"_qs),
                 QString());
        QCOMPARE(shown.size(), 4);
        QCOMPARE(shown[1], u"3.00 kB"_qs);
        QCOMPARE(shown[3], u"2024/3/5 09:07"_qs);
    }

    // The dialog shows each date and time whole, inside the list, and speaks no English: the only
    // Latin words left are names (of files, folders, the kind of file the program writes).
    void dialogShowsWholeChineseTexts_data()
    {
        QTest::addColumn<QString>("suggested");
        QTest::addColumn<QString>("filter");
        QTest::newRow("PDF offer") << u"处方.pdf"_s << u"PDF 文件 (*.pdf)"_s;
        QTest::newRow("log export") << u"门诊日志.xlsx"_s << u"Excel文件 (*.xlsx)"_s;
    }
    void dialogShowsWholeChineseTexts()
    {
        QFETCH(QString, suggested);
        QFETCH(QString, filter);
        QTemporaryDir dir;
        QVERIFY(QDir(dir.path()).mkdir(u"mnt_ro"_s));
        const QString suffix = QFileInfo(suggested).suffix();
        QFile file(dir.filePath(u"旧的."_s + suffix));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(QByteArray(1023 * 1024 + 1013, 'x'));
        file.close();
        QVERIFY(file.open(QIODevice::ReadOnly));
        // The widest date and time there is: two-digit month, day and hour.
        QVERIFY(file.setFileTime(QDateTime(QDate(2026, 12, 28), QTime(20, 58)), QFileDevice::FileModificationTime));
        file.close();

        QStringList english;
        QStringList cut;
        int rows = 0;
        QTimer poll;
        poll.setInterval(20);
        connect(&poll, &QTimer::timeout, [&] {
            auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
            if (!dialog)
                return;
            auto* view = dialog->findChild<QTreeView*>(u"treeView"_s);
            QAbstractItemModel* model = view ? view->model() : nullptr;
            const QModelIndex root = view ? view->rootIndex() : QModelIndex();
            const int tries = poll.property("tries").toInt();
            poll.setProperty("tries", tries + 1);
            if ((!model || model->rowCount(root) < 2) && tries < 250)
                return;
            poll.stop();
            static const QRegularExpression word(u"[A-Za-z]{3,}"_s);
            static const QRegularExpression names(u"\\b(PDF|pdf|Excel|xlsx)\\b"_s);
            const auto check = [&](const QString& text, const QString& where) {
                if (QString(text).remove(names).contains(word))
                    english << where + u": "_s + text;
            };
            for (QWidget* widget : dialog->findChildren<QWidget*>()) {
                if (!widget->isVisible())
                    continue;
                check(widget->toolTip(), u"tip"_s);
                if (auto* label = qobject_cast<QLabel*>(widget))
                    check(label->text(), u"label"_s);
                if (auto* button = qobject_cast<QAbstractButton*>(widget))
                    check(button->text(), u"button"_s);
                // The folder list holds paths, the type list the program's own filter.
                if (auto* box = qobject_cast<QComboBox*>(widget); box && box->objectName() == u"fileTypeCombo")
                    QCOMPARE(box->currentText(), filter);
            }
            for (QAction* action : dialog->findChildren<QAction*>())
                check(action->text(), u"menu"_s);
            // The places beside the list: fixed names, or folders by their own names.
            auto* places = dialog->findChild<QAbstractItemView*>(u"sidebar"_s);
            for (int row = 0; places && row < places->model()->rowCount(); ++row) {
                const QModelIndex place = places->model()->index(row, 0);
                if (place.data(Qt::ToolTipRole).toString().isEmpty())
                    check(place.data().toString(), u"place"_s);
            }
            QHeaderView* header = view->header();
            const QFontMetrics metrics(view->font());
            for (int column = 0; column < model->columnCount(root); ++column) {
                check(model->headerData(column, Qt::Horizontal).toString(), u"heading"_s);
                if (column == 0)
                    continue;
                for (int row = 0; row < model->rowCount(root); ++row) {
                    const QString text = model->index(row, column, root).data().toString();
                    check(text, u"column %1"_s.arg(column));
                    // The text with the room a cell leaves at its sides, inside the list as shown.
                    const int right = header->sectionViewportPosition(column) + header->sectionSize(column);
                    if (metrics.horizontalAdvance(text) + 6 > header->sectionSize(column)
                        || right > view->viewport()->width())
                        cut << text;
                }
            }
            rows = model->rowCount(root);
            dialog->reject();
        });
        poll.start();
        WidgetFileDialog dialog;
        QCOMPARE(dialog.saveFileName(u"保存"_s, dir.filePath(suggested), filter), QString());
        QCOMPARE(rows, 2);
        QVERIFY2(english.isEmpty(), qPrintable(english.join(u" | ")));
        QVERIFY2(cut.isEmpty(), qPrintable(cut.join(u" | ")));
    }

private:
    QTemporaryDir m_settings;
};

QTEST_MAIN(WidgetFileDialogTest)
#include "WidgetFileDialogTest.moc"
