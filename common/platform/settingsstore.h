#pragma once

#include <QString>

namespace Dovrak::SettingsStore {

// The per-user settings store: text values addressed by application, section and key, shared by all
// deliverables of the user. Writing replaces a value; reading returns the default only when the
// value is missing (an empty value that exists comes back empty). Nothing is ever deleted.
void save(const QString &application, const QString &section, const QString &key, const QString &value);
QString get(const QString &application, const QString &section, const QString &key,
            const QString &defaultValue = QString());

// Typed reads as the components make them; text that is not a number reads as the default.
int getInt(const QString &application, const QString &section, const QString &key, int defaultValue);
double getDouble(const QString &application, const QString &section, const QString &key, double defaultValue);

// Moves the store to another folder (tests); by default it lives in the user's configuration folder.
void setFolder(const QString &folder);
QString folder();

} // namespace Dovrak::SettingsStore
