#include "WidgetFileDialog.h"
#include "WindowHelpers.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QDateTime>
#include <QFile>
#include <QFileDialog>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

using namespace qelvaro;
using namespace Qt::StringLiterals;

class WidgetFileDialogTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { installChineseForms(); }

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
        QCOMPARE(shown[1], u"3.00 KiB"_qs);
        QCOMPARE(shown[3], u"2024/3/5 09:07"_qs);
    }
};

QTEST_MAIN(WidgetFileDialogTest)
#include "WidgetFileDialogTest.moc"
