#pragma once

#include <QString>

namespace Dovrak::SettingsStore {

// The per-user settings store: text values addressed by application, section and key, shared by all
// deliverables of the user. Writing replaces a value; reading returns the default only when the
// value is missing (an empty value that exists comes back empty). Nothing is ever deleted.
void save(const QString &application, const QString &section, const QString &key, const QString &value);
QString get(const QString &application, const QString &section, const QString &key, const QString &defaultValue = QString());

// Typed reads as the components make them; text that is not a number reads as the default.
int getInt(const QString &application, const QString &section, const QString &key, int defaultValue);
double getDouble(const QString &application, const QString &section, const QString &key, double defaultValue);

// Within a batch, saved values are written to their files once, when the outermost batch ends, instead of
// once per value (each write rewrites and flushes the whole file; a login publishes some twenty values).
// Reads in the same process see the values at once. Batches nest.
class Batch
{
public:
    Batch();
    ~Batch();
    Batch(const Batch &) = delete;
    Batch &operator=(const Batch &) = delete;
};

// Moves the store to another folder (tests); by default it lives in the user's configuration folder.
void setFolder(const QString &folder);
QString folder();

} // namespace Dovrak::SettingsStore
