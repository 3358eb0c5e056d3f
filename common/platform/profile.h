#pragma once

#include <QString>

namespace Dovrak {

// The INI profile functions over "setupInfo.ini" in the program folder, shared by all deliverables.

// The path of "setupInfo.ini" in the program folder.
QString AppProfileName();

// Reads a value; a missing or empty value writes `defaultValue` into the file and returns it.
QString GetIniS(const QString &section, const QString &key, const QString &defaultValue);

// Writes a value, creating the file when it is missing. Returns false when the file could not be
// written, and tells the user so ("无法写入文件: <path>", the system's reason as the details) once:
// the values saved after it while the file still fails for the same reason say nothing more.
bool SetIniS(const QString &section, const QString &key, const QString &value);

} // namespace Dovrak
