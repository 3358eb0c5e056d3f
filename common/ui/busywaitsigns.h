#pragma once

// Shows on the windows that a statement of the window's thread waits for another program's lock
// (common/db/busywait.h): the wait cursor from the moment the wait is told until the thread is back in
// its event loop (the command that waited has ended, or shows its message), and every visible window
// painted again while the wait lasts, so that one uncovered meanwhile (a question just answered) does
// not keep the picture of what covered it. Only painting runs: no input of the user, no timer and no
// other event is let through, since the statement that waits stands in the middle of its command.
// The program installs it at its start, for every window of every component.
namespace Dovrak {

void installBusyWaitSigns();

} // namespace Dovrak
