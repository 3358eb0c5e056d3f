/*
 * Reads back what a printed PDF holds, in two independent ways. Page texts and word boxes come
 * from the external pdftotext program, whose output is split by page, so they need it installed.
 * Type sizes and stroked boxes come from the file's own bytes: its compressed streams are
 * unpacked, those that look like page contents are kept, and their drawing operators are matched
 * and scaled to points. Input that can't be read shows as an empty result, not as an error.
 */
#include "common/print/tests/pdftext.h"

#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QtEndian>

namespace Dovrak::Print::Testing {

namespace {

// Waits at most 60 seconds. A program that doesn't start gives an empty string, as the exit state
// is not reported.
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
    // The "-" sends the text to standard output. A form feed ends each page, so "a\fb\f" splits
    // into three pieces, the last one empty.
    QStringList pages = run({QStringLiteral("-layout"), path, QStringLiteral("-")}).split(u'\f');
    // Drops just that one piece: a blank last page before it still counts as a page.
    if (!pages.isEmpty() && pages.last().trimmed().isEmpty())
        pages.removeLast();
    return pages;
}

QList<QList<PdfWord>> pdfWords(const QString &path, int first, int last)
{
    QStringList arguments{QStringLiteral("-bbox"), QStringLiteral("-f"), QString::number(first)};
    // Without -l, pdftotext reads on to the last page.
    if (last > 0)
        arguments << QStringLiteral("-l") << QString::number(last);
    const QString html = run(arguments << path << QStringLiteral("-"));
    static const QRegularExpression pageOrWord(
        QStringLiteral(R"re(<page |<word xMin="([\d.]+)" yMin="([\d.]+)" xMax="([\d.]+)" yMax="([\d.]+)">([^<]*)</word>)re"));
    QList<QList<PdfWord>> pages;
    auto it = pageOrWord.globalMatch(html);
    while (it.hasNext()) {
        const QRegularExpressionMatch m = it.next();
        // The "<page " alternative sets no group, so null captures mark the start of a page, and
        // the words that follow go to it.
        if (m.captured(5).isNull() && m.captured(1).isNull()) {
            pages.append(QList<PdfWord>());
            continue;
        }
        if (pages.isEmpty())
            continue;
        const double x1 = m.captured(1).toDouble();
        const double y1 = m.captured(2).toDouble();
        // The output gives two corners where QRectF takes a size: xMin 10 and xMax 30 make a width
        // of 20.
        pages.last().append(PdfWord{m.captured(5), QRectF(x1, y1, m.captured(3).toDouble() - x1, m.captured(4).toDouble() - y1)});
    }
    return pages;
}

namespace {

// What a page of a PDF that Qt wrote draws: its contents, and the scale the page's first transformation
// (cm) gives the units they are drawn in (the writer's pixels), which turns them into points. That
// transformation also turns the page upside down, from the paper's top left corner.
struct PageContents
{
    QString contents;
    double unit = 1;
};

QList<PageContents> pdfContents(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    const QByteArray bytes = file.readAll();
    // The lookbehind keeps the tail of "endstream" from passing for the start of a stream.
    static const QRegularExpression stream(QStringLiteral(R"re((?<!end)stream\r?\n)re"));
    static const QRegularExpression scale(QStringLiteral(R"re((?:^|\s)([\d.]+) 0 0 -?[\d.]+ -?[\d.]+ -?[\d.]+ cm)re"));
    QList<PageContents> pages;
    // Latin-1 makes one character of each byte, so match offsets in the string also index `bytes`.
    const QString latin = QString::fromLatin1(bytes);
    auto it = stream.globalMatch(latin);
    while (it.hasNext()) {
        const QRegularExpressionMatch m = it.next();
        const qsizetype start = m.capturedEnd();
        const qsizetype end = bytes.indexOf("endstream", start);
        if (end < 0)
            break;
        const qsizetype dictionary = bytes.lastIndexOf("<<", m.capturedStart());
        if (dictionary < 0 || !bytes.mid(dictionary, m.capturedStart() - dictionary).contains("/FlateDecode"))
            continue;
        // A compressed stream: zlib's data, which qUncompress reads after the length it expects (any:
        // it grows its buffer as it needs).
        QByteArray compressed(4, '\0');
        qToBigEndian<quint32>(1, compressed.data());
        compressed += bytes.mid(start, end - start);
        const QString contents = QString::fromLatin1(qUncompress(compressed));
        const QRegularExpressionMatch scaled = scale.match(contents);
        // Streams without such a transformation are left out, as are those that fail to unpack,
        // which come out empty.
        if (scaled.hasMatch())
            pages.append({contents, scaled.captured(1).toDouble()});
    }
    return pages;
}

} // namespace

QList<double> pdfTypeSizes(const QString &path)
{
    static const QRegularExpression size(QStringLiteral(R"re(/F\d+ ([\d.]+) Tf)re"));
    QList<double> sizes;
    for (const PageContents &page : pdfContents(path)) {
        auto sized = size.globalMatch(page.contents);
        // With a unit of 0.24, "/F7 50 Tf" gives 12 points. Repeated sizes stay in the list.
        while (sized.hasNext())
            sizes.append(sized.next().captured(1).toDouble() * page.unit);
    }
    return sizes;
}

QList<QRectF> pdfStrokedBoxes(const QString &path)
{
    // Only a rectangle stroked directly after its "re" matches, not a filled one.
    static const QRegularExpression box(QStringLiteral(R"re((-?[\d.]+) (-?[\d.]+) (-?[\d.]+) (-?[\d.]+) re\s+S\b)re"));
    QList<QRectF> boxes;
    for (const PageContents &page : pdfContents(path)) {
        auto found = box.globalMatch(page.contents);
        while (found.hasNext()) {
            const QRegularExpressionMatch m = found.next();
            // A height may be negative: "10 20 100 -50 re" becomes a box with its top at -30 and a
            // height of 50.
            boxes.append(
                QRectF(m.captured(1).toDouble(), m.captured(2).toDouble(), m.captured(3).toDouble(), m.captured(4).toDouble())
                    .normalized());
            QRectF &last = boxes.last();
            last = QRectF(last.topLeft() * page.unit, last.size() * page.unit);
        }
    }
    return boxes;
}

QRectF wordBox(const QString &path, int page, const QString &word)
{
    // Only the asked page is read, so it stands at index 0 whatever its number; value(0) gives an
    // empty list if there is none.
    const QList<QList<PdfWord>> pages = pdfWords(path, page, page);
    for (const PdfWord &found : pages.value(0)) {
        if (found.text == word)
            return found.box;
    }
    return {};
}

} // namespace Dovrak::Print::Testing
