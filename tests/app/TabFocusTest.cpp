/*
 * Checks that Tab and Shift+Tab leave each multi-line box for named neighbours in its window
 * without changing the box's text. Each data row gives the window, the box and the object names
 * expected to take the focus forward and back. The test logs in, opens and activates the window,
 * and fills the box with text that already holds a tab. It then compares the focus widget's name
 * after each key.
 */
#include "Application.h"
#include "MainWindow.h"
#include "RunningProgram.h"
#include "SetCatalogueWindow.h"
#include "TemplateCatalogueWindow.h"

#include <QApplication>
#include <QPlainTextEdit>
#include <QTest>

using namespace qelvaro;
using namespace qelvaro::test;

namespace {

// Gives "(none)" when nothing has the focus, so a failed comparison prints a name instead of
// dereferencing null.
QString nameOf(const QWidget* widget) { return widget ? widget->objectName() : QStringLiteral("(none)"); }

}  // namespace

class TabFocusTest : public QObject {
    Q_OBJECT
private slots:
    // Tab and Shift+Tab leave every multi-line box for its neighbours in the window's focus order,
    // and the text, tabs it already holds included, stays as it was.
    void tabLeavesEveryMultiLineBox_data()
    {
        QTest::addColumn<QString>("window");
        QTest::addColumn<QString>("box");
        QTest::addColumn<QString>("next");
        QTest::addColumn<QString>("previous");
        QTest::newRow("body") << u"main"_qs << u"body"_qs << u"categoryButton0"_qs << u"headingField14"_qs;
        QTest::newRow("history") << u"main"_qs << u"historyBox"_qs << u"cardHeaderBox0"_qs << u"templateList"_qs;
        // The main window's last stop: Tab goes round to 姓名.
        QTest::newRow("injection card") << u"main"_qs << u"injectionCardBox"_qs << u"headingField0"_qs << u"cardHeaderBox4"_qs;
        QTest::newRow("set content") << u"sets"_qs << u"contentBox"_qs << u"addButton"_qs << u"setsOption"_qs;
        QTest::newRow("template content") << u"templates"_qs << u"contentBox"_qs << u"closeButton"_qs << u"codeBox"_qs;
    }

    void tabLeavesEveryMultiLineBox()
    {
        QFETCH(QString, window);
        QFETCH(QString, box);
        QFETCH(QString, next);
        QFETCH(QString, previous);
        RunningProgram p;
        p.logIn();
        QWidget* shown = p.openWindow(window);
        QVERIFY(shown && shown->isVisible());
        shown->activateWindow();
        // QApplication::focusWidget reports focus only inside the active window, so the window
        // must be active first.
        QVERIFY(QTest::qWaitForWindowActive(shown));
        auto* edit = shown->findChild<QPlainTextEdit*>(box);
        QVERIFY(edit);
        const QString held = u"甲\t乙\r\n丙"_qs;
        edit->setPlainText(held);
        // The comparison uses what the box holds after setting, not the literal, so any conversion
        // made on setting is not blamed on the keys.
        const QString before = edit->toPlainText();

        edit->setFocus();
        QCOMPARE(QApplication::focusWidget(), edit);
        QTest::keyClick(edit, Qt::Key_Tab);
        QCOMPARE(nameOf(QApplication::focusWidget()), next);
        QCOMPARE(edit->toPlainText(), before);

        // The Tab moved the focus away, so the box takes it back before Shift+Tab is tried from
        // it.
        edit->setFocus();
        QTest::keyClick(edit, Qt::Key_Backtab, Qt::ShiftModifier);
        QCOMPARE(nameOf(QApplication::focusWidget()), previous);
        QCOMPARE(edit->toPlainText(), before);
    }
};

QTEST_MAIN(TabFocusTest)
#include "TabFocusTest.moc"
