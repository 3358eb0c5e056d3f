/*
 * Reads PDFs by running poppler's command-line tools and taking what they print. Both text readers
 * share one helper and differ only in the mode flag; the page size is matched out of pdfinfo's
 * report.
 */
#include "testsupport/pdftext.h"

#include <QProcess>
#include <QRegularExpression>

namespace Dovrak::Testing {

namespace {

QString toolOutput(const QString &tool, const QStringList &arguments)
{
    QProcess process;
    process.start(tool, arguments);
    // Also false when the tool could not be started, so a missing tool ends here.
    if (!process.waitForFinished(30000))
        return QString();
    return QString::fromUtf8(process.readAllStandardOutput());
}

QString pdfToText(const QString &path, const QString &mode)
{
    // The dash sends the text to standard output, where toolOutput reads it.
    return toolOutput(QStringLiteral("pdftotext"), {mode, path, QStringLiteral("-")});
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

QSizeF pdfPageSize(const QString &path)
{
    static const QRegularExpression size(QStringLiteral("Page size:\\s+([0-9.]+) x ([0-9.]+)"));
    const QRegularExpressionMatch read = size.match(toolOutput(QStringLiteral("pdfinfo"), {path}));
    return read.hasMatch() ? QSizeF(read.captured(1).toDouble(), read.captured(2).toDouble()) : QSizeF();
}

} // namespace Dovrak::Testing
