// What a template's field holds, read from what the field is — its format, type, name and title — as
// the shipped templates and those stored in account sets give them, with no key of their own for it.

#include "common/print/fieldkind.h"
#include "common/print/tests/shippedtemplates.h"

#include <gtest/gtest.h>

using namespace Dovrak;
using namespace Dovrak::Print;
using namespace Dovrak::Print::Testing;
using namespace Qt::Literals::StringLiterals;

namespace {

struct KindCase
{
    const char *what;
    QString field;
    int type;
    QString format;
    QString title;
    ColumnKind kind;
};

TEST(FieldKind, IsReadFromTheFieldsFormatTypeNameAndTitle)
{
    const QList<KindCase> cases{
        {"a number pattern", u"f5"_s, 1, u"#,###0.##"_s, u"数量"_s, ColumnKind::Number},
        {"a number pattern over a title of codes", u"f2"_s, 1, u"#,###0"_s, u"货品代码"_s, ColumnKind::Number},
        {"a date pattern", u"fdate"_s, 6, u"yyyy-MM-dd"_s, u"日期"_s, ColumnKind::Date},
        {"a quantity typed as a number", u"fqty"_s, 3, QString(), u"数量"_s, ColumnKind::Number},
        {"a whole number", u"fentryid"_s, 2, QString(), u"行号"_s, ColumnKind::Number},
        {"the item's code of a bill", u"fitemidNumber"_s, 1, QString(), u"代码"_s, ColumnKind::Code},
        {"a looked-up record's code, named in any case", u"FSUPPLYIDNUMBER"_s, 1, QString(), QString(), ColumnKind::Code},
        {"the bill number", u"FBillNo"_s, 1, QString(), QString(), ColumnKind::Code},
        {"the bill's serial", u"fBillNumber"_s, 1, QString(), QString(), ColumnKind::Code},
        {"a date by its name", u"fdate"_s, 6, QString(), QString(), ColumnKind::Date},
        {"a looked-up record's name", u"fitemidName"_s, 1, QString(), u"名称"_s, ColumnKind::Words},
        {"a result field titled a code", u"f1"_s, 1, QString(), u"货品代码"_s, ColumnKind::Code},
        {"a result field titled a code of materials", u"f4"_s, 1, QString(), u"物料代码"_s, ColumnKind::Code},
        {"a result field titled a bill's number", u"f5"_s, 1, QString(), u"单据编号"_s, ColumnKind::Code},
        {"a caption titled a code", u"f9"_s, 1, QString(), u"物料编码："_s, ColumnKind::Code},
        {"a result field titled a date", u"f2"_s, 1, QString(), u"日期"_s, ColumnKind::Date},
        {"a result field of words", u"f3"_s, 1, QString(), u"货品名称"_s, ColumnKind::Words},
        {"a result field of figures without a pattern", u"f6"_s, 1, QString(), u"数量"_s, ColumnKind::Words},
        {"a yes/no or date-time type tells nothing", u"f7"_s, 5, QString(), u"金额"_s, ColumnKind::Words},
        {"no field", QString(), 1, QString(), u"货品代码"_s, ColumnKind::Words},
    };
    for (const KindCase &c : cases) {
        SCOPED_TRACE(c.what);
        const QList<FieldDef> fields{FieldDef{u"fname"_s, 1}, FieldDef{c.field, c.type}};
        EXPECT_EQ(fieldKind(c.field, c.format, fields, {c.title}), c.kind);
        Column column;
        column.field = c.field;
        column.title = c.title;
        column.format = c.format;
        EXPECT_EQ(columnKind(column, fields), c.kind);
    }
}

Item itemOf(ItemKind kind, const QString &field, const QString &text = {}, const QString &format = {})
{
    Item item;
    item.kind = kind;
    item.field = field;
    item.text = text;
    item.format = format;
    return item;
}

// An item's value: a field's by its field, format and caption and the titles of the table's columns of
// that field; a summary and the number of pages figures; the print date a date; nothing else a figure.
TEST(FieldKind, AnItemsValueIsReadAsItsFieldsOrAsWhatItPrints)
{
    Template t;
    t.fields = {FieldDef{u"f1"_s, 1}, FieldDef{u"f2"_s, 1}, FieldDef{u"fqty"_s, 3}};
    Column code;
    code.field = u"F1"_s;
    code.title = u"货品代码"_s;
    t.table.columns = {code};
    const struct
    {
        const char *what;
        Item item;
        ColumnKind kind;
    } cases[] = {
        {"a field a code column of the table prints", itemOf(ItemKind::Field, u"f1"_s), ColumnKind::Code},
        {"a field captioned a bill's number", itemOf(ItemKind::Field, u"f2"_s, u"单据编号: "_s), ColumnKind::Code},
        {"a field captioned a person", itemOf(ItemKind::Field, u"f2"_s, u"制单: "_s), ColumnKind::Words},
        {"a field in a date pattern", itemOf(ItemKind::Field, u"f2"_s, {}, u"yyyy年MM月dd日"_s), ColumnKind::Date},
        {"a number field", itemOf(ItemKind::Field, u"fqty"_s, u"数量: "_s), ColumnKind::Number},
        {"a sum", itemOf(ItemKind::Summary, u"f1"_s, u"合计: "_s), ColumnKind::Number},
        {"the number of pages", itemOf(ItemKind::PageCount, {}, u"共 "_s), ColumnKind::Number},
        {"the print date", itemOf(ItemKind::PrintDate, {}, u"打印日期: "_s), ColumnKind::Date},
        {"a caption", itemOf(ItemKind::Text, {}, u"货品代码:"_s), ColumnKind::Words},
        {"a page number", itemOf(ItemKind::PageNumber, {}, u"第 {page} 页"_s), ColumnKind::Words},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(itemKind(c.item, t), c.kind);
    }
}

// Numbers, dates and codes print whole whatever their characters; words only where they read as a
// figure.
TEST(FieldKind, NumbersDatesAndCodesPrintWholeAndWordsWhereTheyReadAsFigures)
{
    for (const ColumnKind kind : {ColumnKind::Number, ColumnKind::Date, ColumnKind::Code}) {
        EXPECT_TRUE(printsWhole(kind, u"08.G-100A"_s));
        EXPECT_TRUE(printsWhole(kind, u"2026年12月13日"_s));
        EXPECT_TRUE(printsWhole(kind, u"08.001"_s));
    }
    EXPECT_FALSE(printsWhole(ColumnKind::Words, u"08.G-100A"_s));
    EXPECT_FALSE(printsWhole(ColumnKind::Words, u"螺纹钢"_s));
    EXPECT_TRUE(printsWhole(ColumnKind::Words, u"08.001"_s));
    EXPECT_TRUE(printsWhole(ColumnKind::Words, u"数值超出范围：最大 999,999,999,999.99"_s));
}

QList<ColumnKind> columnKindsOf(const Template &t)
{
    QList<ColumnKind> kinds;
    for (const Column &column : t.table.columns)
        kinds.append(columnKind(column, t.fields));
    return kinds;
}

// The shipped templates, as the demonstration account set holds them, tell their codes, dates and
// numbers without any key for it: the receipt its item codes, bill number and date, 入库汇总表 its
// item codes, the stock ledger its dates and bill numbers.
TEST(FieldKind, TheShippedTemplatesTellTheirCodesDatesAndNumbers)
{
    using K = ColumnKind;
    const Template receipt = shippedTemplate(u"bill-1.grf"_s);
    EXPECT_EQ(columnKindsOf(receipt),
              (QList<K>{K::Code, K::Words, K::Words, K::Words, K::Number, K::Number, K::Number, K::Words}));
    QHash<QString, ColumnKind> headerKinds;
    for (const Item &item : receipt.band(BandKind::PageHeader)->items) {
        if (item.kind == ItemKind::Field)
            headerKinds.insert(item.field, itemKind(item, receipt));
    }
    EXPECT_EQ(headerKinds.value(u"fbillno"_s), K::Code);
    EXPECT_EQ(headerKinds.value(u"fdate"_s), K::Date);
    EXPECT_EQ(headerKinds.value(u"fsupplyidName"_s), K::Words);
    EXPECT_EQ(columnKindsOf(shippedTemplate(u"report-110.grf"_s)),
              (QList<K>{K::Code, K::Words, K::Words, K::Words, K::Number, K::Number, K::Number}));
    EXPECT_EQ(columnKindsOf(shippedTemplate(u"report-102.grf"_s)),
              (QList<K>{K::Words, K::Code, K::Words, K::Words, K::Words, K::Number, K::Number, K::Number}));
    const QList<K> ledger = columnKindsOf(shippedTemplate(u"report-74.grf"_s));
    ASSERT_EQ(ledger.size(), 18);
    EXPECT_EQ(ledger.mid(0, 9),
              (QList<K>{K::Words, K::Date, K::Words, K::Words, K::Code, K::Words, K::Words, K::Words, K::Number}));
}

} // namespace
