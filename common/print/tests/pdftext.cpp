#include "common/print/tests/pdftext.h"

#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>

namespace Dovrak::Print::Testing {

namespace {

QString run(const QStringList &arguments)
{
    QProcess process;
    process.start(QStringLiteral("pdftotext"), arguments);
    process.waitForFinished(60000);
    return QString::fromUtf8(process.readAllStandardOutput());
}

} // namespace

bool havePdfToText()
{
    return !QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty();
}

QStringList pdfPages(const QString &path)
{
    QStringList pages = run({QStringLiteral("-layout"), path, QStringLiteral("-")}).split(u'\f');
    if (!pages.isEmpty() && pages.last().trimmed().isEmpty())
        pages.removeLast();
    return pages;
}

QRectF wordBox(const QString &path, int page, const QString &word)
{
    const QString html = run({QStringLiteral("-bbox"), QStringLiteral("-f"), QString::number(page), QStringLiteral("-l"),
                              QString::number(page), path, QStringLiteral("-")});
    static const QRegularExpression wordLine(
        QStringLiteral(R"re(<word xMin="([\d.]+)" yMin="([\d.]+)" xMax="([\d.]+)" yMax="([\d.]+)">([^<]*)</word>)re"));
    auto it = wordLine.globalMatch(html);
    while (it.hasNext()) {
        const QRegularExpressionMatch m = it.next();
        if (m.captured(5) == word) {
            const double x1 = m.captured(1).toDouble();
            const double y1 = m.captured(2).toDouble();
            return QRectF(x1, y1, m.captured(3).toDouble() - x1, m.captured(4).toDouble() - y1);
        }
    }
    return {};
}

} // namespace Dovrak::Print::Testing
