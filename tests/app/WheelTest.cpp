#include "RunningProgram.h"
#include "WindowHelpers.h"

#include <QApplication>
#include <QComboBox>
#include <QScrollArea>
#include <QScrollBar>
#include <QSpontaneKeyEvent>
#include <QTest>
#include <QWheelEvent>

using namespace qelvaro;
using namespace qelvaro::test;
using namespace Qt::StringLiterals;

namespace {

// Turns the mouse wheel by `notches` (less than 0: towards the doctor) over the middle of `over`,
// delivered as the window system delivers it: to the widget under the pointer, giving focus and
// passing on to parents as the toolkit does.
void turnWheel(QWidget* over, int notches)
{
    QWidget* window = over->window();
    const QPoint inWindow = over->mapTo(window, over->rect().center());
    QWidget* target = window->childAt(inWindow);
    QVERIFY(target && (target == over || over->isAncestorOf(target)));
    QWheelEvent wheel(target->mapFrom(window, inWindow), window->mapToGlobal(inWindow), QPoint(),
                      QPoint(0, 120 * notches), Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    QSpontaneKeyEvent::setSpontaneous(&wheel);
    // As the toolkit's own key clicks do: sendEvent() would mark the event as the program's own.
    qApp->notify(target, &wheel);
}

}  // namespace

class WheelTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { installChineseForms(); }

    // Scrolling a window with the wheel over a list box leaves its value as it is, and scrolls the
    // window when it does not fit its screen; the box that has the focus still takes the wheel.
    void wheelTurnsOnlyTheFocusedValue_data()
    {
        QTest::addColumn<QString>("window");
        QTest::addColumn<QString>("box");
        QTest::addColumn<int>("start");
        QTest::addColumn<bool>("scrollsAtScale2");
        QTest::newRow("处方字体") << u"settings"_s << u"fontNameCombo"_s << 1 << true;
        QTest::newRow("字体大小") << u"settings"_s << u"fontSizeCombo"_s << 2 << true;
        QTest::newRow("药品分类") << u"drugs"_s << u"categoryBox"_s << 2 << false;
    }

    void wheelTurnsOnlyTheFocusedValue()
    {
        QFETCH(QString, window);
        QFETCH(QString, box);
        QFETCH(int, start);
        QFETCH(bool, scrollsAtScale2);
        RunningProgram p;
        QWidget* shown = p.openWindow(window);
        QVERIFY(shown);
        QVERIFY(QTest::qWaitForWindowExposed(shown));
        auto* combo = shown->findChild<QComboBox*>(box);
        QVERIFY(combo);
        combo->setCurrentIndex(start);
        const QString value = combo->currentText();
        if (combo->hasFocus())
            combo->nextInFocusChain()->setFocus();

        auto* scroller = shown->findChild<QScrollArea*>(u"windowContentScroller"_s);
        // The 1024×768 screen holds every window; scaled by 2 the larger ones scroll.
        QCOMPARE(scroller != nullptr, scrollsAtScale2 && shown->screen()->availableGeometry().height() < 768);
        QScrollBar* bar = scroller ? scroller->verticalScrollBar() : nullptr;
        for (int round = 0; round < 3; ++round) {
            int notches = round % 2 ? 1 : -1;
            int position = 0;
            if (bar) {
                scroller->ensureWidgetVisible(combo);
                position = bar->value();
                // The way the window can scroll.
                notches = position < bar->maximum() ? -1 : 1;
            }
            turnWheel(combo, notches);
            QCOMPARE(combo->currentText(), value);
            QVERIFY(!combo->hasFocus());
            if (bar)
                QVERIFY2(notches < 0 ? bar->value() > position : bar->value() < position,
                         qPrintable(u"%1 -> %2"_s.arg(position).arg(bar->value())));
        }

        combo->setFocus();
        turnWheel(combo, -1);
        QCOMPARE(combo->currentIndex(), start + 1);
        if (bar) {
            const int position = bar->value();
            turnWheel(combo, 1);
            QCOMPARE(combo->currentIndex(), start);
            QCOMPARE(bar->value(), position);
        }
    }
};

QTEST_MAIN(WheelTest)
#include "WheelTest.moc"
