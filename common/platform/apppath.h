#pragma once

#include <QString>

namespace Dovrak {

// The program folder (gAppPath) without a trailing separator: $DOVRAK_HOME when set, otherwise the
// folder of the running executable. The INI file, the demonstration account set and print work
// files are found relative to it.
QString gAppPath();

// The folder that holds the demonstration account set shipped with the program: always the
// executable's folder, so that a program folder moved by DOVRAK_HOME still finds its template.
QString programInstallPath();

// A private folder for work files of printing and designing, removed when the process ends.
QString privateWorkFolder();

} // namespace Dovrak
