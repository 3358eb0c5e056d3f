/*
 * Turns a print template into JSON bytes and back, refusing input that breaks the format's limits.
 * Writing runs from serializeTemplate through the ToJson helpers. Reading runs from parseTemplate,
 * which checks size, marker and version, to Reader, which fills the structs key by key. Both
 * directions share key names and the enum name tables, so a new property must be added on both
 * sides. Reader's helpers throw Damaged on bad input, and parseTemplate turns that into a failure.
 * At the end parseTemplate serializes what it read, to make sure it can be stored again.
 */
#include "common/print/templateformat.h"

#include "common/platform/wholefile.h"
#include "common/print/pagination.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLocale>

#include <cmath>
#include <stdexcept>

namespace Dovrak::Print {

using namespace Qt::StringLiterals;

namespace {

// Stored under the root's "format" key and compared exactly on reading, so changing it would make
// templates already written unreadable.
const QString FormatMarker = QStringLiteral("dovrak-print-template");

// Limits that keep a damaged or hostile file from taking the program's memory or time.
constexpr qsizetype MaxTextLength = 4000;
// Counted per band. With six band kinds this allows 2000 * 6 = 12,000 items, and MaxFields below
// becomes 12,000 + 256 = 12,256.
constexpr qsizetype MaxItemsPerBand = 2000;
constexpr qsizetype MaxColumns = 256;
// Items and columns declare the fields they use: room for one each, beside those a file declares.
constexpr qsizetype MaxFields = MaxItemsPerBand * BandKindCount + MaxColumns;
constexpr qsizetype MaxParameters = 256;
constexpr double MaxLength = 2000;  // mm
constexpr double MaxFontSize = 200; // pt

// Pairs an enum value with its spelling in the file. The tables below serve nameOf for writing and
// Reader::choice for reading, so a value missing from its table is written as an empty string that
// choice then refuses. Add new values to the tables, and keep the spellings, because stored files
// contain them.
template<typename E> struct EnumName
{
    E value;
    const char16_t *name;
};

constexpr EnumName<BandKind> BandNames[] = {
    {BandKind::ReportHeader, u"reportHeader"}, {BandKind::PageHeader, u"pageHeader"},
    {BandKind::ColumnHeader, u"columnHeader"}, {BandKind::Detail, u"detail"},
    {BandKind::PageFooter, u"pageFooter"},     {BandKind::ReportFooter, u"reportFooter"},
};
constexpr EnumName<ItemKind> ItemNames[] = {
    {ItemKind::Text, u"text"},
    {ItemKind::Field, u"field"},
    {ItemKind::Parameter, u"parameter"},
    {ItemKind::PageNumber, u"pageNumber"},
    {ItemKind::PageCount, u"pageCount"},
    {ItemKind::PrintDate, u"printDate"},
    {ItemKind::Summary, u"summary"},
    {ItemKind::Line, u"line"},
    {ItemKind::Box, u"box"},
};
constexpr EnumName<SummaryFunction> FunctionNames[] = {
    {SummaryFunction::Sum, u"sum"}, {SummaryFunction::Count, u"count"}, {SummaryFunction::Avg, u"avg"},
    {SummaryFunction::Min, u"min"}, {SummaryFunction::Max, u"max"},
};
constexpr EnumName<SummaryScope> ScopeNames[] = {{SummaryScope::Page, u"page"}, {SummaryScope::Report, u"report"}};
constexpr EnumName<HAlign> HAlignNames[] = {{HAlign::Left, u"left"}, {HAlign::Center, u"center"}, {HAlign::Right, u"right"}};
constexpr EnumName<VAlign> VAlignNames[] = {{VAlign::Top, u"top"}, {VAlign::Middle, u"middle"}, {VAlign::Bottom, u"bottom"}};
constexpr EnumName<Orientation> OrientationNames[] = {{Orientation::Portrait, u"portrait"},
                                                      {Orientation::Landscape, u"landscape"}};

template<typename E, size_t N> QString nameOf(const EnumName<E> (&names)[N], E value)
{
    for (const auto &entry : names) {
        if (entry.value == value)
            return QString::fromUtf16(entry.name);
    }
    return {};
}

// ---- writing ----

QJsonObject fontToJson(const FontSpec &font)
{
    return QJsonObject{{u"family"_s, font.family},
                       {u"size"_s, font.pointSize},
                       {u"bold"_s, font.bold},
                       {u"italic"_s, font.italic},
                       {u"underline"_s, font.underline}};
}

// Geometry, font and alignment are written for every kind of item, the rest only when it carries
// something. Whatever is left out needs a matching default in Reader::item, or the item would
// change on its way through the file.
QJsonObject itemToJson(const Item &item)
{
    QJsonObject o{{u"type"_s, nameOf(ItemNames, item.kind)},
                  {u"x"_s, item.x},
                  {u"y"_s, item.y},
                  {u"w"_s, item.width},
                  {u"h"_s, item.height},
                  {u"font"_s, fontToJson(item.font)},
                  {u"align"_s, nameOf(HAlignNames, item.align)},
                  {u"valign"_s, nameOf(VAlignNames, item.valign)},
                  {u"wrap"_s, item.wordWrap},
                  {u"lineWidth"_s, item.lineWidth}};
    // An empty string is left out because Reader::text gives an empty string for a missing key, so
    // both forms read the same.
    if (!item.text.isEmpty())
        o.insert(u"text"_s, item.text);
    if (!item.field.isEmpty())
        o.insert(u"field"_s, item.field);
    if (!item.parameter.isEmpty())
        o.insert(u"parameter"_s, item.parameter);
    if (!item.format.isEmpty())
        o.insert(u"format"_s, item.format);
    if (item.kind == ItemKind::Summary) {
        o.insert(u"function"_s, nameOf(FunctionNames, item.function));
        o.insert(u"scope"_s, nameOf(ScopeNames, item.scope));
    }
    // A missing border object reads as four sides switched off, so an item without borders needs
    // none.
    if (item.borders.any()) {
        o.insert(u"border"_s,
                 QJsonObject{{u"left"_s, item.borders.left},
                             {u"top"_s, item.borders.top},
                             {u"right"_s, item.borders.right},
                             {u"bottom"_s, item.borders.bottom},
                             {u"width"_s, item.borders.width}});
    }
    return o;
}

QJsonObject tableToJson(const Table &table)
{
    QJsonArray columns;
    for (const Column &c : table.columns) {
        columns.append(QJsonObject{{u"field"_s, c.field},
                                   {u"title"_s, c.title},
                                   {u"width"_s, c.width},
                                   {u"align"_s, nameOf(HAlignNames, c.align)},
                                   {u"format"_s, c.format},
                                   {u"visible"_s, c.visible},
                                   {u"sum"_s, c.sum}});
    }
    QJsonObject json{{u"columns"_s, columns},
                     {u"gridLines"_s, table.gridLines},
                     {u"lineWidth"_s, table.lineWidth},
                     {u"titleFont"_s, fontToJson(table.titleFont)},
                     {u"contentFont"_s, fontToJson(table.contentFont)},
                     {u"totalRow"_s, table.totalRow},
                     {u"totalCaption"_s, table.totalCaption}};
    // Written only when set, so that the templates written before it read and write as they were.
    if (table.fitToPage)
        json.insert(u"fitToPage"_s, true);
    return json;
}

QJsonObject pageToJson(const PageSetup &page)
{
    return QJsonObject{{u"paper"_s, page.paper},
                       {u"width"_s, page.width},
                       {u"height"_s, page.height},
                       {u"orientation"_s, nameOf(OrientationNames, page.orientation)},
                       {u"margins"_s,
                        QJsonObject{{u"left"_s, page.marginLeft},
                                    {u"top"_s, page.marginTop},
                                    {u"right"_s, page.marginRight},
                                    {u"bottom"_s, page.marginBottom}}}};
}

// ---- reading ----

// Thrown inside the reader only; parseTemplate turns it into a failure.
struct Damaged : std::runtime_error
{
    using std::runtime_error::runtime_error;
};

// Ends the read from however deep in Reader it is called. The message travels through std::string
// as UTF-8 and parseTemplate decodes it with fromStdString, so the Chinese text arrives intact.
[[noreturn]] void damaged(const QString &what)
{
    throw Damaged(what.toStdString());
}

// The helpers that fetch one value take the object and the key, so that a failure can name the
// key. Ranges apply to what the file supplies; a fallback is returned unchecked.
class Reader
{
public:
    Template read(const QJsonObject &root)
    {
        Template t;
        t.title = text(root, u"title"_s);
        t.page = page(object(root, u"page"_s));
        const QJsonArray params = array(root, u"parameters"_s, MaxParameters);
        for (const QJsonValue &v : params) {
            const QJsonObject o = asObject(v, u"parameters"_s);
            t.parameters.append(Parameter{text(o, u"name"_s), text(o, u"value"_s)});
        }
        for (const QJsonValue &v : array(root, u"fields"_s, MaxFields)) {
            const QJsonObject o = asObject(v, u"fields"_s);
            // A missing type reads as 1; one that is given must be a whole number from 0 to 255.
            t.fields.append(FieldDef{text(o, u"name"_s), integer(o, u"type"_s, 1, 0, 255)});
        }
        t.table = table(object(root, u"table"_s));
        // The count is capped at the number of band kinds, and the check inside refuses a second
        // band of the same kind, which would otherwise overwrite the first through ensureBand.
        for (const QJsonValue &v : array(root, u"bands"_s, BandKindCount)) {
            const Band b = band(asObject(v, u"bands"_s));
            if (t.band(b.kind))
                damaged(QStringLiteral("区段 %1 出现了两次").arg(nameOf(BandNames, b.kind)));
            t.ensureBand(b.kind) = b;
        }
        return t;
    }

private:
    static QJsonObject asObject(const QJsonValue &v, const QString &where)
    {
        if (!v.isObject())
            damaged(QStringLiteral("%1 中有一项不是对象").arg(where));
        return v.toObject();
    }

    // Gives an empty object for a missing or null key, so the caller's lookups in it fall back to
    // their defaults. A present value of another type is damage, not a default.
    static QJsonObject object(const QJsonObject &o, const QString &key)
    {
        const QJsonValue v = o.value(key);
        if (v.isUndefined() || v.isNull())
            return {};
        return asObject(v, key);
    }

    // The limit is checked before the caller builds an element, so an overlong list is refused
    // without creating its structs.
    static QJsonArray array(const QJsonObject &o, const QString &key, qsizetype max)
    {
        const QJsonValue v = o.value(key);
        if (v.isUndefined() || v.isNull())
            return {};
        if (!v.isArray())
            damaged(QStringLiteral("%1 不是列表").arg(key));
        const QJsonArray a = v.toArray();
        if (a.size() > max)
            damaged(QStringLiteral("%1 有 %2 项，最多只能有 %3 项").arg(key).arg(a.size()).arg(max));
        return a;
    }

    // An empty string in the file counts as a value; a missing or null key gives the fallback. The
    // limit counts UTF-16 units, so a character outside the basic plane takes two of the 4000.
    static QString text(const QJsonObject &o, const QString &key, const QString &fallback = {})
    {
        const QJsonValue v = o.value(key);
        if (v.isUndefined() || v.isNull())
            return fallback;
        if (!v.isString())
            damaged(QStringLiteral("%1 不是文字").arg(key));
        const QString s = v.toString();
        if (s.size() > MaxTextLength)
            damaged(QStringLiteral("%1 超过 %2 个字符").arg(key).arg(MaxTextLength));
        return s;
    }

    // Both bounds are included. The NaN default keeps a value of another type from passing as 0,
    // and such a value is refused like one out of range.
    static double number(const QJsonObject &o, const QString &key, double fallback, double min, double max)
    {
        const QJsonValue v = o.value(key);
        if (v.isUndefined() || v.isNull())
            return fallback;
        const double d = v.toDouble(std::nan(""));
        if (!v.isDouble() || !std::isfinite(d) || d < min || d > max)
            damaged(QStringLiteral("%1 不是 %2 到 %3 之间的数").arg(key).arg(min).arg(max));
        return d;
    }

    // Goes through number, so the range is checked first and the conversion to int cannot
    // overflow. With the range 0 to 255, 3.0 is accepted, 3.5 is refused as not whole and 256 as
    // out of range.
    static int integer(const QJsonObject &o, const QString &key, int fallback, int min, int max)
    {
        const double d = number(o, key, fallback, min, max);
        if (d != std::floor(d))
            damaged(QStringLiteral("%1 不是整数").arg(key));
        return int(d);
    }

    static bool flag(const QJsonObject &o, const QString &key, bool fallback)
    {
        const QJsonValue v = o.value(key);
        if (v.isUndefined() || v.isNull())
            return fallback;
        if (!v.isBool())
            damaged(QStringLiteral("%1 不是真或假").arg(key));
        return v.toBool();
    }

    // Matches the spelling exactly, including case. A value that is not a string becomes an empty
    // string and fails like an unknown name. The message quotes at most 40 characters of it, so a
    // long value does not flood the text.
    template<typename E, size_t N>
    static E choice(const QJsonObject &o, const QString &key, const EnumName<E> (&names)[N], E fallback)
    {
        const QJsonValue v = o.value(key);
        if (v.isUndefined() || v.isNull())
            return fallback;
        const QString s = v.toString();
        for (const auto &entry : names) {
            if (s == QString::fromUtf16(entry.name))
                return entry.value;
        }
        damaged(QStringLiteral("%1 的值 \"%2\" 无法识别").arg(key, s.left(40)));
    }

    // An absent or empty object takes the fallback whole, a partial one takes it property by
    // property. With a fallback of 9 pt, an object holding just bold = true gives a bold font of 9
    // pt in the fallback's family.
    static FontSpec font(const QJsonObject &o, const FontSpec &fallback)
    {
        if (o.isEmpty())
            return fallback;
        FontSpec f;
        f.family = text(o, u"family"_s, fallback.family);
        f.pointSize = number(o, u"size"_s, fallback.pointSize, 1, MaxFontSize);
        f.bold = flag(o, u"bold"_s, fallback.bold);
        f.italic = flag(o, u"italic"_s, fallback.italic);
        f.underline = flag(o, u"underline"_s, fallback.underline);
        return f;
    }

    static PageSetup page(const QJsonObject &o)
    {
        PageSetup p;
        p.paper = text(o, u"paper"_s, p.paper);
        p.width = number(o, u"width"_s, p.width, 20, MaxLength);
        p.height = number(o, u"height"_s, p.height, 20, MaxLength);
        p.orientation = choice(o, u"orientation"_s, OrientationNames, p.orientation);
        const QJsonObject m = object(o, u"margins"_s);
        p.marginLeft = number(m, u"left"_s, p.marginLeft, 0, MaxLength);
        p.marginTop = number(m, u"top"_s, p.marginTop, 0, MaxLength);
        p.marginRight = number(m, u"right"_s, p.marginRight, 0, MaxLength);
        p.marginBottom = number(m, u"bottom"_s, p.marginBottom, 0, MaxLength);
        // A margin may be up to 2000 by itself, so the room left can be judged only once size,
        // orientation and margins are set. At least 10 must remain in both directions.
        if (p.contentWidth() < 10 || p.contentHeight() < 10)
            damaged(MsgNoRoomOnPaper);
        return p;
    }

    static Table table(const QJsonObject &o)
    {
        Table t;
        for (const QJsonValue &v : array(o, u"columns"_s, MaxColumns)) {
            const QJsonObject c = asObject(v, u"columns"_s);
            Column column;
            column.field = text(c, u"field"_s);
            column.title = text(c, u"title"_s);
            column.width = number(c, u"width"_s, column.width, 0, MaxLength);
            column.align = choice(c, u"align"_s, HAlignNames, column.align);
            column.format = text(c, u"format"_s);
            column.visible = flag(c, u"visible"_s, true);
            column.sum = flag(c, u"sum"_s, false);
            t.columns.append(column);
        }
        t.gridLines = flag(o, u"gridLines"_s, t.gridLines);
        t.lineWidth = number(o, u"lineWidth"_s, t.lineWidth, 0, 10);
        // The table's own default fonts serve as fallbacks, so a file may give neither, one or
        // both.
        t.titleFont = font(object(o, u"titleFont"_s), t.titleFont);
        t.contentFont = font(object(o, u"contentFont"_s), t.contentFont);
        t.totalRow = flag(o, u"totalRow"_s, t.totalRow);
        t.totalCaption = text(o, u"totalCaption"_s, t.totalCaption);
        // tableToJson leaves the key out when the setting is off, so a missing key must read as
        // false.
        t.fitToPage = flag(o, u"fitToPage"_s, false);
        return t;
    }

    static Item item(const QJsonObject &o)
    {
        Item i;
        i.kind = choice(o, u"type"_s, ItemNames, i.kind);
        // Positions may be negative while sizes may not: x and y run from -2000 to 2000, w and h
        // from 0 to 2000.
        i.x = number(o, u"x"_s, 0, -MaxLength, MaxLength);
        i.y = number(o, u"y"_s, 0, -MaxLength, MaxLength);
        i.width = number(o, u"w"_s, i.width, 0, MaxLength);
        i.height = number(o, u"h"_s, i.height, 0, MaxLength);
        i.text = text(o, u"text"_s);
        i.field = text(o, u"field"_s);
        i.parameter = text(o, u"parameter"_s);
        i.format = text(o, u"format"_s);
        i.function = choice(o, u"function"_s, FunctionNames, i.function);
        i.scope = choice(o, u"scope"_s, ScopeNames, i.scope);
        i.font = font(object(o, u"font"_s), i.font);
        i.align = choice(o, u"align"_s, HAlignNames, i.align);
        i.valign = choice(o, u"valign"_s, VAlignNames, i.valign);
        i.wordWrap = flag(o, u"wrap"_s, false);
        i.lineWidth = number(o, u"lineWidth"_s, i.lineWidth, 0, 10);
        const QJsonObject b = object(o, u"border"_s);
        i.borders.left = flag(b, u"left"_s, false);
        i.borders.top = flag(b, u"top"_s, false);
        i.borders.right = flag(b, u"right"_s, false);
        i.borders.bottom = flag(b, u"bottom"_s, false);
        i.borders.width = number(b, u"width"_s, i.borders.width, 0, 10);
        return i;
    }

    static Band band(const QJsonObject &o)
    {
        // Checked here because choice would quietly turn a missing kind into Detail, and the items
        // would land in the wrong band.
        if (!o.contains(u"kind"_s))
            damaged(QStringLiteral("有一个区段没有类型"));
        Band b;
        b.kind = choice(o, u"kind"_s, BandNames, BandKind::Detail);
        b.height = number(o, u"height"_s, 0, 0, MaxLength);
        for (const QJsonValue &v : array(o, u"items"_s, MaxItemsPerBand))
            b.items.append(item(asObject(v, u"items"_s)));
        return b;
    }
};

} // namespace

// QJsonObject keeps its keys sorted, so the properties in the output do not follow the order
// written here, while the arrays keep the order of the template's lists. The nested arrays are
// filled before they go into the root, because inserting them stores their value at that moment.
QByteArray serializeTemplate(const Template &tmpl)
{
    QJsonArray parameters;
    for (const Parameter &p : tmpl.parameters)
        parameters.append(QJsonObject{{u"name"_s, p.name}, {u"value"_s, p.value}});
    QJsonArray fields;
    for (const FieldDef &f : tmpl.fields)
        fields.append(QJsonObject{{u"name"_s, f.name}, {u"type"_s, f.type}});
    QJsonArray bands;
    for (const Band &b : tmpl.bands) {
        QJsonArray items;
        for (const Item &item : b.items)
            items.append(itemToJson(item));
        bands.append(QJsonObject{{u"kind"_s, nameOf(BandNames, b.kind)}, {u"height"_s, b.height}, {u"items"_s, items}});
    }
    const QJsonObject root{{u"format"_s, FormatMarker},
                           {u"version"_s, TemplateFormatVersion},
                           {u"title"_s, tmpl.title},
                           {u"page"_s, pageToJson(tmpl.page)},
                           {u"parameters"_s, parameters},
                           {u"fields"_s, fields},
                           {u"table"_s, tableToJson(tmpl.table)},
                           {u"bands"_s, bands}};
    return QJsonDocument(root).toJson(QJsonDocument::Indented);
}

// Marker and version are checked before the contents, so a newer template is reported as too new
// and not as damaged. Only Damaged is caught; other exceptions pass to the caller.
Result<Template> parseTemplate(const QByteArray &bytes)
{
    using R = Result<Template>;
    if (bytes.size() > MaxTemplateBytes)
        return R::failure(MsgTemplateTooLarge);
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(bytes, &error);
    if (error.error != QJsonParseError::NoError || !doc.isObject())
        return R::failure(MsgNotATemplate);
    const QJsonObject root = doc.object();
    if (root.value(u"format"_s).toString() != FormatMarker)
        return R::failure(MsgNotATemplate);
    const QJsonValue version = root.value(u"version"_s);
    // A missing or non-numeric version gives -1 and is refused, as are fractions and values below
    // 1. The value stays a double, so a version of 2 is reported as "2" and 1e300 as "1e+300".
    const double v = version.toDouble(-1);
    if (!version.isDouble() || v < 1 || v != std::floor(v))
        return R::failure(MsgNotATemplate);
    if (v > TemplateFormatVersion) // named as written: 1e300 is no integer to convert
        return R::failure(MsgTemplateTooNew.arg(QString::number(v, 'g', QLocale::FloatingPointShortest)));
    try {
        Template t = Reader().read(root);
        // Adds the fields that items and columns use but the file does not declare. The list can
        // grow past the cap already checked by array, hence the second count below.
        t.declareReferencedFields();
        if (t.fields.size() > MaxFields)
            damaged(QStringLiteral("fields 有 %1 项，最多只能有 %2 项").arg(t.fields.size()).arg(MaxFields));
        // What is read must be stored again as it is written; the written form may be larger than
        // the file (indentation, every property written out).
        if (serializeTemplate(t).size() > MaxTemplateBytes)
            return R::failure(MsgTemplateTooLarge);
        return t;
    } catch (const Damaged &d) {
        return R::failure(MsgTemplateDamaged + u'\n' + QString::fromStdString(d.what()));
    }
}

Result<Template> readTemplateFile(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return Result<Template>::failure(file.errorString());
    // Judged before readAll so that an oversized file is not loaded into memory; parseTemplate
    // repeats the limit on the bytes it gets.
    if (file.size() > MaxTemplateBytes)
        return Result<Template>::failure(MsgTemplateTooLarge);
    return parseTemplate(file.readAll());
}

Status writeTemplateFile(const QString &path, const Template &tmpl)
{
    return writeWholeFile(path, serializeTemplate(tmpl));
}

} // namespace Dovrak::Print
