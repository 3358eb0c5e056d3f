// The workbook format of today (.xlsx): a zip archive of XML parts, read through minizip and
// QXmlStreamReader. Only what the first sheet's values need is read: the workbook (which part is the
// first sheet), the shared strings, and the cell styles (which numbers are dates).
#include "common/io/spreadsheetreader.h"

#include <QDateTime>
#include <QFile>
#include <QHash>
#include <QRegularExpression>
#include <QXmlStreamReader>

#include <minizip/unzip.h>

namespace Dovrak::SpreadsheetDetail {

namespace {

using XlsxRows = QList<QVariantList>;

// A sheet part larger than this is not a workbook that this system wrote or should read.
constexpr uLong MaxPartSize = 512u * 1024u * 1024u;
// The most rows and columns a sheet of the format has.
constexpr int XlsxMaxRows = 1048576;
constexpr int XlsxMaxColumns = 16384;

class Archive
{
public:
    explicit Archive(const QString &path) : m_zip(unzOpen64(QFile::encodeName(path).constData())) { }
    ~Archive()
    {
        if (m_zip)
            unzClose(m_zip);
    }
    bool isOpen() const { return m_zip != nullptr; }

    // The part's bytes, or nothing when the archive has no such part or it cannot be read.
    std::optional<QByteArray> part(const QString &name) const
    {
        if (unzLocateFile(m_zip, name.toUtf8().constData(), 0) != UNZ_OK)
            return std::nullopt;
        unz_file_info64 info;
        if (unzGetCurrentFileInfo64(m_zip, &info, nullptr, 0, nullptr, 0, nullptr, 0) != UNZ_OK
            || info.uncompressed_size > MaxPartSize || unzOpenCurrentFile(m_zip) != UNZ_OK)
            return std::nullopt;
        QByteArray bytes;
        bytes.reserve(qsizetype(info.uncompressed_size));
        char buffer[65536];
        int read = 0;
        while ((read = unzReadCurrentFile(m_zip, buffer, sizeof buffer)) > 0) {
            bytes.append(buffer, read);
            if (uLong(bytes.size()) > MaxPartSize)
                break;
        }
        const bool complete = read == 0 && unzCloseCurrentFile(m_zip) == UNZ_OK;
        return complete ? std::optional<QByteArray>(bytes) : std::nullopt;
    }

private:
    unzFile m_zip;
};

QStringView attribute(const QXmlStreamReader &xml, QLatin1StringView name)
{
    for (const QXmlStreamAttribute &a : xml.attributes()) {
        if (a.name() == name)
            return a.value();
    }
    return {};
}

// Workbooks from some Mac programs count their dates from 1904 instead of 1900.
bool countsDatesFrom1904(const QByteArray &workbook)
{
    QXmlStreamReader xml(workbook);
    while (!xml.atEnd()) {
        xml.readNext();
        if (xml.isStartElement() && xml.name() == QLatin1String("workbookPr")) {
            const QStringView flag = attribute(xml, QLatin1String("date1904"));
            return flag == QLatin1String("1") || flag == QLatin1String("true");
        }
    }
    return false;
}

// A sheet of the workbook: its name and the relationship id of its part.
struct XlsxSheetEntry
{
    QString name;
    QString relation;
};

// The workbook's sheets in the workbook's order.
QList<XlsxSheetEntry> workbookSheets(const QByteArray &workbook)
{
    QList<XlsxSheetEntry> sheets;
    QXmlStreamReader xml(workbook);
    while (!xml.atEnd()) {
        xml.readNext();
        if (xml.isStartElement() && xml.name() == QLatin1String("sheet"))
            sheets.append({attribute(xml, QLatin1String("name")).toString(), attribute(xml, QLatin1String("id")).toString()});
    }
    return sheets;
}

QString relationTarget(const QByteArray &relations, const QString &id)
{
    QXmlStreamReader xml(relations);
    while (!xml.atEnd()) {
        xml.readNext();
        if (xml.isStartElement() && xml.name() == QLatin1String("Relationship") && attribute(xml, QLatin1String("Id")) == id) {
            const QString target = attribute(xml, QLatin1String("Target")).toString();
            return target.startsWith(u'/') ? target.mid(1) : QStringLiteral("xl/") + target;
        }
    }
    return {};
}

// The text of an <si> or <is> element: its <t> pieces, leaving out phonetic runs (<rPh>).
QString richText(QXmlStreamReader &xml)
{
    const QString element = xml.name().toString();
    QString text;
    int phonetic = 0;
    while (!xml.atEnd()) {
        xml.readNext();
        if (xml.isStartElement() && xml.name() == QLatin1String("rPh"))
            ++phonetic;
        else if (xml.isEndElement() && xml.name() == QLatin1String("rPh"))
            --phonetic;
        else if (xml.isStartElement() && xml.name() == QLatin1String("t") && phonetic == 0)
            text += xml.readElementText();
        else if (xml.isEndElement() && xml.name() == element)
            break;
    }
    return text;
}

QStringList sharedStrings(const QByteArray &part)
{
    QStringList strings;
    QXmlStreamReader xml(part);
    while (!xml.atEnd()) {
        xml.readNext();
        if (xml.isStartElement() && xml.name() == QLatin1String("si"))
            strings.append(richText(xml));
    }
    return strings;
}

bool isBuiltInDateFormat(int id)
{
    // 14–22 and 45–47 everywhere; 27–36 and 50–58 are the dates of Chinese, Japanese and Korean files.
    return (id >= 14 && id <= 22) || (id >= 45 && id <= 47) || (id >= 27 && id <= 36) || (id >= 50 && id <= 58);
}

bool isDateFormatCode(QString code)
{
    static const QRegularExpression literals(QStringLiteral(R"("[^"]*"|\[[^\]]*\]|\\.|_.|\*.)"));
    code.remove(literals);
    return code.contains(QRegularExpression(QStringLiteral("[dmyhs]"), QRegularExpression::CaseInsensitiveOption));
}

// For each cell style (the "s" of a cell), whether it shows its number as a date.
QList<bool> dateStyles(const QByteArray &part)
{
    QHash<int, bool> customDates;
    QList<bool> styles;
    QXmlStreamReader xml(part);
    bool inCellStyles = false;
    while (!xml.atEnd()) {
        xml.readNext();
        if (xml.isStartElement() && xml.name() == QLatin1String("numFmt")) {
            customDates.insert(attribute(xml, QLatin1String("numFmtId")).toInt(),
                               isDateFormatCode(attribute(xml, QLatin1String("formatCode")).toString()));
        } else if (xml.name() == QLatin1String("cellXfs")) {
            inCellStyles = xml.isStartElement();
        } else if (inCellStyles && xml.isStartElement() && xml.name() == QLatin1String("xf")) {
            const int id = attribute(xml, QLatin1String("numFmtId")).toInt();
            styles.append(customDates.contains(id) ? customDates.value(id) : isBuiltInDateFormat(id));
        }
    }
    return styles;
}

// The column of a cell reference, from 0: "BC12" → 54. None when the reference is not letters A to
// XFD followed by a row number from 1 to 1048576 (the row itself is taken from the row element).
std::optional<int> columnOf(QStringView reference)
{
    qsizetype letters = 0;
    int column = 0;
    while (letters < reference.size() && letters < 3) {
        const char16_t c = QChar::toUpper(reference.at(letters).unicode());
        if (c < u'A' || c > u'Z')
            break;
        column = column * 26 + (c - u'A' + 1);
        ++letters;
    }
    bool ok = false;
    const int row = reference.mid(letters).toInt(&ok);
    if (letters == 0 || column > XlsxMaxColumns || !ok || row < 1 || row > XlsxMaxRows || !reference.at(letters).isDigit())
        return std::nullopt;
    return column - 1;
}

QVariant serialDate(double serial, bool from1904)
{
    // Day 0 is 1899-12-30 once the format's invented 29 February 1900 is allowed for, or 1904-01-01.
    const QDateTime epoch(from1904 ? QDate(1904, 1, 1) : QDate(1899, 12, 30), QTime(0, 0));
    const qint64 milliseconds = qRound64(serial * 86400000.0);
    const QDateTime moment = epoch.addMSecs(milliseconds);
    if (moment.time() == QTime(0, 0))
        return moment.date();
    return moment;
}

struct SheetContext
{
    const QStringList &strings;
    const QList<bool> &dateStyle;
    bool datesFrom1904 = false;
};

QVariant xlsxCellValue(const QString &type, const QString &raw, int style, const SheetContext &context)
{
    if (type == QLatin1String("s")) {
        const int index = raw.toInt();
        return index >= 0 && index < context.strings.size() ? QVariant(context.strings.at(index)) : QVariant();
    }
    if (type == QLatin1String("str") || type == QLatin1String("e"))
        return raw;
    if (type == QLatin1String("b"))
        return raw == QLatin1String("1");
    if (type == QLatin1String("d")) {
        const QDateTime moment = QDateTime::fromString(raw, Qt::ISODate);
        return moment.time() == QTime(0, 0) ? QVariant(moment.date()) : QVariant(moment);
    }
    if (raw.isEmpty())
        return {};
    bool ok = false;
    const double number = raw.toDouble(&ok);
    if (!ok)
        return raw;
    if (style >= 0 && style < context.dateStyle.size() && context.dateStyle.at(style))
        return serialDate(number, context.datesFrom1904);
    return number;
}

// One <c> element; the reader stands on its start.
QVariant readCell(QXmlStreamReader &xml, const SheetContext &context)
{
    const QString type = attribute(xml, QLatin1String("t")).toString();
    const QStringView styleText = attribute(xml, QLatin1String("s"));
    const int style = styleText.isEmpty() ? -1 : styleText.toInt();
    QString raw;
    QVariant inlineText;
    while (!xml.atEnd()) {
        xml.readNext();
        if (xml.isStartElement() && xml.name() == QLatin1String("v"))
            raw = xml.readElementText();
        else if (xml.isStartElement() && xml.name() == QLatin1String("is"))
            inlineText = richText(xml);
        else if (xml.isEndElement() && xml.name() == QLatin1String("c"))
            break;
    }
    if (type == QLatin1String("inlineStr"))
        return inlineText;
    return xlsxCellValue(type, raw, style, context);
}

// The values of the sheet part, or why it cannot be read: a cell or row outside the format's grid,
// or more data than MaxSheetCells.
Result<XlsxRows> readSheet(const QByteArray &part, const SheetContext &context, const QString &path)
{
    const auto refuse = [&path](const QString &why) { return Result<XlsxRows>::failure(why + path); };
    SheetCells cells;
    QXmlStreamReader xml(part);
    int row = -1;
    int column = 0;
    while (!xml.atEnd()) {
        xml.readNext();
        if (!xml.isStartElement())
            continue;
        if (xml.name() == QLatin1String("row")) {
            const QStringView number = attribute(xml, QLatin1String("r"));
            bool ok = true;
            const int rowNumber = number.isEmpty() ? row + 2 : number.toInt(&ok);
            if (!ok || rowNumber < 1 || rowNumber > XlsxMaxRows)
                return refuse(QStringLiteral("电子表格中的行号无效 (%1): ")
                                  .arg(number.isEmpty() ? QString::number(rowNumber) : number.toString()));
            row = rowNumber - 1;
            column = 0;
        } else if (xml.name() == QLatin1String("c") && row >= 0) {
            const QStringView reference = attribute(xml, QLatin1String("r"));
            if (!reference.isEmpty()) {
                const std::optional<int> at = columnOf(reference);
                if (!at)
                    return refuse(QStringLiteral("电子表格中的单元格位置无效 (%1): ").arg(reference.toString()));
                column = *at;
            } else if (column >= XlsxMaxColumns) {
                return refuse(QStringLiteral("电子表格中的一行超过 %1 列: ").arg(XlsxMaxColumns));
            }
            if (!cells.add(row, column, readCell(xml, context)))
                return Result<XlsxRows>::failure(cells.tooLarge(path));
            ++column;
        }
    }
    return cells.rows();
}

} // namespace

Result<QStringList> xlsxSheetNames(const QString &path)
{
    Archive archive(path);
    if (!archive.isOpen())
        return Result<QStringList>::failure(QStringLiteral("无法读取电子表格文件 (文件已损坏): ") + path);
    const auto workbook = archive.part(QStringLiteral("xl/workbook.xml"));
    if (!workbook)
        return Result<QStringList>::failure(QStringLiteral("不是电子表格文件: ") + path);
    QStringList names;
    for (const XlsxSheetEntry &sheet : workbookSheets(*workbook))
        names.append(sheet.name);
    return names;
}

Result<XlsxRows> readXlsx(const QString &path, const QString &sheetName)
{
    const auto fail = [&path](const QString &why) { return Result<XlsxRows>::failure(why + path); };
    Archive archive(path);
    if (!archive.isOpen())
        return fail(QStringLiteral("无法读取电子表格文件 (文件已损坏): "));
    const auto workbook = archive.part(QStringLiteral("xl/workbook.xml"));
    const auto relations = archive.part(QStringLiteral("xl/_rels/workbook.xml.rels"));
    if (!workbook || !relations)
        return fail(QStringLiteral("不是电子表格文件: "));
    const QList<XlsxSheetEntry> sheets = workbookSheets(*workbook);
    QString relation;
    if (sheetName.isNull()) {
        if (!sheets.isEmpty())
            relation = sheets.first().relation;
    } else {
        const auto named = std::find_if(sheets.begin(), sheets.end(),
                                        [&sheetName](const XlsxSheetEntry &sheet) { return sheet.name == sheetName; });
        if (named == sheets.end())
            return Result<XlsxRows>::failure(noSuchSheet(path, sheetName));
        relation = named->relation;
    }
    const QString partName = relation.isEmpty() ? QString() : relationTarget(*relations, relation);
    const auto sheet = partName.isEmpty() ? std::nullopt : archive.part(partName);
    if (!sheet)
        return fail(QStringLiteral("电子表格中没有工作表: "));

    const QStringList strings = sharedStrings(archive.part(QStringLiteral("xl/sharedStrings.xml")).value_or(QByteArray()));
    const QList<bool> dateStyle = dateStyles(archive.part(QStringLiteral("xl/styles.xml")).value_or(QByteArray()));
    return readSheet(*sheet, {strings, dateStyle, countsDatesFrom1904(*workbook)}, path);
}

} // namespace Dovrak::SpreadsheetDetail
