#pragma once

#include <QMargins>
#include <QRect>
#include <QSize>

class QWidget;

namespace Dovrak::WindowFit {

// Every window of the program opens at a size that shows what it holds and lies within the screen
// it opens on. A window's design gives its size in twips or leaves it to its layout, and many are
// shown maximised; where no window manager maximises them (a bare X server) or when the user
// restores one, Qt would otherwise open them at whatever size they had when they were built (a list
// set-up window at 89 × 100 pixels, a print preview at 771 × 109). The fit runs once, when a window
// is first shown.

// What the fit reads of a window, in pixels.
struct Window
{
    QRect geometry; // the client area, in screen coordinates
    QMargins frame; // the frame around it (nothing where the frame is not known yet)
    QSize sizeHint; // invalid when the window has none
    QSize minimum;  // its minimum and maximum size
    QSize maximum;
    QRect controls;           // the visible controls it places itself, in client coordinates; null when none
    bool maximized = false;   // shown maximised (or full screen)
    bool centredByQt = false; // a dialog that Qt centres over its parent, within the screen, as it shows
};

// The client area the window opens at (its normal geometry when it is maximised): a maximised
// window fills the available area of the screen; another keeps its size when that shows its size
// hint and its controls, else grows until it does, never beyond the available area nor below its
// minimum; it is moved within the available area unless Qt centres it.
QRect openingGeometry(const Window &window, const QRect &available);

// Reads the window, applies openingGeometry on the available area of its screen.
void fitWindow(QWidget *window);

// Makes every window of the process pass through fitWindow when it is first shown (the program
// installs it at start-up).
void installWindowFitting();

} // namespace Dovrak::WindowFit
