#include "MessageBoxSink.h"
#include "RunningProgram.h"
#include "WidgetFileDialog.h"

#include <QApplication>
#include <QScreen>
#include <QTest>
#include <QTimer>

using namespace qelvaro;
using namespace qelvaro::test;

namespace {

QScreen* screenNamed(const QString& name)
{
    for (QScreen* screen : QGuiApplication::screens()) {
        if (screen->name() == name)
            return screen;
    }
    return nullptr;
}

// The window is on the screen and wholly inside its free area.
bool whollyOn(const QWidget* window, const QScreen* screen)
{
    return window->screen() == screen && screen->availableGeometry().contains(window->frameGeometry());
}

}  // namespace

// Two monitors side by side: the primary one on the right, the second one, smaller, on the left
// where the desktop's origin is.
class TwoMonitorsTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase()
    {
        QCOMPARE(QGuiApplication::screens().size(), 2);
        QCOMPARE(QGuiApplication::primaryScreen()->name(), u"primary"_qs);
    }

    // Nothing opens the login window: it opens on the primary monitor, and so does the main
    // window it opens.
    void loginOpensOnThePrimaryMonitor()
    {
        RunningProgram p;
        QWidget* login = p.openWindow(u"login"_qs);
        QVERIFY(QTest::qWaitForWindowExposed(login));
        QVERIFY(whollyOn(login, QGuiApplication::primaryScreen()));
        QWidget* main = p.openWindow(u"main"_qs);
        QVERIFY(QTest::qWaitForWindowExposed(main));
        QVERIFY(whollyOn(main, QGuiApplication::primaryScreen()));
    }

    // With the main window moved to the second monitor, every window opened from it opens there,
    // inside that monitor's free area, the first time and again later.
    void windowsOpenOnTheMonitorOfTheirOpener_data()
    {
        QTest::addColumn<QString>("window");
        for (const char* name : {"about", "settings", "keyboard", "infusion card", "history card", "drugs",
                                 "diagnoses", "addresses", "sets", "templates", "log", "statistics"})
            QTest::newRow(name) << QString::fromLatin1(name);
    }
    void windowsOpenOnTheMonitorOfTheirOpener()
    {
        QFETCH(QString, window);
        QScreen* second = screenNamed(u"second"_qs);
        RunningProgram p;
        QWidget* main = p.openWindow(u"main"_qs);
        QVERIFY(QTest::qWaitForWindowExposed(main));
        for (QScreen* to : {second, QGuiApplication::primaryScreen()}) {
            main->move(to->availableGeometry().topLeft() + QPoint(20, 20));
            main->activateWindow();
            QVERIFY(QTest::qWaitForWindowActive(main));
            QTRY_COMPARE(main->screen(), to);

            QWidget* shown = p.openWindow(window);
            QVERIFY(shown && QTest::qWaitForWindowExposed(shown));
            QVERIFY2(whollyOn(shown, to), qPrintable(shown->screen()->name()));
            shown->close();
        }
    }

    // A message box or a save dialog opens over the window it is opened from, on its monitor.
    void dialogsOpenOnTheMonitorOfTheirOpener_data()
    {
        QTest::addColumn<bool>("saveDialog");
        QTest::newRow("message box") << false;
        QTest::newRow("save dialog") << true;
    }
    void dialogsOpenOnTheMonitorOfTheirOpener()
    {
        QFETCH(bool, saveDialog);
        RunningProgram p;
        QWidget* main = p.openWindow(u"main"_qs);
        QVERIFY(QTest::qWaitForWindowExposed(main));
        for (QScreen* to : {screenNamed(u"second"_qs), QGuiApplication::primaryScreen()}) {
            main->move(to->availableGeometry().topLeft() + QPoint(20, 20));
            main->activateWindow();
            QVERIFY(QTest::qWaitForWindowActive(main));
            QTRY_COMPARE(main->screen(), to);
            QString seenOn;
            QTimer::singleShot(0, main, [&] {
                if (QWidget* dialog = QApplication::activeModalWidget()) {
                    seenOn = whollyOn(dialog, to) ? to->name() : dialog->screen()->name();
                    dialog->close();
                }
            });
            if (saveDialog)
                WidgetFileDialog().saveFileName(u"保存"_qs, p.folder.path() + u"/门诊日志.xlsx"_qs, u"*.xlsx"_qs);
            else
                MessageBoxSink().tell(u"数据已保存。"_qs);
            QCOMPARE(seenOn, to->name());
        }
    }
};

QTEST_MAIN(TwoMonitorsTest)
#include "TwoMonitorsTest.moc"
