/*
 * Keeps text values in one INI file per application. Each read opens its own QSettings, while
 * save() either writes through at once or, inside a batch, leaves the value in an object held open
 * until the outermost batch ends. The chosen folder and the open batch are function statics shared
 * by the whole process, so calling setFolder() redirects the reads and saves that follow.
 */
#include "common/platform/settingsstore.h"

#include <QDir>
#include <QSettings>
#include <QStandardPaths>

#include <map>
#include <memory>

namespace Dovrak::SettingsStore {

static QString &storeFolder()
{
    static QString folder;
    return folder;
}

QString folder()
{
    if (storeFolder().isEmpty())
        return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) + QStringLiteral("/Dovrak");
    return storeFolder();
}

void setFolder(const QString &path)
{
    // An empty path brings back the default, since folder() takes empty as unset. Files an open
    // batch already holds keep their old path.
    storeFolder() = path;
}

// One INI file per application, one group per section.
static QString fileOf(const QString &application)
{
    return folder() + u'/' + application + QStringLiteral(".ini");
}

// The open batch: its depth, and the files it has written to, held open until it ends. QSettings shares
// the unwritten values of a file among all its objects in the process, so reads see them.
struct OpenBatch
{
    int depth = 0;
    std::map<QString, std::unique_ptr<QSettings>> files;
};

static OpenBatch &openBatch()
{
    static OpenBatch batch;
    return batch;
}

Batch::Batch()
{
    ++openBatch().depth;
}

Batch::~Batch()
{
    OpenBatch &batch = openBatch();
    // With two nested batches the depth falls from 2 to 1, which returns here, then to 0, which
    // syncs.
    if (--batch.depth > 0)
        return;
    for (auto &[file, settings] : batch.files)
        settings->sync();
    batch.files.clear();
}

static void write(QSettings &settings, const QString &section, const QString &key, const QString &value)
{
    settings.beginGroup(section);
    settings.setValue(key, value);
    settings.endGroup();
}

void save(const QString &application, const QString &section, const QString &key, const QString &value)
{
    QDir().mkpath(folder());
    const QString file = fileOf(application);
    OpenBatch &batch = openBatch();
    if (batch.depth == 0) {
        QSettings settings(file, QSettings::IniFormat);
        write(settings, section, key, value);
        settings.sync();
        return;
    }
    // A file new to this batch gets an empty slot here; later saves to it find the object made for
    // the first.
    std::unique_ptr<QSettings> &held = batch.files[file];
    if (!held)
        held = std::make_unique<QSettings>(file, QSettings::IniFormat);
    write(*held, section, key, value);
}

QString get(const QString &application, const QString &section, const QString &key, const QString &defaultValue)
{
    QSettings settings(fileOf(application), QSettings::IniFormat);
    settings.beginGroup(section);
    if (!settings.contains(key))
        return defaultValue;
    return settings.value(key).toString();
}

int getInt(const QString &application, const QString &section, const QString &key, int defaultValue)
{
    bool ok = false;
    // Stored text " 42 " gives 42, while "4.5" and an existing but empty value fail to convert and
    // give the default.
    const int value = get(application, section, key, QString::number(defaultValue)).trimmed().toInt(&ok);
    return ok ? value : defaultValue;
}

double getDouble(const QString &application, const QString &section, const QString &key, double defaultValue)
{
    bool ok = false;
    const double value = get(application, section, key, QString::number(defaultValue)).trimmed().toDouble(&ok);
    return ok ? value : defaultValue;
}

} // namespace Dovrak::SettingsStore
