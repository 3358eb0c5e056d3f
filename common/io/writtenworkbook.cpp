#include "common/io/writtenworkbook.h"

#include <QFile>
#include <QXmlStreamReader>

#include <unzip.h>

#include <algorithm>

namespace Dovrak {

namespace {

Status notWhole(const QString &what)
{
    return Status::failure(QStringLiteral("写出的工作簿不完整: ") + what);
}

// What a part is read for.
enum class PartKind {
    Other, // unpacked with its checksum
    Xml,   // besides, XML to its end
    Sheet, // besides, its cells counted and its end there: a sheet of millions of cells is not parsed
};

// The sheet as it is unpacked: its cells ("<c " opens a cell and nothing else in a sheet the library
// writes, whose texts escape '<') and its last bytes.
class SheetScan
{
public:
    void take(QByteArrayView piece)
    {
        // A cell's "<c " may be cut between two pieces: the last bytes of the one before and the first
        // of this one are looked at together.
        const qsizetype reach = std::min(piece.size(), CellStart.size() - 1);
        const QByteArray seam = m_tail.right(CellStart.size() - 1) + piece.first(reach).toByteArray();
        m_cells += seam.count(CellStart) + piece.count(CellStart);
        m_tail.append(piece.last(std::min(piece.size(), TailBytes)));
        m_tail = m_tail.right(TailBytes);
    }
    qint64 cells() const { return m_cells; }
    bool ended() const { return m_tail.trimmed().endsWith("</worksheet>"); }

private:
    static constexpr QByteArrayView CellStart = "<c ";
    static constexpr qsizetype TailBytes = 64;
    QByteArray m_tail;
    qint64 m_cells = 0;
};

// Reads the part that `zip` has open to its end, as `kind` says; a sheet's cells are added to `cells`.
Status readPart(unzFile zip, const QString &name, PartKind kind, qint64 &cells)
{
    if (unzOpenCurrentFile(zip) != UNZ_OK)
        return notWhole(name);
    QXmlStreamReader reader;
    SheetScan sheet;
    bool ended = false;
    QByteArray piece(1 << 16, '\0');
    int read = 0;
    while ((read = unzReadCurrentFile(zip, piece.data(), unsigned(piece.size()))) > 0) {
        if (kind == PartKind::Sheet)
            sheet.take(QByteArrayView(piece.constData(), read));
        if (kind != PartKind::Xml)
            continue;
        reader.addData(piece.left(read));
        while (!reader.atEnd())
            ended = reader.readNext() == QXmlStreamReader::EndDocument;
        if (reader.hasError() && reader.error() != QXmlStreamReader::PrematureEndOfDocumentError)
            break;
    }
    // The checksum is compared as the part is closed.
    if (unzCloseCurrentFile(zip) != UNZ_OK || read < 0)
        return notWhole(name + QStringLiteral(": 不能解压或校验和不符"));
    if (kind == PartKind::Xml && !ended)
        return notWhole(QStringLiteral("%1 第 %2 行: %3").arg(name).arg(reader.lineNumber()).arg(reader.errorString()));
    if (kind == PartKind::Sheet) {
        if (!sheet.ended())
            return notWhole(name + QStringLiteral(": 没有结尾"));
        cells += sheet.cells();
    }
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
        PartKind kind = PartKind::Other;
        if (part == sheetPart) {
            kind = PartKind::Sheet;
            found = 0;
        } else if (part.endsWith(QLatin1String(".xml")) || part.endsWith(QLatin1String(".rels"))) {
            kind = PartKind::Xml;
        }
        checked = readPart(zip, part, kind, found);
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
