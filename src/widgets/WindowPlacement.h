#pragma once

#include <QPoint>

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

// Centres a window on a screen (the primary one when the widget is on none), as placeOnScreen
// keeps it: inside the screen's free area.
void centreOnScreen(QWidget* window, const Centring& how = {});
// Centres the window the first time it is shown; later shows leave it where the user put it.
void centreWhenFirstShown(QWidget* window);

// Moves a window's frame to frameTopLeft, or as near to it as keeps the whole frame, title bar
// included, inside the free area of the screen screenOf is on (the window's own when null).
// A window larger than that area (a scaled display, a small screen) is first cut to it and its
// content scrolls, so every control can still be reached; a window that fits keeps its size and
// its content exactly as laid out.
void placeOnScreen(QWidget* window, QPoint frameTopLeft, const QWidget* screenOf = nullptr);

}  // namespace qelvaro
