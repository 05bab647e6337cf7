#include "WindowPlacement.h"

#include <QApplication>
#include <QFrame>
#include <QLineEdit>
#include <QMainWindow>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QStandardItemModel>
#include <QStyle>
#include <QTest>
#include <QVBoxLayout>

#include <memory>

using namespace qelvaro;

namespace {

// A window laid out by hand, as most of the program's are, with a model among its controls and a
// box inside a frame; the focus is on its second box.
struct HandLaidWindow {
    std::unique_ptr<QWidget> window;
    QList<QWidget*> controls;
    QWidget* focused = nullptr;

    explicit HandLaidWindow(bool mainWindow)
    {
        QWidget* holder;
        if (mainWindow) {
            auto* main = new QMainWindow;
            holder = new QWidget;
            main->setCentralWidget(holder);
            window.reset(main);
        } else {
            window = std::make_unique<QWidget>();
            holder = window.get();
        }
        auto box = [&](QWidget* parent, int y) {
            auto* edit = new QLineEdit(parent);
            edit->setObjectName(QStringLiteral("box%1").arg(controls.size()));
            edit->setGeometry(20, y, 200, 24);
            controls << edit;
            return edit;
        };
        box(holder, 20);
        new QStandardItemModel(holder);
        focused = box(holder, 60);
        auto* frame = new QFrame(holder);
        frame->setGeometry(20, 100, 400, 60);
        box(frame, 10);
        auto* button = new QPushButton(QStringLiteral("查询"), holder);
        button->setGeometry(1500, 1100, 90, 30);
        controls << button;
        box(holder, 1140);
        // Larger than any screen the tests see.
        window->setFixedSize(1600, 1200);
        focused->setFocus();
    }
};

// The rectangle the window's frame takes once the window manager has put `frame` around it. A
// window not created yet is placed by its frame; a created one whose frame is not yet known, by
// its inside.
QRect outerRect(const QWidget& window, bool placedByInside, const QMargins& frame)
{
    const QPoint at = window.pos();
    return placedByInside ? QRect(at, window.size()).marginsAdded(frame) : QRect(at, window.size().grownBy(frame));
}

QString describe(const QRect& rect)
{
    return QStringLiteral("%1,%2 %3×%4").arg(rect.x()).arg(rect.y()).arg(rect.width()).arg(rect.height());
}

}  // namespace

class WindowPlacementTest : public QObject {
    Q_OBJECT
private slots:
    void cleanup() { setFrameSource({}); }

    // A window larger than the screen scrolls its content: every control of the window is in
    // it, whatever else the window owns, and the window still opens on the control it chose.
    void scrolledWindowKeepsEveryControlAndItsFocus_data()
    {
        QTest::addColumn<bool>("mainWindow");
        QTest::newRow("window laid out by hand") << false;
        QTest::newRow("main window") << true;
    }
    void scrolledWindowKeepsEveryControlAndItsFocus()
    {
        QFETCH(bool, mainWindow);
        HandLaidWindow w(mainWindow);
        centreOnScreen(w.window.get());
        auto* scroller = w.window->findChild<QScrollArea*>(QStringLiteral("windowContentScroller"));
        QVERIFY(scroller && scroller->widget());
        for (QWidget* control : w.controls)
            QVERIFY2(scroller->widget()->isAncestorOf(control), qPrintable(control->objectName()));
        QCOMPARE(w.window->focusWidget(), w.focused);
        w.window->show();
        QVERIFY(QTest::qWaitForWindowActive(w.window.get()));
        QCOMPARE(QApplication::focusWidget(), w.focused);
    }

    // The whole frame, title bar included, lies inside the screen's free area, whether its frame
    // was known when the window was placed or not, with frames as a window manager draws them.
    void frameStaysInsideTheArea_data()
    {
        QTest::addColumn<bool>("created");     // shown before, so placed by its inside
        QTest::addColumn<bool>("otherKnown");  // another window's frame is known
        QTest::addColumn<QSize>("size");
        QTest::addColumn<QPoint>("wanted");  // from the area's top left
        QTest::newRow("shown before its frame is known, above the top left")
            << true << true << QSize(300, 200) << QPoint(-50, -50);
        QTest::newRow("shown before any frame is known, above the top left")
            << true << false << QSize(300, 200) << QPoint(-50, -50);
        QTest::newRow("shown before its frame is known, larger than the screen")
            << true << true << QSize(3000, 2000) << QPoint(0, 0);
        QTest::newRow("not shown yet, wide, past the bottom right")
            << false << true << QSize(400, 100) << QPoint(5000, 5000);
        QTest::newRow("not shown yet, tall, past the bottom right")
            << false << true << QSize(100, 400) << QPoint(5000, 5000);
    }
    void frameStaysInsideTheArea()
    {
        QFETCH(bool, created);
        QFETCH(bool, otherKnown);
        QFETCH(QSize, size);
        QFETCH(QPoint, wanted);
        // The frame the window manager draws: one taller than the style's title bar with borders,
        // or, where no frame is known, just the style's title bar, as is assumed then.
        QWidget window;
        const int titleBar = window.style()->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, &window);
        const QMargins frame = otherKnown ? QMargins(4, titleBar + 6, 4, 4) : QMargins(0, titleBar, 0, 0);
        QWidget other;
        setFrameSource([&](const QWidget* w) { return w == &other && otherKnown ? frame : QMargins(); });
        other.show();
        QVERIFY(QTest::qWaitForWindowExposed(&other));

        window.resize(size);
        if (created)
            window.winId();
        const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
        placeOnScreen(&window, area.topLeft() + wanted, &other);
        const QRect outer = outerRect(window, created, frame);
        QVERIFY2(area.contains(outer), qPrintable(describe(outer) + u" in "_qs + describe(area)));
    }
};

QTEST_MAIN(WindowPlacementTest)
#include "WindowPlacementTest.moc"
