#include "common/platform/profile.h"

#include "common/platform/apppath.h"
#include "common/platform/inifile.h"
#include "common/platform/messages.h"

#include <QMutex>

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

namespace {

// The failure of the setup file last told (its text and reason): a file that cannot be written is
// told once, not at every value saved after it, and again once it was written meanwhile or fails for
// another reason.
struct ToldProfileFailure
{
    QMutex mutex;
    QString told;
};

ToldProfileFailure &toldProfileFailure()
{
    static ToldProfileFailure failure;
    return failure;
}

} // namespace

bool SetIniS(const QString &section, const QString &key, const QString &value)
{
    IniFile ini(AppProfileName());
    ini.setValue(section, key, value);
    const Status saved = ini.save();
    const QString failure = saved.ok() ? QString() : saved.error() + u'\n' + saved.details();
    {
        ToldProfileFailure &last = toldProfileFailure();
        const QMutexLocker lock(&last.mutex);
        if (last.told == failure)
            return saved.ok();
        last.told = failure;
    }
    if (!saved)
        error(saved.error(), saved.details());
    return saved.ok();
}

} // namespace Dovrak
