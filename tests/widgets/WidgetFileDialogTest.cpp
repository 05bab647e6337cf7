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

#include <functional>
#include <memory>

using namespace qelvaro;
using namespace Qt::StringLiterals;

namespace {

// A file of `size` bytes, last changed at `changed`.
bool writeFileDated(const QString& path, qint64 size, const QDateTime& changed)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(QByteArray(size, 'x')) != size)
        return false;
    file.close();
    return file.open(QIODevice::ReadOnly) && file.setFileTime(changed, QFileDevice::FileModificationTime);
}

// While the save dialog is open, hands its file list to `look` every 20 ms until `look` is done
// with it (or the last of 250 tries), then closes the dialog.
std::unique_ptr<QTimer> lookAtTheOpenDialog(std::function<bool(QFileDialog& dialog, QTreeView& list, bool lastTry)> look)
{
    auto poll = std::make_unique<QTimer>();
    poll->setInterval(20);
    QObject::connect(poll.get(), &QTimer::timeout, [timer = poll.get(), look = std::move(look), tries = 0]() mutable {
        auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        auto* list = dialog ? dialog->findChild<QTreeView*>(u"treeView"_s) : nullptr;
        if (!list)
            return;
        if (look(*dialog, *list, ++tries > 250)) {
            timer->stop();
            dialog->reject();
        }
    });
    poll->start();
    return poll;
}

}  // namespace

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
        QVERIFY(writeFileDated(dir.filePath(u"旧处方.pdf"_qs), 3 * 1024, QDateTime(QDate(2024, 3, 5), QTime(9, 7))));

        QStringList shown;
        const auto poll = lookAtTheOpenDialog([&](QFileDialog&, QTreeView& list, bool lastTry) {
            QAbstractItemModel* model = list.model();
            const QModelIndex root = list.rootIndex();
            for (int row = 0; model && row < model->rowCount(root); ++row) {
                if (model->index(row, 0, root).data().toString() == u"旧处方.pdf"_qs) {
                    for (int column = 0; column < 4; ++column)
                        shown << model->index(row, column, root).data().toString();
                }
            }
            return !shown.isEmpty() || lastTry;
        });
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
        // The widest date and time there is: two-digit month, day and hour.
        QVERIFY(writeFileDated(dir.filePath(u"旧的."_s + suffix), 1023 * 1024 + 1013,
                               QDateTime(QDate(2026, 12, 28), QTime(20, 58))));

        QStringList english;
        QStringList cut;
        QString filterShown;
        int rows = 0;
        const auto poll = lookAtTheOpenDialog([&](QFileDialog& dialog, QTreeView& view, bool lastTry) {
            QAbstractItemModel* model = view.model();
            const QModelIndex root = view.rootIndex();
            if ((!model || model->rowCount(root) < 2) && !lastTry)
                return false;
            static const QRegularExpression word(u"[A-Za-z]{3,}"_s);
            static const QRegularExpression names(u"\\b(PDF|pdf|Excel|xlsx)\\b"_s);
            const auto check = [&](const QString& text, const QString& where) {
                if (QString(text).remove(names).contains(word))
                    english << where + u": "_s + text;
            };
            for (QWidget* widget : dialog.findChildren<QWidget*>()) {
                if (!widget->isVisible())
                    continue;
                check(widget->toolTip(), u"tip"_s);
                if (auto* label = qobject_cast<QLabel*>(widget))
                    check(label->text(), u"label"_s);
                if (auto* button = qobject_cast<QAbstractButton*>(widget))
                    check(button->text(), u"button"_s);
                // The folder list holds paths, the type list the program's own filter.
                if (auto* box = qobject_cast<QComboBox*>(widget); box && box->objectName() == u"fileTypeCombo")
                    filterShown = box->currentText();
            }
            for (QAction* action : dialog.findChildren<QAction*>())
                check(action->text(), u"menu"_s);
            // The places beside the list: fixed names, or folders by their own names.
            auto* places = dialog.findChild<QAbstractItemView*>(u"sidebar"_s);
            for (int row = 0; places && row < places->model()->rowCount(); ++row) {
                const QModelIndex place = places->model()->index(row, 0);
                if (place.data(Qt::ToolTipRole).toString().isEmpty())
                    check(place.data().toString(), u"place"_s);
            }
            QHeaderView* header = view.header();
            const QFontMetrics metrics(view.font());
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
                        || right > view.viewport()->width())
                        cut << text;
                }
            }
            rows = model->rowCount(root);
            return true;
        });
        WidgetFileDialog dialog;
        QCOMPARE(dialog.saveFileName(u"保存"_s, dir.filePath(suggested), filter), QString());
        QCOMPARE(rows, 2);
        QCOMPARE(filterShown, filter);
        QVERIFY2(english.isEmpty(), qPrintable(english.join(u" | ")));
        QVERIFY2(cut.isEmpty(), qPrintable(cut.join(u" | ")));
    }

private:
    QTemporaryDir m_settings;
};

QTEST_MAIN(WidgetFileDialogTest)
#include "WidgetFileDialogTest.moc"
