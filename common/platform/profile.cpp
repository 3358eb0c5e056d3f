#include "common/platform/profile.h"

#include "common/platform/apppath.h"
#include "common/platform/inifile.h"

namespace Dovrak {

QString AppProfileName()
{
    return gAppPath() + QStringLiteral("/setupInfo.ini");
}

QString GetIniS(const QString &section, const QString &key, const QString &defaultValue)
{
    IniFile ini(AppProfileName());
    const QString value = ini.value(section, key);
    if (!value.isEmpty())
        return value;
    ini.setValue(section, key, defaultValue);
    ini.save();
    return defaultValue;
}

bool SetIniS(const QString &section, const QString &key, const QString &value)
{
    IniFile ini(AppProfileName());
    ini.setValue(section, key, value);
    return ini.save().ok();
}

} // namespace Dovrak
