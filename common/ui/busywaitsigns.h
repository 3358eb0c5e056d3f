#pragma once

// Shows on the windows that a statement of the window's thread waits for another program's lock
// (common/db/busywait.h): the wait cursor from the moment the wait is told until the thread is back in
// its event loop (the command that waited has ended) or a message or question asks the user
// something (PointerWhileAsking takes it back), and every visible window put on the screen again
// while the wait lasts, so that one uncovered meanwhile (a question just answered, another program's
// window moved away) does not keep the picture of what covered it. Only the paints the windows have
// asked for run: no input of the user, no timer and no other event is let through, since the
// statement that waits stands in the middle of its command.
// The program installs it at its start, for every window of every component.
namespace Dovrak {

void installBusyWaitSigns();

// Takes back the wait cursor of a wait that has ended, when it is still up: done by the event loop,
// or before a message or question of the same command shows, which must show the ordinary pointer.
void takeBackBusyWaitCursor();

} // namespace Dovrak
