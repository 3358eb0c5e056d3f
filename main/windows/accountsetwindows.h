#pragma once

namespace Dovrak {

// Installs the openers of the windows and commands of users, rights and account-set files (users,
// change of password, backup, restore, compaction, new account set, start information) with
// ProgramWindows, through which the main window and the login window run them.
void installAccountSetWindows();

} // namespace Dovrak
