#include "common/platform/settingsstore.h"

#include <QDir>
#include <QSettings>
#include <QStandardPaths>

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
    storeFolder() = path;
}

// One INI file per application, one group per section.
static QString fileOf(const QString &application)
{
    return folder() + u'/' + application + QStringLiteral(".ini");
}

void save(const QString &application, const QString &section, const QString &key, const QString &value)
{
    QDir().mkpath(folder());
    QSettings settings(fileOf(application), QSettings::IniFormat);
    settings.beginGroup(section);
    settings.setValue(key, value);
    settings.endGroup();
    settings.sync();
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
