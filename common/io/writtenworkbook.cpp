#include "common/io/writtenworkbook.h"

#include <QFile>
#include <QXmlStreamReader>

#include <unzip.h>

namespace Dovrak {

namespace {

Status notWhole(const QString &what)
{
    return Status::failure(QStringLiteral("写出的工作簿不完整: ") + what);
}

// Reads the part that `zip` has open to its end: as XML when `xml`, counting the cells of a sheet
// when `cells` is given.
Status readPart(unzFile zip, const QString &name, bool xml, qint64 *cells)
{
    if (unzOpenCurrentFile(zip) != UNZ_OK)
        return notWhole(name);
    QXmlStreamReader reader;
    bool ended = false;
    QByteArray piece(1 << 16, '\0');
    int read = 0;
    while ((read = unzReadCurrentFile(zip, piece.data(), unsigned(piece.size()))) > 0) {
        if (!xml)
            continue;
        reader.addData(piece.left(read));
        while (!reader.atEnd()) {
            const QXmlStreamReader::TokenType token = reader.readNext();
            if (cells && token == QXmlStreamReader::StartElement && reader.name() == QLatin1String("c"))
                ++*cells;
            ended = token == QXmlStreamReader::EndDocument;
        }
        if (reader.hasError() && reader.error() != QXmlStreamReader::PrematureEndOfDocumentError)
            break;
    }
    // The checksum is compared as the part is closed.
    if (unzCloseCurrentFile(zip) != UNZ_OK || read < 0)
        return notWhole(name + QStringLiteral(": 不能解压或校验和不符"));
    if (xml && !ended)
        return notWhole(QStringLiteral("%1 第 %2 行: %3").arg(name).arg(reader.lineNumber()).arg(reader.errorString()));
    return {};
}

} // namespace

Status checkWrittenWorkbook(const QString &path, const QString &sheetPart, qint64 cells)
{
    unzFile zip = unzOpen64(QFile::encodeName(path).constData());
    if (!zip)
        return notWhole(QStringLiteral("不是压缩文件"));
    Status checked;
    qint64 found = -1;
    int step = unzGoToFirstFile(zip);
    for (; step == UNZ_OK && checked; step = unzGoToNextFile(zip)) {
        char name[512] = {};
        if (unzGetCurrentFileInfo64(zip, nullptr, name, sizeof name, nullptr, 0, nullptr, 0) != UNZ_OK) {
            checked = notWhole(QStringLiteral("目录"));
            break;
        }
        const QString part = QString::fromUtf8(name);
        const bool sheet = part == sheetPart;
        if (sheet)
            found = 0;
        checked = readPart(zip, part, part.endsWith(QLatin1String(".xml")) || part.endsWith(QLatin1String(".rels")),
                           sheet ? &found : nullptr);
    }
    unzClose(zip);
    if (!checked)
        return checked;
    if (step != UNZ_END_OF_LIST_OF_FILE)
        return notWhole(QStringLiteral("目录"));
    if (found != cells)
        return notWhole(QStringLiteral("%1 有 %2 个单元格,写入了 %3 个").arg(sheetPart).arg(found).arg(cells));
    return {};
}

} // namespace Dovrak
