/*
 * Builds the print templates that ship with the program: one for each stock bill type, a general
 * one for a table of given columns, and two wide reports derived from the general one. Small
 * helpers fill in single items and columns; the band builders place these by millimetre arithmetic
 * on the page's content width, so the page margins and orientation must be set before that width
 * is read. A bill template takes its captions and fields from a BillKind, while the two reports
 * adjust the general template after it is built, reaching its criteria boxes by their position in
 * the header band.
 */
#include "common/print/defaulttemplates.h"

#include "common/stock/billtypes.h"

#include <algorithm>
#include <numeric>

namespace Dovrak::Print {

namespace {

// These strings are constructed during static initialisation, so the builders below must not be
// called from another source file's static initialisers, which may run earlier.
const QString Song = QStringLiteral("宋体");
const QString QtyFormat = QStringLiteral("#,###0.##");
const QString MoneyFormat = QStringLiteral("#,###0.00");
const QString DateFormat = QStringLiteral("yyyy-MM-dd");
const QString PageNumberText = QStringLiteral("第 {page} 页 共 {pages} 页");

// Type codes stored in FieldDef. gridColumns chooses between text and number by its flag, and the
// date type is used just for a bill's fdate; the date columns of the two reports are declared as
// text.
constexpr int TextType = 1;
constexpr int NumberType = 3;
constexpr int DateTimeType = 6;

// The base of the other item helpers: they call it for the position and size, then change the kind
// and add what that kind needs. The font is left at Item's default.
Item textItem(const QString &text, double x, double y, double w, double h, HAlign align = HAlign::Left)
{
    Item item;
    item.kind = ItemKind::Text;
    item.text = text;
    item.x = x;
    item.y = y;
    item.width = w;
    item.height = h;
    item.align = align;
    return item;
}

// The prefix stays in Item::text, which is printed ahead of the formatted value, so one box can
// hold a caption and its value. The format is left for the caller to set.
Item fieldItem(const QString &field, double x, double y, double w, double h, const QString &prefix = {})
{
    Item item = textItem(prefix, x, y, w, h);
    item.kind = ItemKind::Field;
    item.field = field;
    return item;
}

// Here w is the length across the page and width the thickness of the stroke; the box has no
// height.
Item lineItem(double x, double y, double w, double width)
{
    Item item = textItem({}, x, y, w, 0);
    item.kind = ItemKind::Line;
    item.lineWidth = width;
    return item;
}

// The text is left empty because the item refers to TitleParameter; the builders put the title
// itself in Template::title.
Item titleItem(double width, double pointSize)
{
    Item item = textItem({}, 0, 0, width, 10, HAlign::Center);
    item.kind = ItemKind::Parameter;
    item.parameter = TitleParameter;
    item.font = FontSpec{Song, pointSize, true};
    return item;
}

// {page} and {pages} in the text are placeholders and must survive any rewording of it.
Item pageNumberItem(double x, double y, double w)
{
    Item item = textItem(PageNumberText, x, y, w, 6, HAlign::Center);
    item.kind = ItemKind::PageNumber;
    return item;
}

Item printDateItem(double x, double y, double w, HAlign align)
{
    Item item = textItem(QStringLiteral("打印日期: "), x, y, w, 6, align);
    item.kind = ItemKind::PrintDate;
    item.format = DateFormat;
    return item;
}

// Set sum for quantities and amounts but not for unit prices, whose total would mean nothing.
Column column(const QString &field, const QString &title, double width, HAlign align = HAlign::Left, const QString &format = {},
              bool sum = false)
{
    Column c;
    c.field = field;
    c.title = title;
    c.width = width;
    c.align = align;
    c.format = format;
    c.sum = sum;
    return c;
}

// One caption and the field printed after it. An entry with an empty field stands for a slot left
// blank in its row.
struct HeaderField
{
    QString label;
    QString field;
    QString format{};
};

// What differs from one bill type to another; the rest of the layout is shared. The header may
// hold at most three entries, as billPageHeader has three slots a row.
struct BillKind
{
    int type;
    QString name;
    QList<HeaderField> header;
    QString quantityTitle;
    QString personLabel; // the caption the bill window gives its person (femperid)
};

// The single list of bill types with a layout of their own. A type added here also appears in
// shippedBillTypes, in the same order, and is found by billKind.
QList<BillKind> billKinds()
{
    const HeaderField warehouse{QStringLiteral("仓库:"), QStringLiteral("fstockid1Name")};
    const HeaderField project{QStringLiteral("工程:"), QStringLiteral("fProjectIdName")};
    return {
        {1,
         Stock::billType(1).nameText(),
         {warehouse, {QStringLiteral("供应商:"), QStringLiteral("fsupplyidName")}, project},
         QStringLiteral("数量"),
         QStringLiteral("验收人:")},
        {3,
         Stock::billType(3).nameText(),
         {warehouse, {QStringLiteral("领料部门:"), QStringLiteral("fdeptidName")}, project},
         QStringLiteral("数量"),
         QStringLiteral("领料人:")},
        {5,
         Stock::billType(5).nameText(),
         {warehouse, {QStringLiteral("状态:"), QStringLiteral("fStatusname")}},
         QStringLiteral("盈亏数量"),
         QStringLiteral("盘点人:")},
        {9,
         Stock::billType(9).nameText(),
         {{QStringLiteral("调出仓库:"), QStringLiteral("fstockid2Name")},
          {QStringLiteral("调入仓库:"), QStringLiteral("fstockid1Name")}},
         QStringLiteral("数量"),
         QStringLiteral("经办人:")},
    };
}

// Returns a copy, as the list searched is a temporary. A type that is not listed still gets a
// usable layout: a general name and captions and no header fields, so that its page header shows
// just the number and the date.
BillKind billKind(int billType)
{
    for (const BillKind &kind : billKinds()) {
        if (kind.type == billType)
            return kind;
    }
    return BillKind{billType, QStringLiteral("单据"), {}, QStringLiteral("数量"), QStringLiteral("经手人:")};
}

// The room a label takes ahead of its value: a character cell of the band's type and a little.
constexpr double LabelMmPerCharacter = 4.2;

// The bill's number and date, then the kind's header fields, each row in three slots. In each slot
// every value starts where the slot's longest label ends, so that the values of a slot line up.
Band billPageHeader(const BillKind &kind, double width)
{
    // The second row starts at 22 mm and is 6 mm high, so it ends at 28 mm within the band's 30. A
    // third row would need a higher band.
    Band band{BandKind::PageHeader, 30, {}};
    band.items.append(titleItem(width, 18));
    // A double rule, 64 mm long and centred, just below the title's 10 mm box.
    band.items.append(lineItem(width / 2 - 32, 10.5, 64, 0.4));
    band.items.append(lineItem(width / 2 - 32, 11.4, 64, 0.4));
    // The empty entry keeps the middle slot of the first row free, which puts the date in the
    // third slot above the kind's third field.
    const QList<QList<HeaderField>> rows{{{QStringLiteral("单据编号:"), QStringLiteral("fbillno")},
                                          {},
                                          {QStringLiteral("日期:"), QStringLiteral("fdate"), DateFormat}},
                                         kind.header};
    const double slot = width / 3;
    // The widths are gathered over both rows before anything is placed, since a value's position
    // depends on the longest label in its slot. For type 1 the first slot has labels of 5 and 3
    // characters, so both values start 5 * 4.2 = 21 mm into it.
    QList<double> labelWidths(3, 0.0);
    for (const QList<HeaderField> &row : rows) {
        for (qsizetype i = 0; i < row.size(); ++i)
            labelWidths[i] = std::max(labelWidths.at(i), row.at(i).label.size() * LabelMmPerCharacter);
    }
    for (qsizetype r = 0; r < rows.size(); ++r) {
        const double y = 15 + 7 * double(r);
        for (qsizetype i = 0; i < rows.at(r).size(); ++i) {
            const HeaderField &f = rows.at(r).at(i);
            if (f.field.isEmpty())
                continue;
            band.items.append(textItem(f.label, i * slot, y, labelWidths.at(i), 6));
            // The value takes what the label leaves of the slot, less 1 mm that keeps it apart
            // from the next slot's label.
            Item value = fieldItem(f.field, i * slot + labelWidths.at(i), y, slot - labelWidths.at(i) - 1, 6);
            value.format = f.format;
            band.items.append(value);
        }
    }
    return band;
}

// Who made, checked, kept and handled the bill, each over a quarter of the width, the person under
// the caption the bill window gives it; the page number and the print date below.
Band billPageFooter(const BillKind &kind, double width)
{
    Band band{BandKind::PageFooter, 16, {}};
    const double slot = width / 4;
    band.items.append(fieldItem(QStringLiteral("foperatorName"), 0, 2, slot, 6, QStringLiteral("制单: ")));
    band.items.append(fieldItem(QStringLiteral("fcheckerName"), slot, 2, slot, 6, QStringLiteral("审核: ")));
    // This one is a caption without a field, so no name is printed after it.
    band.items.append(textItem(QStringLiteral("保管员:"), 2 * slot, 2, slot, 6));
    band.items.append(fieldItem(QStringLiteral("femperidName"), 3 * slot, 2, slot, 6, kind.personLabel + u' '));
    // The box spans the full width so that the number is centred on the page; the date's box lies
    // over its right-hand 50 mm, and the two texts stay apart because the date is aligned right.
    band.items.append(pageNumberItem(0, 9, width));
    band.items.append(printDateItem(width - 50, 9, 50, HAlign::Right));
    return band;
}

// Declares the fields that the header, footer and columns of billTemplate refer to. Keep it in
// step with them: a field added to the layout needs an entry here with its type.
QList<FieldDef> billFields(const BillKind &kind)
{
    QList<FieldDef> fields{{QStringLiteral("fbillno"), TextType}, {QStringLiteral("fdate"), DateTimeType}};
    for (const HeaderField &f : kind.header)
        fields.append(FieldDef{f.field, TextType});
    for (const char16_t *name : {u"fitemidNumber", u"fitemidName", u"fmodel", u"fUnit"})
        fields.append(FieldDef{QString::fromUtf16(name), TextType});
    for (const char16_t *name : {u"fqty", u"fprice", u"famount"})
        fields.append(FieldDef{QString::fromUtf16(name), NumberType});
    for (const char16_t *name : {u"fmemory", u"foperatorName", u"fcheckerName", u"femperidName"})
        fields.append(FieldDef{QString::fromUtf16(name), TextType});
    return fields;
}

} // namespace

QList<int> shippedBillTypes()
{
    QList<int> types;
    for (const BillKind &kind : billKinds())
        types.append(kind.type);
    return types;
}

// Type 3 gives "bill-3.grf". The type is not checked against the shipped ones.
QString billTemplateFileName(int billType)
{
    return QStringLiteral("bill-%1.grf").arg(billType);
}

// Works for an unlisted type too, through billKind's general layout. The column header and detail
// bands get a height but no items; their content is described by the table's columns.
Template billTemplate(int billType)
{
    const BillKind kind = billKind(billType);
    Template t;
    t.title = kind.name;
    const double width = t.page.contentWidth();
    t.fields = billFields(kind);
    t.table.columns = {
        column(QStringLiteral("fitemidNumber"), QStringLiteral("代码"), 24),
        column(QStringLiteral("fitemidName"), QStringLiteral("名称"), 36),
        column(QStringLiteral("fmodel"), QStringLiteral("规格型号"), 26),
        column(QStringLiteral("fUnit"), QStringLiteral("单位"), 12, HAlign::Center),
        column(QStringLiteral("fqty"), kind.quantityTitle, 20, HAlign::Right, QtyFormat, true),
        column(QStringLiteral("fprice"), QStringLiteral("单价"), 18, HAlign::Right, MoneyFormat),
        column(QStringLiteral("famount"), QStringLiteral("金额"), 24, HAlign::Right, MoneyFormat, true),
        column(QStringLiteral("fmemory"), QStringLiteral("备注"), 20),
    };
    t.table.totalRow = true;
    t.bands = {billPageHeader(kind, width), Band{BandKind::ColumnHeader, 8, {}}, Band{BandKind::Detail, 7, {}},
               billPageFooter(kind, width)};
    return t;
}

// Column widths count as proportions, not millimetres: the columns are scaled together to fill the
// content width. The criteria boxes are created without text, for the caller to fill.
Template defaultTemplateForColumns(const QString &title, const QList<ColumnSpec> &columns, int criteriaControls)
{
    Template t;
    t.title = title;
    // Margins and orientation come before contentWidth() is read, as the columns and boxes are
    // sized from it. Eight columns still print upright; nine turn the page.
    t.page.marginLeft = t.page.marginRight = 10;
    if (columns.size() > 8)
        t.page.orientation = Orientation::Landscape;
    const double width = t.page.contentWidth();
    const double total = std::accumulate(columns.begin(), columns.end(), 0.0,
                                         [](double sum, const ColumnSpec &c) { return sum + std::max(0.0, c.width); });
    for (const ColumnSpec &columnSpec : columns) {
        // A negative width counts as 0, in the total as well. When no column has a positive width
        // they share the page equally; with no columns the loop does not run, so nothing is
        // divided by zero.
        const double share = total > 0 ? std::max(0.0, columnSpec.width) / total : 1.0 / columns.size();
        Column c = column(columnSpec.field, columnSpec.title, share * width, columnSpec.numeric ? HAlign::Right : HAlign::Left,
                          columnSpec.numeric ? QtyFormat : QString());
        t.table.columns.append(c);
        t.fields.append(FieldDef{columnSpec.field, columnSpec.type});
    }
    t.table.contentFont.pointSize = 9;
    t.table.titleFont.pointSize = 9;

    // Four criteria a line, each further line 6 mm lower.
    constexpr int PerLine = 4;
    // Rounds up: 4 criteria take one line, 5 take (5 + 3) / 4 = 2, which makes the band 26 mm high
    // and puts the fifth box at the left, 18 mm down. With no criteria the band keeps the height
    // of one line.
    const int lines = std::max(1, (criteriaControls + PerLine - 1) / PerLine);
    Band header{BandKind::ReportHeader, 20 + 6.0 * (lines - 1), {titleItem(width, 16)}};
    const double slot = width / PerLine;
    for (int i = 0; i < criteriaControls; ++i)
        header.items.append(textItem({}, (i % PerLine) * slot, 12 + 6.0 * (i / PerLine), slot, 6));
    Band footer{BandKind::ReportFooter, 8, {printDateItem(0, 1, width / 2, HAlign::Left)}};
    footer.items.append(textItem(QStringLiteral("制表人:"), width / 2, 1, width / 2, 6, HAlign::Right));
    t.bands = {header, Band{BandKind::ColumnHeader, 7, {}}, Band{BandKind::Detail, 6, {}},
               Band{BandKind::PageFooter, 8, {pageNumberItem(0, 1, width)}}, footer};
    return t;
}

// Names the fields by position, f1 for the first caption, so reordering captions changes which
// field each one shows. Past the end of the shorter lists a column counts as text with a width of
// 1000; since widths are proportions, pass one for each caption, all in the same unit.
QList<ColumnSpec> gridColumns(const QStringList &captions, const QList<int> &widths, const QList<bool> &numeric)
{
    QList<ColumnSpec> columns;
    for (qsizetype k = 0; k < captions.size(); ++k) {
        const bool isNumber = numeric.value(k);
        columns.append(ColumnSpec{u'f' + QString::number(k + 1), captions.at(k), double(widths.value(k, 1000)),
                                  isNumber ? NumberType : TextType, isNumber});
    }
    return columns;
}

Template stockLedgerTemplate()
{
    const QStringList captions{QStringLiteral("单据ID"),   QStringLiteral("日期"),     QStringLiteral("类型"),
                               QStringLiteral("摘要"),     QStringLiteral("单据编号"), QStringLiteral("计量单位"),
                               QStringLiteral("仓库"),     QStringLiteral("工程"),     QStringLiteral("收入数量"),
                               QStringLiteral("收入单价"), QStringLiteral("收入金额"), QStringLiteral("发出数量"),
                               QStringLiteral("发出单价"), QStringLiteral("发出金额"), QStringLiteral("结余数量"),
                               QStringLiteral("结余单价"), QStringLiteral("结余金额"), QStringLiteral("备注")};
    const QList<int> widths{8, 18, 16, 20, 22, 12, 18, 18, 14, 14, 16, 14, 14, 16, 14, 14, 16, 13};
    QList<bool> numeric(captions.size(), false);
    // Columns 8 to 16, counted from 0, are the quantity, price and amount of receipts, issues and
    // balance. Captions, widths and these indexes must be changed together.
    for (int k = 8; k < 17; ++k)
        numeric[k] = true;
    Template t = defaultTemplateForColumns(QStringLiteral("库存台账"), gridColumns(captions, widths, numeric));
    Band &header = t.ensureBand(BandKind::ReportHeader);
    // Item 0 is the title, so the criteria boxes start at 1. The third begins at half the width;
    // doubled, it reaches the right edge and takes the room of the box removed below.
    header.items[1].text = QStringLiteral("起始日期:");
    header.items[2].text = QStringLiteral("截止日期:");
    header.items[3].width *= 2;
    header.items.removeLast();
    // Eighteen columns on one landscape page: a smaller type keeps large amounts whole.
    t.table.contentFont.pointSize = 8;
    t.table.titleFont.pointSize = 8;
    // Right alignment marks the numeric columns here, as the general template gives it to no
    // others. They all came with the quantity format; those whose title does not end in "数量", the
    // prices and amounts, change to the money format.
    for (Column &c : t.table.columns) {
        if (c.align == HAlign::Right)
            c.format = c.title.endsWith(QStringLiteral("数量")) ? QtyFormat : MoneyFormat;
    }
    return t;
}

Template detailListTemplate()
{
    const QStringList captions{QStringLiteral("日期"),     QStringLiteral("单据编号"), QStringLiteral("单据类型"),
                               QStringLiteral("仓库"),     QStringLiteral("工程"),     QStringLiteral("货品代码"),
                               QStringLiteral("货品名称"), QStringLiteral("规格型号"), QStringLiteral("备注"),
                               QStringLiteral("入库单位"), QStringLiteral("入库数量"), QStringLiteral("入库单价"),
                               QStringLiteral("入库金额"), QStringLiteral("出库单位"), QStringLiteral("出库数量"),
                               QStringLiteral("出库单价"), QStringLiteral("出库金额")};
    const QList<int> widths{18, 22, 16, 16, 16, 18, 22, 18, 14, 10, 14, 14, 16, 10, 14, 14, 16};
    QList<bool> numeric(captions.size(), false);
    // The unit columns, 9 and 13, sit among the figures but hold text, so they are left out.
    for (const int k : {10, 11, 12, 14, 15, 16})
        numeric[k] = true;
    // The five criteria give the header a second line; the fifth box, item 5, is the one on it.
    Template t = defaultTemplateForColumns(QStringLiteral("收发存明细表"), gridColumns(captions, widths, numeric), 5);
    Band &header = t.ensureBand(BandKind::ReportHeader);
    header.items[1].text = QStringLiteral("起始日期:");
    header.items[2].text = QStringLiteral("截止日期:");
    header.items[3].text = QStringLiteral("货品代码:");
    // The code ranges take two slots each: the item range after the dates, the warehouse and project
    // ranges on the next line.
    const double rangeWidth = header.items[3].width * 2;
    header.items[3].width = rangeWidth;
    // Item 4 was the last box of the first line, whose room item 3 now covers. Copying item 5 over
    // it moves it to the start of the second line; item 5 then shifts to the right half, so the
    // copy has to come before that.
    header.items[4] = header.items[5];
    header.items[4].text = QStringLiteral("仓库代码:");
    header.items[4].width = rangeWidth;
    header.items[5].text = QStringLiteral("工程代码:");
    header.items[5].x = rangeWidth;
    header.items[5].width = rangeWidth;
    // Seventeen columns on one landscape page: a smaller type keeps large amounts whole.
    t.table.contentFont.pointSize = 8;
    t.table.titleFont.pointSize = 8;
    for (Column &c : t.table.columns) {
        if (c.align == HAlign::Right)
            c.format = c.title.endsWith(QStringLiteral("数量")) ? QtyFormat : MoneyFormat;
    }
    return t;
}

} // namespace Dovrak::Print
