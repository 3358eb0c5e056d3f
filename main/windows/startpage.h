#pragma once

namespace Dovrak {

class frmMain;

// The start page of the main window: the banner, the background, the four headings and their panels
// of picture links. Each link runs the command of its menu entry, rights check included.
void buildStartPage(frmMain *main);

} // namespace Dovrak
