// The workbook format of today (.xlsx): a zip archive of XML parts, read through minizip and
// QXmlStreamReader. Only what the chosen sheet's values need is read: the workbook (which part is the
// sheet), the shared strings, and the cell styles (which numbers are dates). Each part is parsed as
// it is unpacked, never held whole, and a part that is not well-formed XML refuses the file: a
// damaged sheet is never read short.
#include "common/io/xlsxreader.h"

#include "common/io/sheetcells.h"

#include <QDateTime>
#include <QFile>
#include <QHash>
#include <QIODevice>
#include <QRegularExpression>
#include <QXmlStreamReader>

#include <minizip/unzip.h>

#include <functional>

namespace Dovrak::SpreadsheetDetail {

namespace {

using XlsxRows = QList<QVariantList>;

// The refusal of a zip archive that holds no workbook.
Problem notAWorkbook()
{
    return sheetProblem(QStringLiteral("不是电子表格文件"));
}

// The most rows and columns a sheet of the format has.
constexpr int XlsxMaxRows = 1048576;
constexpr int XlsxMaxColumns = 16384;

// Watches the bytes of a part before the XML reader sees them, so that no markup asks more of the
// reader than a workbook needs and the reader sees only what it reads right: QXmlStreamReader
// compares every attribute of an element with every other (40,000 attributes in one tag take
// seconds), holds a whole tag or text in memory, applies what a document type declaration says, and
// takes a control byte inside an attribute's name as part of the name, so that `r\x01="5"` is read
// as no row number at all. A workbook's tags hold a few dozen attributes and a text a cell's 32,767
// characters; no part of one has a document type or a control character, and parts are UTF-8 (a
// part in another encoding would pass every test on bytes here and be decoded by the reader).
class XlsxMarkupGuard
{
public:
    // False once the bytes fed so far break a bound; why() says which.
    bool feed(const char *data, qint64 size)
    {
        for (qint64 i = 0; i < size && m_why.isEmpty(); ++i)
            take(data[i]);
        return m_why.isEmpty();
    }
    const QString &why() const { return m_why; }

private:
    static constexpr int MaxAttributes = 64;
    static constexpr qint64 MaxTagBytes = 64 * 1024;
    static constexpr qint64 MaxTextBytes = 1024 * 1024;
    // The longest start of a part that holds its byte order mark and XML declaration.
    static constexpr qsizetype MaxDeclarationBytes = 512;

    enum class State { Text, Open, Bang, Tag, Quoted, Other };

    void take(char c)
    {
        const auto byte = static_cast<uchar>(c);
        if (byte < 0x20 && c != '\t' && c != '\n' && c != '\r') {
            m_why = QStringLiteral("控制字符 0x%1").arg(int(byte), 2, 16, QLatin1Char('0'));
            return;
        }
        if (!m_declarationRead)
            readDeclaration(c);
        ++m_length;
        switch (m_state) {
        case State::Text:
            if (c == '<')
                enter(State::Open);
            else if (m_length > MaxTextBytes)
                m_why = QStringLiteral("一段文字超过 %1 字节").arg(groupedFigure(MaxTextBytes));
            return;
        case State::Open:
            enter(c == '!' ? State::Bang : c == '?' ? State::Other : State::Tag);
            if (m_state == State::Tag)
                tag(c);
            return;
        case State::Bang: // only a comment "<!--" or a CDATA section "<![CDATA[" may follow
            if (c != '-' && c != '[')
                m_why = QStringLiteral("文档类型或实体声明");
            enter(State::Other);
            return;
        case State::Other: // a comment, a processing instruction or a CDATA section
            if (c == '>')
                enter(State::Text);
            else if (m_length > MaxTextBytes)
                m_why = QStringLiteral("一段注释或 CDATA 超过 %1 字节").arg(groupedFigure(MaxTextBytes));
            return;
        case State::Tag:
            tag(c);
            return;
        case State::Quoted:
            if (c == m_quote)
                m_state = State::Tag;
            else if (m_length > MaxTagBytes)
                m_why = QStringLiteral("一个标记超过 %1 字节").arg(groupedFigure(MaxTagBytes));
            return;
        }
    }

    // Gathers the part's start up to the end of its XML declaration, if it has one, and refuses a
    // byte order mark or a declared encoding other than UTF-8's.
    void readDeclaration(char c)
    {
        m_declaration.append(c);
        static const QByteArray utf8Mark("\xEF\xBB\xBF");
        const QByteArray start = m_declaration.startsWith(utf8Mark) ? m_declaration.mid(utf8Mark.size()) : m_declaration;
        const QByteArray opening("<?xml");
        if (start.isEmpty() || (utf8Mark.startsWith(m_declaration) && m_declaration.size() < utf8Mark.size()))
            return;
        if (static_cast<uchar>(start.front()) >= 0x80) {
            m_why = QStringLiteral("不是 UTF-8 编码");
        } else if (opening.startsWith(start.left(opening.size())) && !start.contains("?>")) {
            if (m_declaration.size() > MaxDeclarationBytes)
                m_why = QStringLiteral("XML 声明超过 %1 字节").arg(groupedFigure(MaxDeclarationBytes));
            return;
        } else if (start.startsWith(opening)) {
            static const QRegularExpression encoding(QStringLiteral(R"(\sencoding\s*=\s*["']([^"']*)["'])"));
            const QRegularExpressionMatch declared = encoding.match(QString::fromLatin1(start));
            if (declared.hasMatch() && declared.captured(1).compare(QLatin1String("UTF-8"), Qt::CaseInsensitive) != 0)
                m_why = QStringLiteral("不是 UTF-8 编码 (%1)").arg(declared.captured(1));
        }
        m_declarationRead = true;
        m_declaration.clear();
    }

    void tag(char c)
    {
        if (c == '>') {
            enter(State::Text);
        } else if (c == '<') {
            enter(State::Open);
        } else if (c == '"' || c == '\'') {
            m_quote = c;
            m_state = State::Quoted;
        } else if (c == '=' && ++m_attributes > MaxAttributes) {
            m_why = QStringLiteral("一个标记超过 %1 个属性").arg(MaxAttributes);
        } else if (m_length > MaxTagBytes) {
            m_why = QStringLiteral("一个标记超过 %1 字节").arg(groupedFigure(MaxTagBytes));
        }
    }

    void enter(State state)
    {
        m_state = state;
        m_length = 0;
        m_attributes = 0;
    }

    State m_state = State::Text;
    qint64 m_length = 0;
    int m_attributes = 0;
    char m_quote = 0;
    bool m_declarationRead = false;
    QByteArray m_declaration;
    QString m_why;
};

// The part of the archive that minizip has open, handed to the XML reader a piece at a time as it
// is unpacked. It stops with an error past `limit` bytes, when the bytes do not unpack, when the
// markup guard refuses them or when the stop is requested.
class XlsxPartDevice : public QIODevice
{
public:
    XlsxPartDevice(unzFile zip, qint64 limit, std::stop_token stop) : m_zip(zip), m_limit(limit), m_stop(std::move(stop))
    {
        open(QIODevice::ReadOnly | QIODevice::Unbuffered);
    }
    ~XlsxPartDevice() override
    {
        if (!m_closed)
            unzCloseCurrentFile(m_zip);
    }
    bool isSequential() const override { return true; }
    bool tooLarge() const { return m_tooLarge; }
    bool damaged() const { return m_damaged; }
    bool cancelled() const { return m_cancelled; }
    // Why the markup guard refused the bytes; empty when it did not.
    const QString &refusedMarkup() const { return m_guard.why(); }

    // Unpacks what the XML reader left after the document's end and closes the part, so that the
    // part's checksum, its limit and the markup guard judge all of it.
    void finish()
    {
        char rest[16384];
        while (readData(rest, sizeof rest) > 0) { }
        m_closed = true;
        m_damaged = unzCloseCurrentFile(m_zip) != UNZ_OK || m_damaged;
    }

protected:
    qint64 readData(char *data, qint64 maxSize) override
    {
        if (m_damaged || m_tooLarge || m_cancelled || !refusedMarkup().isEmpty())
            return -1;
        if (m_stop.stop_requested()) {
            m_cancelled = true;
            return -1;
        }
        const int read = unzReadCurrentFile(m_zip, data, unsigned(qMin<qint64>(maxSize, 1 << 20)));
        if (read < 0) {
            m_damaged = true;
            return -1;
        }
        m_read += read;
        if (m_read > m_limit) {
            m_tooLarge = true;
            return -1;
        }
        return m_guard.feed(data, read) ? read : -1;
    }
    qint64 writeData(const char *, qint64) override { return -1; }

private:
    unzFile m_zip;
    qint64 m_limit;
    qint64 m_read = 0;
    bool m_damaged = false;
    bool m_tooLarge = false;
    bool m_closed = false;
    bool m_cancelled = false;
    std::stop_token m_stop;
    XlsxMarkupGuard m_guard;
};

// The workbook file: its archive, what a read of it may hold and what stops the read.
class XlsxArchive
{
public:
    XlsxArchive(const QString &path, const SheetLimits &limits, std::stop_token stop)
        : m_zip(unzOpen64(QFile::encodeName(path).constData())), m_limits(limits), m_stop(std::move(stop))
    { }
    ~XlsxArchive()
    {
        if (m_zip)
            unzClose(m_zip);
    }
    XlsxArchive(const XlsxArchive &) = delete;
    XlsxArchive &operator=(const XlsxArchive &) = delete;

    bool isOpen() const { return m_zip != nullptr; }
    bool contains(const QString &name) const { return unzLocateFile(m_zip, name.toUtf8().constData(), 0) == UNZ_OK; }
    const SheetLimits &limits() const { return m_limits; }

    // Parses the part `name` with `parse` as it is unpacked. Refused when the part is missing or
    // damaged, larger than the limit, not well-formed XML, or when `parse` refuses; cancelled when
    // the stop is requested.
    Status parse(const QString &name, const std::function<Status(QXmlStreamReader &)> &parse) const
    {
        if (m_stop.stop_requested())
            return Status::cancelled();
        if (!contains(name) || unzOpenCurrentFile(m_zip) != UNZ_OK)
            return badFormat(name + QStringLiteral(": 不能打开"));
        XlsxPartDevice device(m_zip, m_limits.partBytes, m_stop);
        QXmlStreamReader xml(&device);
        const Status parsed = parse(xml);
        if (const Status unpacked = unpackedWhole(device, name); !unpacked)
            return unpacked;
        if (!parsed)
            return parsed;
        if (xml.hasError())
            return badFormat(QStringLiteral("%1 第 %2 行: %3").arg(name).arg(xml.lineNumber()).arg(xml.errorString()));
        device.finish();
        return unpackedWhole(device, name);
    }

private:
    // Why the part's bytes did not all reach the XML reader, if they did not.
    Status unpackedWhole(const XlsxPartDevice &device, const QString &name) const
    {
        if (device.cancelled())
            return Status::cancelled();
        if (device.tooLarge())
            return tooLarge(QStringLiteral("一个部分解压后超出 %1 字节").arg(groupedFigure(m_limits.partBytes)), name);
        if (!device.refusedMarkup().isEmpty())
            return badFormat(name + QStringLiteral(": ") + device.refusedMarkup());
        if (device.damaged())
            return badFormat(name + QStringLiteral(": 不能解压或校验和不符"));
        return {};
    }

    unzFile m_zip;
    SheetLimits m_limits;
    std::stop_token m_stop;
};

// Counts what a read holds besides the cells (shared strings, sheets, styles, number formats), so
// that a part that lists millions of empty entries is refused rather than held.
class XlsxHeld
{
public:
    explicit XlsxHeld(const XlsxArchive &archive) : m_archive(archive) { }
    // Counts one entry of `characters` characters; a refusal once the limits are passed.
    Status take(qint64 characters = 0)
    {
        ++m_entries;
        m_characters += characters;
        const SheetLimits &limits = m_archive.limits();
        if (m_entries > limits.cells)
            return tooLarge(QStringLiteral("共享文字和格式超出 %1 条").arg(groupedFigure(limits.cells)));
        if (m_characters > limits.characters)
            return tooLarge(QStringLiteral("文字超出 %1 个字符").arg(groupedFigure(limits.characters)));
        return {};
    }
    qint64 maxCharacters() const { return m_archive.limits().characters; }

private:
    const XlsxArchive &m_archive;
    qint64 m_entries = 0;
    qint64 m_characters = 0;
};

QStringView attribute(const QXmlStreamReader &xml, QLatin1StringView name)
{
    for (const QXmlStreamAttribute &a : xml.attributes()) {
        if (a.name() == name)
            return a.value();
    }
    return {};
}

// A sheet of the workbook: its name and the relationship id of its part.
struct XlsxSheetEntry
{
    QString name;
    QString relation;
};

struct XlsxWorkbook
{
    QList<XlsxSheetEntry> sheets; // in the workbook's order
    bool datesFrom1904 = false;   // workbooks from some Mac programs count their dates from 1904
};

Status readWorkbook(QXmlStreamReader &xml, XlsxHeld &held, XlsxWorkbook &workbook)
{
    while (!xml.atEnd()) {
        xml.readNext();
        if (!xml.isStartElement())
            continue;
        if (xml.name() == QLatin1String("sheet")) {
            XlsxSheetEntry sheet{attribute(xml, QLatin1String("name")).toString(),
                                 attribute(xml, QLatin1String("id")).toString()};
            if (const Status kept = held.take(sheet.name.size() + sheet.relation.size()); !kept)
                return kept;
            workbook.sheets.append(sheet);
        } else if (xml.name() == QLatin1String("workbookPr")) {
            const QStringView flag = attribute(xml, QLatin1String("date1904"));
            workbook.datesFrom1904 = flag == QLatin1String("1") || flag == QLatin1String("true");
        }
    }
    return {};
}

Result<XlsxWorkbook> workbookOf(const XlsxArchive &archive, XlsxHeld &held)
{
    if (!archive.contains(QStringLiteral("xl/workbook.xml")))
        return notAWorkbook();
    XlsxWorkbook workbook;
    const Status read = archive.parse(QStringLiteral("xl/workbook.xml"),
                                      [&](QXmlStreamReader &xml) { return readWorkbook(xml, held, workbook); });
    if (!read)
        return read.problem();
    return workbook;
}

// The part that the relationship `id` of the workbook names; empty when there is none.
Result<QString> relationTarget(const XlsxArchive &archive, const QString &id)
{
    QString target;
    const Status read = archive.parse(QStringLiteral("xl/_rels/workbook.xml.rels"), [&](QXmlStreamReader &xml) {
        while (!xml.atEnd() && target.isEmpty()) {
            xml.readNext();
            if (xml.isStartElement() && xml.name() == QLatin1String("Relationship")
                && attribute(xml, QLatin1String("Id")) == id) {
                const QString named = attribute(xml, QLatin1String("Target")).toString();
                target = named.startsWith(u'/') ? named.mid(1) : QStringLiteral("xl/") + named;
            }
        }
        return Status();
    });
    if (!read)
        return read.problem();
    return target;
}

// The text of the element the reader stands on the start of, as readElementText gives it, but
// bounded: once the text passes `maxCharacters` it stops there and returns it (longer than the
// bound, which the caller refuses). A text split into runs by comments or CDATA sections is never
// gathered whole, however long the part makes it.
QString boundedElementText(QXmlStreamReader &xml, qint64 maxCharacters)
{
    QString text;
    while (!xml.atEnd()) {
        switch (xml.readNext()) {
        case QXmlStreamReader::Characters:
        case QXmlStreamReader::EntityReference:
            text += xml.text();
            if (text.size() > maxCharacters)
                return text;
            break;
        case QXmlStreamReader::StartElement:
            xml.raiseError(QStringLiteral("文字中不应有元素"));
            return text;
        case QXmlStreamReader::EndElement:
            return text;
        default: // a comment or a processing instruction
            break;
        }
    }
    return text;
}

// The text of an <si> or <is> element: its <t> pieces, leaving out phonetic runs (<rPh>). It stops
// as soon as the text passes `maxCharacters`, which the caller refuses.
QString richText(QXmlStreamReader &xml, qint64 maxCharacters)
{
    const QString element = xml.name().toString();
    QString text;
    int phonetic = 0;
    while (!xml.atEnd() && text.size() <= maxCharacters) {
        xml.readNext();
        if (xml.isStartElement() && xml.name() == QLatin1String("rPh"))
            ++phonetic;
        else if (xml.isEndElement() && xml.name() == QLatin1String("rPh"))
            --phonetic;
        else if (xml.isStartElement() && xml.name() == QLatin1String("t") && phonetic == 0)
            text += boundedElementText(xml, maxCharacters - text.size());
        else if (xml.isEndElement() && xml.name() == element)
            break;
    }
    return text;
}

Status readSharedStrings(QXmlStreamReader &xml, XlsxHeld &held, QStringList &strings)
{
    while (!xml.atEnd()) {
        xml.readNext();
        if (xml.isStartElement() && xml.name() == QLatin1String("si")) {
            const QString text = richText(xml, held.maxCharacters());
            if (const Status kept = held.take(text.size()); !kept)
                return kept;
            strings.append(text);
        }
    }
    return {};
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
Status readDateStyles(QXmlStreamReader &xml, XlsxHeld &held, QList<bool> &styles)
{
    QHash<int, bool> customDates;
    bool inCellStyles = false;
    while (!xml.atEnd()) {
        xml.readNext();
        if (xml.isStartElement() && xml.name() == QLatin1String("numFmt")) {
            if (const Status kept = held.take(); !kept)
                return kept;
            customDates.insert(attribute(xml, QLatin1String("numFmtId")).toInt(),
                               isDateFormatCode(attribute(xml, QLatin1String("formatCode")).toString()));
        } else if (xml.name() == QLatin1String("cellXfs")) {
            inCellStyles = xml.isStartElement();
        } else if (inCellStyles && xml.isStartElement() && xml.name() == QLatin1String("xf")) {
            if (const Status kept = held.take(); !kept)
                return kept;
            const int id = attribute(xml, QLatin1String("numFmtId")).toInt();
            styles.append(customDates.contains(id) ? customDates.value(id) : isBuiltInDateFormat(id));
        }
    }
    return {};
}

// Parses the part `name` with `read` when the archive has it; a workbook may leave it out.
Status readOptionalPart(const XlsxArchive &archive, const QString &name, const std::function<Status(QXmlStreamReader &)> &read)
{
    return archive.contains(name) ? archive.parse(name, read) : Status();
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
    qint64 maxCharacters = MaxSheetCharacters; // of one text; SheetCells refuses what passes it
};

// The value of a cell; none when a shared string that the cell names is not in the table (the
// file is damaged: reading on would lose the text).
std::optional<QVariant> xlsxCellValue(const QString &type, const QString &raw, int style, const SheetContext &context)
{
    if (type == QLatin1String("s")) {
        if (raw.isEmpty())
            return QVariant();
        bool ok = false;
        const int index = raw.toInt(&ok);
        if (!ok || index < 0 || index >= context.strings.size())
            return std::nullopt;
        return QVariant(context.strings.at(index));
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
        return QVariant();
    bool ok = false;
    const double number = raw.toDouble(&ok);
    if (!ok)
        return raw;
    if (style >= 0 && style < context.dateStyle.size() && context.dateStyle.at(style))
        return serialDate(number, context.datesFrom1904);
    return number;
}

// One <c> element; the reader stands on its start. A formula (<f>) keeps the result its <v> holds;
// without one, or with an empty one where the result is no text, the formula was never calculated.
std::optional<QVariant> readCell(QXmlStreamReader &xml, const SheetContext &context)
{
    const QString type = attribute(xml, QLatin1String("t")).toString();
    const QStringView styleText = attribute(xml, QLatin1String("s"));
    const int style = styleText.isEmpty() ? -1 : styleText.toInt();
    QString raw;
    bool hasResult = false;
    bool formula = false;
    QVariant inlineText;
    while (!xml.atEnd()) {
        xml.readNext();
        if (xml.isStartElement() && xml.name() == QLatin1String("v")) {
            raw = boundedElementText(xml, context.maxCharacters);
            hasResult = true;
        } else if (xml.isStartElement() && xml.name() == QLatin1String("f")) {
            formula = true;
        } else if (xml.isStartElement() && xml.name() == QLatin1String("is")) {
            inlineText = richText(xml, context.maxCharacters);
        } else if (xml.isEndElement() && xml.name() == QLatin1String("c")) {
            break;
        }
        // A text past the bound ends the cell at once, as a text that SheetCells refuses.
        if (raw.size() > context.maxCharacters)
            return QVariant(raw);
        if (inlineText.toString().size() > context.maxCharacters)
            return inlineText;
    }
    if (type == QLatin1String("inlineStr"))
        return inlineText;
    if (formula && (!hasResult || (raw.isEmpty() && type != QLatin1String("str"))))
        return QVariant::fromValue(FormulaWithoutResult());
    return xlsxCellValue(type, raw, style, context);
}

// The values of the sheet part into `cells`, or why it cannot be read: a cell or row outside the
// format's grid, a shared string the table lacks, or more data than the limits allow.
Status readSheet(QXmlStreamReader &xml, const SheetContext &context, SheetCells &cells)
{
    const auto refuse = [](const QString &why) { return Status::failure(why); };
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
                return refuse(QStringLiteral("电子表格中的行号无效 (%1)")
                                  .arg(number.isEmpty() ? QString::number(rowNumber) : number.toString()));
            row = rowNumber - 1;
            column = 0;
        } else if (xml.name() == QLatin1String("c") && row >= 0) {
            const QStringView reference = attribute(xml, QLatin1String("r"));
            if (!reference.isEmpty()) {
                const std::optional<int> at = columnOf(reference);
                if (!at)
                    return refuse(QStringLiteral("电子表格中的单元格位置无效 (%1)").arg(reference.toString()));
                column = *at;
            } else if (column >= XlsxMaxColumns) {
                return refuse(QStringLiteral("电子表格中的一行超过 %1 列").arg(groupedFigure(XlsxMaxColumns)));
            }
            const QString cellName = reference.toString();
            const std::optional<QVariant> value = readCell(xml, context);
            if (!value && !xml.hasError())
                return badFormat(QStringLiteral("第 %2 行的单元格 %1 指向不存在的共享文字").arg(cellName).arg(row + 1));
            if (value && !cells.add(row, column, *value))
                return cells.tooLarge();
            ++column;
        }
    }
    return {};
}

// The part of the sheet at `sheet` in the workbook's list.
Result<QString> sheetPart(const XlsxArchive &archive, const XlsxWorkbook &workbook, int sheet)
{
    if (!archive.contains(QStringLiteral("xl/_rels/workbook.xml.rels")))
        return notAWorkbook();
    if (sheet < 0 || sheet >= workbook.sheets.size())
        return noSheetAt(sheet);
    const QString &relation = workbook.sheets.at(sheet).relation;
    const Result<QString> part = relation.isEmpty() ? Result<QString>(QString()) : relationTarget(archive, relation);
    if (!part)
        return part;
    if (part->isEmpty() || !archive.contains(*part))
        return badFormat(QStringLiteral("第 %1 个工作表没有它的部分").arg(sheet + 1));
    return part;
}

// The workbook part of the archive: its list of sheets; refused when the archive is no workbook.
Result<XlsxWorkbook> openWorkbook(const XlsxArchive &archive, XlsxHeld &held)
{
    if (!archive.isOpen())
        return sheetProblem(QStringLiteral("无法读取电子表格文件 (文件已损坏)"));
    return workbookOf(archive, held);
}

} // namespace

Result<QStringList> xlsxSheetNames(const QString &path, std::stop_token stop)
{
    XlsxArchive archive(path, SheetLimits(), std::move(stop));
    XlsxHeld held(archive);
    const Result<XlsxWorkbook> workbook = openWorkbook(archive, held);
    if (!workbook)
        return workbook.problem();
    QStringList names;
    for (const XlsxSheetEntry &sheet : workbook->sheets)
        names.append(sheet.name);
    return names;
}

Result<XlsxRows> readXlsx(const QString &path, const SheetRequest &request, const SheetLimits &limits)
{
    XlsxArchive archive(path, limits, request.stop);
    XlsxHeld held(archive);
    const Result<XlsxWorkbook> workbook = openWorkbook(archive, held);
    if (!workbook)
        return workbook.problem();
    const Result<QString> part = sheetPart(archive, *workbook, request.sheet);
    if (!part)
        return part.problem();

    QStringList strings;
    if (const Status read = readOptionalPart(archive, QStringLiteral("xl/sharedStrings.xml"),
                                             [&](QXmlStreamReader &xml) { return readSharedStrings(xml, held, strings); });
        !read)
        return read.problem();
    QList<bool> dateStyle;
    if (const Status read = readOptionalPart(archive, QStringLiteral("xl/styles.xml"),
                                             [&](QXmlStreamReader &xml) { return readDateStyles(xml, held, dateStyle); });
        !read)
        return read.problem();
    SheetCells cells(limits);
    const SheetContext context{strings, dateStyle, workbook->datesFrom1904, limits.characters};
    if (const Status read = archive.parse(*part, [&](QXmlStreamReader &xml) { return readSheet(xml, context, cells); }); !read)
        return read.problem();
    return cells.rows();
}

Result<XlsxRows> readXlsx(const QString &path, const QString &sheetName)
{
    return readXlsx(path, sheetName, SheetLimits());
}

Result<XlsxRows> readXlsx(const QString &path, const QString &sheetName, const SheetLimits &limits)
{
    return readNamedSheet(
        sheetName, [&] { return xlsxSheetNames(path); },
        [&](const SheetRequest &request) { return readXlsx(path, request, limits); });
}

} // namespace Dovrak::SpreadsheetDetail
