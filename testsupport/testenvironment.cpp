/*
 * Holds the one message recorder of the process and makes writable copies of the demonstration set
 * in the program folder.
 */
#include "testsupport/testenvironment.h"

#include "common/platform/apppath.h"

#include <QFile>

namespace Dovrak::Testing {

MessageRecorder &messages()
{
    static auto recorder = std::make_shared<MessageRecorder>();
    return *recorder;
}

QString programFolder()
{
    return gAppPath();
}

QString demoAccountSetTemplate()
{
    return programInstallPath() + QStringLiteral("/演示账套.kx");
}

QString copyDemoAccountSet(const QString &fileName)
{
    const QString target = programFolder() + u'/' + fileName;
    // QFile::copy never overwrites, so an earlier copy must go first.
    QFile::remove(target);
    if (!QFile::copy(demoAccountSetTemplate(), target))
        return QString();
    // QFile::copy carries the template's permissions over, and these may be read-only.
    QFile::setPermissions(target, QFile::ReadOwner | QFile::WriteOwner);
    return target;
}

} // namespace Dovrak::Testing
