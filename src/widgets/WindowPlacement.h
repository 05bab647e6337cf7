#pragma once

#include <QMargins>
#include <QPoint>

#include <functional>

class QWidget;

namespace qelvaro {

// The height the main window and the infusion card keep free below them for the task bar, in
// twips: each stands half of it above the centre of the whole screen.
inline constexpr int kTaskBarReserveTwips = 400;

// How centreOnScreen measures. The defaults centre the window's frame in the screen's free area.
struct Centring {
    const QWidget* screenOf = nullptr;  // the screen this widget is on; the window's own when null
    bool wholeScreen = false;           // the whole screen, panels included, not its free area
    bool withoutFrame = false;          // the window's size without its frame
    int reserveTwips = 0;               // height kept free at the foot of the area
    int raiseTwips = 0;                 // this much above the centre, but not above the screen's top
};

// Centres a window on a screen, as placeOnScreen keeps it: inside the screen's free area. Unless
// `how` names the screen, a window opens on the screen of the window it is opened from (the active
// window, else its parent), or on the primary screen when there is none.
void centreOnScreen(QWidget* window, const Centring& how = {});
// Centres the window the first time it is shown; later shows leave it where the user put it.
void centreWhenFirstShown(QWidget* window);

// Moves a window's frame to frameTopLeft, or as near to it as keeps the whole frame, title bar
// included, inside the free area of the screen screenOf is on (when null: the window's own, or for
// a window not shown yet the screen that holds frameTopLeft).
// A window larger than that area (a scaled display, a small screen) is first cut to it and its
// content scrolls, so every control can still be reached; a window that fits keeps its size and
// its content exactly as laid out.
void placeOnScreen(QWidget* window, QPoint frameTopLeft, const QWidget* screenOf = nullptr);

// A dialog without a parent opens over the window it is opened from, the active one, on that
// window's screen, as a child dialog would; left to itself it takes the screen under the pointer.
// It does not become that window's child, which may close (and go) while the dialog is open.
void openOverActiveWindow(QWidget* dialog);

// Where placing learns the frame (title bar and borders) the window system has put around a window:
// null margins while it knows none. By default the window system's own report; a test stands in a
// window manager's frames for a platform that draws none. An empty source restores the default.
using FrameSource = std::function<QMargins(const QWidget* window)>;
void setFrameSource(FrameSource source);

}  // namespace qelvaro
