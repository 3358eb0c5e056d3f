#include "testsupport/pdftext.h"

#include <QProcess>

namespace Dovrak::Testing {

QString pdfLayoutText(const QString &path)
{
    QProcess tool;
    tool.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), path, QStringLiteral("-")});
    if (!tool.waitForFinished(30000))
        return QString();
    return QString::fromUtf8(tool.readAllStandardOutput());
}

} // namespace Dovrak::Testing
