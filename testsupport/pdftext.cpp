#include "testsupport/pdftext.h"

#include <QProcess>

namespace Dovrak::Testing {

namespace {

QString pdfToText(const QString &path, const QString &mode)
{
    QProcess tool;
    tool.start(QStringLiteral("pdftotext"), {mode, path, QStringLiteral("-")});
    if (!tool.waitForFinished(30000))
        return QString();
    return QString::fromUtf8(tool.readAllStandardOutput());
}

} // namespace

QString pdfLayoutText(const QString &path)
{
    return pdfToText(path, QStringLiteral("-layout"));
}

QString pdfDrawnText(const QString &path)
{
    return pdfToText(path, QStringLiteral("-raw"));
}

} // namespace Dovrak::Testing
