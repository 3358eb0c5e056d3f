/*
 * Finds the program's folders, with an environment variable taking precedence over the
 * executable's own location.
 */
#include "common/platform/apppath.h"

#include <QCoreApplication>
#include <QDir>
#include <QTemporaryDir>

namespace Dovrak {

static QString withoutTrailingSeparator(QString path)
{
    path = QDir::fromNativeSeparators(path);
    // The size check keeps the root: "/opt/x//" becomes "/opt/x", but "/" stays.
    while (path.size() > 1 && path.endsWith(u'/'))
        path.chop(1);
    return path;
}

QString gAppPath()
{
    const QString home = qEnvironmentVariable("DOVRAK_HOME");
    if (!home.isEmpty())
        return withoutTrailingSeparator(home);
    return programInstallPath();
}

QString programInstallPath()
{
    return withoutTrailingSeparator(QCoreApplication::applicationDirPath());
}

QString privateWorkFolder()
{
    // Static, so later calls share the first call's folder; a plain local would delete it on
    // return.
    static QTemporaryDir folder(QDir::tempPath() + QStringLiteral("/dovrak-work-XXXXXX"));
    return folder.path();
}

} // namespace Dovrak
