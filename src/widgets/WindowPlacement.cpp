#include "WindowPlacement.h"

#include "Twips.h"

#include <QApplication>
#include <QLayout>
#include <QMainWindow>
#include <QPointer>
#include <QScreen>
#include <QScrollArea>
#include <QStyle>
#include <QVBoxLayout>
#include <QWindow>
#include <QWidget>

#include <algorithm>

namespace qelvaro {

namespace {

// Holds the content of a window that did not fit its screen, and remembers the size the window
// had before, which it takes again as far as a screen allows.
class ContentScroller : public QScrollArea {
public:
    ContentScroller(QWidget* window, QSize natural, bool fixed)
        : QScrollArea(window), m_natural(natural), m_fixed(fixed)
    {
        setObjectName(QStringLiteral("windowContentScroller"));
        setFrameShape(QFrame::NoFrame);
        // The window's own controls keep the focus order; the scroller itself is no tab stop.
        setFocusPolicy(Qt::NoFocus);
        setWidgetResizable(true);
    }
    QSize natural() const { return m_natural; }
    bool fixed() const { return m_fixed; }

private:
    QSize m_natural;
    bool m_fixed;
};

ContentScroller* scrollerOf(QWidget* window)
{
    return window->findChild<ContentScroller*>(QString(), Qt::FindDirectChildrenOnly);
}

const QScreen* screenOfWidget(const QWidget* widget)
{
    return widget->screen() ? widget->screen() : QGuiApplication::primaryScreen();
}

// The screen a window opens on: that of the window it is opened from (the active one, else its
// parent's), or the primary screen when it is opened from none. A window about to be shown is on
// no screen of its own yet: the toolkit would put it on whichever holds the origin.
const QScreen* openingScreen(const QWidget* window)
{
    const QWidget* active = QApplication::activeWindow();
    if (active && active != window && active->isVisible())
        return screenOfWidget(active);
    if (const QWidget* parent = window->parentWidget())
        return screenOfWidget(parent->window());
    if (active == window)
        return screenOfWidget(window);
    return QGuiApplication::primaryScreen();
}

FrameSource& frameSource()
{
    static FrameSource source;
    return source;
}

QMargins marginsOf(const QWidget* window)
{
    if (const FrameSource& source = frameSource())
        return source(window);
    const QRect outer = window->frameGeometry();
    const QRect inner = window->geometry();
    return {inner.left() - outer.left(), inner.top() - outer.top(), outer.right() - inner.right(),
            outer.bottom() - inner.bottom()};
}

// The window's frame, or, before the window system has told it (a window not shown yet), the
// frame another window of the program has: the same kind of title bar and border. Before any is
// known, a title bar of the style's height is assumed.
QMargins frameMargins(const QWidget* window)
{
    const QMargins own = marginsOf(window);
    if (!own.isNull() || window->windowFlags().testFlag(Qt::FramelessWindowHint))
        return own;
    for (const QWidget* other : QApplication::topLevelWidgets()) {
        if (other == window || !other->testAttribute(Qt::WA_WState_Created)
            || other->windowType() == Qt::Popup || other->windowType() == Qt::ToolTip)
            continue;
        const QMargins margins = marginsOf(other);
        if (!margins.isNull())
            return margins;
    }
    return {0, window->style()->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, window), 0, 0};
}

// The largest size not above `natural` that fits `room`, with room for the scroll bars that a
// content cut in one direction needs.
QSize fittedSize(QSize natural, QSize room, int bar)
{
    bool across = natural.width() > room.width();
    bool down = natural.height() > room.height();
    if (down && !across)
        across = natural.width() + bar > room.width();
    if (across && !down)
        down = natural.height() + bar > room.height();
    return {std::min(natural.width() + (down ? bar : 0), room.width()),
            std::min(natural.height() + (across ? bar : 0), room.height())};
}

// Moves what the window shows into a scroller: a main window's central widget, or else every
// control of the window with its layout. The controls stay in the same window, so their focus
// order, names and places within the content are kept, and so is the control the window had
// chosen to start with.
ContentScroller* scrollContent(QWidget* window)
{
    const QSize natural = window->size();
    const bool fixed = window->minimumSize() == window->maximumSize();
    QPointer<QWidget> focused = window->focusWidget();
    auto* scroller = new ContentScroller(window, natural, fixed);
    if (auto* main = qobject_cast<QMainWindow*>(window); main && main->centralWidget()) {
        scroller->setWidget(main->takeCentralWidget());
        main->setCentralWidget(scroller);
        main->layout()->setSizeConstraint(QLayout::SetDefaultConstraint);
    } else {
        auto* content = new QWidget(window);
        content->setObjectName(QStringLiteral("windowContent"));
        if (QLayout* layout = window->layout())
            content->setLayout(layout);  // takes it, and the controls it arranges, from the window
        // A copy: each move takes the child out of the window's own list.
        const QObjectList children = window->children();
        for (QObject* child : children) {
            auto* widget = qobject_cast<QWidget*>(child);
            if (widget && widget != content && widget != scroller && !widget->isWindow())
                widget->setParent(content);
        }
        if (fixed)
            content->setFixedSize(natural);
        scroller->setWidget(content);
        auto* layout = new QVBoxLayout(window);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addWidget(scroller);
    }
    scroller->show();
    // A moved control gives up the focus; the window still opens on the one it had chosen.
    if (focused && focused->window() == window && window->focusWidget() != focused)
        focused->setFocus(Qt::OtherFocusReason);
    return scroller;
}

// Sizes the window so that its frame fits `area`: its own size where that fits, else the area's
// with its content scrolling.
void fitInto(QWidget* window, const QRect& area, const QMargins& frame)
{
    ContentScroller* scroller = scrollerOf(window);
    if (!scroller && window->layout())
        window->layout()->activate();  // a laid-out window learns its size when first shown
    const QSize room = area.size().shrunkBy(frame);
    const QSize natural = scroller ? scroller->natural() : window->size();
    const int bar = window->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, window);
    const QSize size = fittedSize(natural, room, bar);
    if (size == natural && !scroller)
        return;
    if (!scroller)
        scroller = scrollContent(window);
    if (scroller->fixed())
        window->setFixedSize(size);
    else
        window->resize(size);
}

// The frame's top left nearest to `wanted` that keeps the frame inside the area.
QPoint insideArea(QPoint wanted, QSize outer, const QRect& area)
{
    return {std::clamp(wanted.x(), area.left(), std::max(area.left(), area.right() + 1 - outer.width())),
            std::clamp(wanted.y(), area.top(), std::max(area.top(), area.bottom() + 1 - outer.height()))};
}

void placeOn(QWidget* window, QPoint frameTopLeft, const QScreen* screen)
{
    const QRect area = screen->availableGeometry();
    const QMargins frame = frameMargins(window);
    fitInto(window, area, frame);
    QPoint at = insideArea(frameTopLeft, window->size().grownBy(frame), area);
    // A created window whose frame the toolkit does not know yet is placed by its inside: its title
    // bar must not go above the area's edge.
    if (window->testAttribute(Qt::WA_WState_Created) && marginsOf(window).isNull())
        at = QPoint(std::max(at.x(), area.left() + frame.left()), std::max(at.y(), area.top() + frame.top()));
    // A window shown before goes to another screen by being moved there; one not shown yet is
    // made on the screen it is placed on, not on whichever holds the origin.
    if (!window->testAttribute(Qt::WA_WState_Created))
        window->setScreen(const_cast<QScreen*>(screen));
    window->move(at);
}

}  // namespace

void openOverActiveWindow(QWidget* dialog)
{
    const QWidget* opener = QApplication::activeWindow();
    if (!opener || opener == dialog || !opener->windowHandle())
        return;
    dialog->winId();
    dialog->windowHandle()->setTransientParent(opener->windowHandle());
}

void setFrameSource(FrameSource source) { frameSource() = std::move(source); }

void placeOnScreen(QWidget* window, QPoint frameTopLeft, const QWidget* screenOf)
{
    const QScreen* screen = nullptr;
    if (screenOf)
        screen = screenOfWidget(screenOf);
    else if (!window->testAttribute(Qt::WA_WState_Created))
        screen = QGuiApplication::screenAt(frameTopLeft);
    if (!screen)
        screen = screenOfWidget(window);
    if (screen)
        placeOn(window, frameTopLeft, screen);
}

void centreOnScreen(QWidget* window, const Centring& how)
{
    const QScreen* screen = how.screenOf ? screenOfWidget(how.screenOf) : openingScreen(window);
    if (!screen)
        return;
    // The size to centre is the one the window will have on this screen.
    fitInto(window, screen->availableGeometry(), frameMargins(window));
    const QRect area = how.wholeScreen ? screen->geometry() : screen->availableGeometry();
    const QSize size = how.withoutFrame ? window->size() : window->frameGeometry().size();
    int y = area.y() + (area.height() - twipsToPixels(how.reserveTwips) - size.height()) / 2;
    if (how.raiseTwips > 0)
        y = std::max(area.y(), y - twipsToPixels(how.raiseTwips));
    placeOn(window, {area.x() + (area.width() - size.width()) / 2, y}, screen);
}

namespace {

class CentreOnFirstShow : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Show) {
            centreOnScreen(static_cast<QWidget*>(watched));
            deleteLater();
        }
        return false;
    }
};

}  // namespace

void centreWhenFirstShown(QWidget* window) { window->installEventFilter(new CentreOnFirstShow(window)); }

}  // namespace qelvaro
