#include "Application.h"
#include "ClickLabel.h"
#include "DrugCatalogueWindow.h"
#include "HistoryCardWindow.h"
#include "InfusionCardWindow.h"
#include "LoginWindow.h"
#include "MainWindow.h"
#include "NameCatalogueWindow.h"
#include "OnScreenKeyboard.h"
#include "OutpatientLogWindow.h"
#include "RunningProgram.h"
#include "SetCatalogueWindow.h"
#include "SettingsWindow.h"
#include "StatisticsWindow.h"
#include "TemplateCatalogueWindow.h"

#include <QAbstractButton>
#include <QMainWindow>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>

using namespace qelvaro;
using namespace qelvaro::test;

namespace {

// What the doctor works with: everything that takes a click or the focus.
bool isControl(const QWidget* widget)
{
    return qobject_cast<const QAbstractButton*>(widget) || qobject_cast<const ClickLabel*>(widget)
           || (widget->focusPolicy() & Qt::ClickFocus);
}

}  // namespace

class ScreenFitTest : public QObject {
    Q_OBJECT
private slots:
    // Every window opens with its whole frame, title bar included, on the screen's free area. On
    // a screen of 1024×768 or more every window keeps its size and its content as laid out; on a
    // scaled screen a window larger than the free area takes the area's size and its content
    // scrolls to every control.
    void everyWindowOpensOnTheScreen_data()
    {
        QTest::addColumn<QString>("window");
        QTest::addColumn<bool>("scrollsAtScale2");
        QTest::addColumn<QString>("focus");  // the control it opens on, on either screen
        QTest::newRow("login") << u"login"_qs << false << u"passwordEdit"_qs;
        QTest::newRow("main") << u"main"_qs << true << u"headingField0"_qs;
        QTest::newRow("about") << u"about"_qs << false << QString();
        QTest::newRow("settings") << u"settings"_qs << true << u"clinicNameEdit"_qs;
        QTest::newRow("keyboard") << u"keyboard"_qs << false << u"keyboardKeyA"_qs;
        QTest::newRow("infusion card") << u"infusion card"_qs << true << u"cardHeader6"_qs;
        QTest::newRow("history card") << u"history card"_qs << true << u"leftMarginBox"_qs;
        QTest::newRow("drugs") << u"drugs"_qs << false << u"addButton"_qs;
        QTest::newRow("diagnoses") << u"diagnoses"_qs << false << u"searchBox"_qs;
        QTest::newRow("addresses") << u"addresses"_qs << false << u"saveButton"_qs;
        QTest::newRow("sets") << u"sets"_qs << false << u"addButton"_qs;
        QTest::newRow("templates") << u"templates"_qs << false << u"closeButton"_qs;
        QTest::newRow("log") << u"log"_qs << true << u"logList"_qs;
        QTest::newRow("statistics") << u"statistics"_qs << false << u"statisticsFromDate"_qs;
    }

    void everyWindowOpensOnTheScreen()
    {
        QFETCH(QString, window);
        QFETCH(bool, scrollsAtScale2);
        QFETCH(QString, focus);
        RunningProgram p;
        QWidget* shown = p.openWindow(window);
        QVERIFY(shown && shown->isVisible());
        QVERIFY(QTest::qWaitForWindowExposed(shown));

        const QRect area = shown->screen()->availableGeometry();
        QVERIFY2(area.contains(shown->frameGeometry()),
                 qPrintable(QStringLiteral("frame %1,%2 %3×%4")
                                .arg(shown->frameGeometry().x())
                                .arg(shown->frameGeometry().y())
                                .arg(shown->frameGeometry().width())
                                .arg(shown->frameGeometry().height())));

        // The control the window chose to start on, wherever its content went.
        QCOMPARE(shown->focusWidget() ? shown->focusWidget()->objectName() : QString(), focus);
        auto* scroller = shown->findChild<QScrollArea*>(u"windowContentScroller"_qs);
        // The 1024×768 run: every window fits, and none is given a scroller.
        const bool scaled = area.width() < 1024;
        QCOMPARE(scroller != nullptr, scaled && scrollsAtScale2);
        if (!scroller)
            return;

        QWidget* content = scroller->widget();
        QVERIFY(scroller->horizontalScrollBar()->maximum() + scroller->viewport()->width() >= content->width());
        QVERIFY(scroller->verticalScrollBar()->maximum() + scroller->viewport()->height() >= content->height());
        // Every control of the window, not only those the content holds: one left outside lies
        // under the scroller, out of reach. A main window's menu bar stays where it was.
        const auto* main = qobject_cast<const QMainWindow*>(shown);
        int reached = 0;
        for (QWidget* control : shown->findChildren<QWidget*>()) {
            if (!isControl(control) || !control->isVisibleTo(shown) || control->window() != shown
                || (main && main->menuWidget()
                    && (main->menuWidget() == control || main->menuWidget()->isAncestorOf(control))))
                continue;
            // The scroller's own bars.
            if (scroller->isAncestorOf(control) && !content->isAncestorOf(control))
                continue;
            QVERIFY2(content->isAncestorOf(control), qPrintable(u"left outside the content: "_qs + control->objectName()));
            // The part of the control its window shows at all, scrolled to as the doctor would.
            const QRect shownPart = QRect(control->mapTo(content, QPoint()), control->size()) & content->rect();
            scroller->ensureVisible(shownPart.center().x(), shownPart.center().y(), shownPart.width() / 2 + 1,
                                    shownPart.height() / 2 + 1);
            const QRect inView = shownPart.translated(content->pos());
            const QRect view = scroller->viewport()->rect();
            const bool whole = inView.width() <= view.width() && inView.height() <= view.height();
            QVERIFY2(whole ? view.contains(inView) : view.intersects(inView), qPrintable(control->objectName()));
            ++reached;
        }
        QVERIFY(reached > 0);
    }
};

QTEST_MAIN(ScreenFitTest)
#include "ScreenFitTest.moc"
