#include "common/print/defaulttemplates.h"
#include "common/print/itemcontent.h"
#include "common/print/pagination.h"
#include "common/print/summary.h"
#include "common/print/valueformat.h"

#include "common/db/numbers.h"

#include <bit>
#include <cmath>
#include <random>

#include <gtest/gtest.h>

using namespace Dovrak;
using namespace Dovrak::Print;
using namespace Qt::StringLiterals;

namespace {

// A page with 100 mm of room: header 10, column header 10, footer 10, rows 10 → 7 rows a page.
Template tenMillimetreRows()
{
    Template t;
    t.page = PageSetup{QStringLiteral("Custom"), 100, 120, Orientation::Portrait, 0, 10, 0, 10};
    Column code;
    code.field = QStringLiteral("f1");
    code.width = 50;
    t.table.columns = {code};
    t.bands = {Band{BandKind::PageHeader, 10, {}}, Band{BandKind::ColumnHeader, 10, {}}, Band{BandKind::Detail, 10, {}},
               Band{BandKind::PageFooter, 10, {}}};
    return t;
}

int recordsOn(const QList<PagePlan> &pages)
{
    int total = 0;
    for (const PagePlan &p : pages)
        total += p.recordCount;
    return total;
}

TEST(Pagination, SplitsRecordsOverPages)
{
    Template t = tenMillimetreRows();
    const QList<PagePlan> pages = paginate(t, 15);
    ASSERT_EQ(pages.size(), 3);
    EXPECT_EQ(pages[0].recordCount, 7);
    EXPECT_EQ(pages[1].firstRecord, 7);
    EXPECT_EQ(pages[2].recordCount, 1);
    EXPECT_TRUE(pages[0].reportHeader);
    EXPECT_FALSE(pages[1].reportHeader);
}

TEST(Pagination, TotalRowAndReportFooterMoveOnWhenFull)
{
    Template t = tenMillimetreRows();
    t.table.totalRow = true;
    t.ensureBand(BandKind::ReportFooter).height = 25;
    QList<PagePlan> pages = paginate(t, 7); // the page is full: the total row needs a page of its own
    ASSERT_EQ(pages.size(), 2);
    EXPECT_TRUE(pages[1].totalRow);
    EXPECT_TRUE(pages[1].columnHeader);
    EXPECT_TRUE(pages[1].reportFooter);

    pages = paginate(t, 5); // total fits, the 25 mm footer does not: the total row goes over with it
    ASSERT_EQ(pages.size(), 2);
    EXPECT_FALSE(pages[0].totalRow);
    EXPECT_EQ(pages[0].recordCount, 5);
    EXPECT_TRUE(pages[1].totalRow);
    EXPECT_TRUE(pages[1].columnHeader);
    EXPECT_TRUE(pages[1].reportFooter);
}

struct FooterCase
{
    const char *name;
    int records;
    bool totalRow;
    double footerHeight;
    int pages;
    int recordsOnLastPage;
};

// Seven 10 mm rows a page; a report footer that does not fit after the last row takes that row (the
// total row, or else the last record) over to the next page with it.
const FooterCase FooterCases[] = {
    {"the footer fits after the rows", 3, false, 25, 1, 3},
    {"a full page gives its last record to the footer's page", 7, false, 25, 2, 1},
    {"rows that leave the footer too little room", 5, false, 25, 2, 1},
    {"the total row goes over with the footer", 5, true, 25, 2, 0},
    {"a full page and the total row", 7, true, 25, 2, 0},
    {"the last of several pages", 16, false, 25, 3, 2},
    {"a single record after a full page keeps the footer", 8, false, 25, 2, 1},
    {"no records", 0, false, 25, 1, 0},
    // A footer that cannot share a page with a row still prints, on a page of its own.
    {"a footer too high to go with a row", 8, false, 65, 3, 0},
};

TEST(Pagination, NoPageHoldsTheReportFooterAloneWhereARowCanGoWithIt)
{
    for (const FooterCase &c : FooterCases) {
        SCOPED_TRACE(c.name);
        Template t = tenMillimetreRows();
        t.table.totalRow = c.totalRow;
        t.ensureBand(BandKind::ReportFooter).height = c.footerHeight;
        const QList<PagePlan> pages = paginate(t, c.records);
        ASSERT_EQ(pages.size(), c.pages);
        const PagePlan &last = pages.last();
        EXPECT_TRUE(last.reportFooter);
        EXPECT_EQ(last.recordCount, c.recordsOnLastPage);
        EXPECT_EQ(last.totalRow, c.totalRow);
        // Every record once, in order, and nothing below a page's footer.
        int next = 0;
        for (const PagePlan &page : pages) {
            EXPECT_EQ(page.firstRecord, next);
            next += page.recordCount;
            EXPECT_EQ(page.reportFooter, &page == &last);
            // The page header and footer, the titles, the rows and the report footer.
            const double used = 20 + (page.columnHeader ? 10 : 0) + 10 * (page.recordCount + (page.totalRow ? 1 : 0))
                + (page.reportFooter ? c.footerHeight : 0);
            EXPECT_LE(used, 100) << "page " << &page - pages.data() + 1;
        }
        EXPECT_EQ(next, c.records);
    }
}

TEST(Pagination, EdgeCasesEndAndKeepEveryRecord)
{
    Template t = tenMillimetreRows();
    EXPECT_EQ(paginate(t, 0).size(), 1); // no records: one page with its headers
    EXPECT_TRUE(paginate(t, 0)[0].columnHeader);

    t.band(BandKind::Detail)->height = 500; // higher than any page: one row a page
    EXPECT_EQ(paginate(t, 3).size(), 3);
    EXPECT_EQ(recordsOn(paginate(t, 3)), 3);

    t.band(BandKind::Detail)->height = 0; // rows without height all go on the first page
    EXPECT_EQ(paginate(t, 50).size(), 1);

    t = tenMillimetreRows();
    t.ensureBand(BandKind::ReportHeader).height = 95; // no row fits beside the report header
    const QList<PagePlan> pages = paginate(t, 3);
    EXPECT_EQ(pages[0].recordCount, 0);
    EXPECT_EQ(recordsOn(pages), 3);
}

TEST(Summary, FunctionsOverARange)
{
    RecordSet records({{QStringLiteral("fqty"), 3}});
    for (const QVariant &v :
         {QVariant(2.0), QVariant(QStringLiteral("1,000.5")), QVariant(), QVariant(QStringLiteral("x")), QVariant(-4)})
        records.addRow({v});
    EXPECT_DOUBLE_EQ(summarize(records, 0, SummaryFunction::Sum, 0, 5).toDouble(), 998.5);
    EXPECT_EQ(summarize(records, 0, SummaryFunction::Count, 0, 5).toInt(), 4);
    EXPECT_DOUBLE_EQ(summarize(records, 0, SummaryFunction::Avg, 0, 5).toDouble(), 998.5 / 3);
    EXPECT_DOUBLE_EQ(summarize(records, 0, SummaryFunction::Min, 0, 5).toDouble(), -4);
    EXPECT_DOUBLE_EQ(summarize(records, 0, SummaryFunction::Max, 1, 2).toDouble(), 1000.5);
    EXPECT_DOUBLE_EQ(summarize(records, 0, SummaryFunction::Sum, 2, 2).toDouble(), 0);
    EXPECT_FALSE(summarize(records, 0, SummaryFunction::Max, 2, 2).isValid());
}

struct Formatting
{
    const char *name;
    QVariant value;
    QString format;
    QString expected;
};

class ValueFormat : public ::testing::TestWithParam<Formatting>
{ };

TEST_P(ValueFormat, PrintsAsExpected)
{
    EXPECT_EQ(formatValue(GetParam().value, GetParam().format), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Values, ValueFormat,
    ::testing::Values(
        Formatting{"AmountWithTwoDecimals", 1234.5, QStringLiteral("#,###0.00"), QStringLiteral("1,234.50")},
        Formatting{"NumberHeldAsText", QStringLiteral("1234.5"), QStringLiteral("#,###0.##"), QStringLiteral("1,234.5")},
        Formatting{"NegativeNumberHeldAsText", QStringLiteral("-0.125"), QStringLiteral("#,###0.00"), QStringLiteral("-0.13")},
        Formatting{"NegativeZeroHeldAsText", QStringLiteral("-0"), QStringLiteral("#,###0.00"), QStringLiteral("0.00")},
        Formatting{"GroupedNumberHeldAsText", QStringLiteral(" 1,234.5 "), QStringLiteral("#,###0.00"),
                   QStringLiteral("1,234.50")},
        Formatting{"ExponentHeldAsText", QStringLiteral("1.5e+11"), QStringLiteral("#,###"), QStringLiteral("150,000,000,000")},
        // A figure no cell holds at the pattern's decimals prints as the words the window shows for it,
        // as a number or as the text a grid hands over: past the bound of stored numbers, or of more
        // significant digits than a double holds (fifteen).
        Formatting{"AtTheBound", 999999999999.99, QStringLiteral("#,###0.00"), QStringLiteral("999,999,999,999.99")},
        Formatting{"PastTheBound", 1100000829415.4, QStringLiteral("#,###0.00"),
                   QStringLiteral("数值超出范围：最大 999,999,999,999.99")},
        Formatting{"PastTheBoundHeldAsText", QStringLiteral("1100000729645.065"), QStringLiteral("#,###0.00"),
                   QStringLiteral("数值超出范围：最大 999,999,999,999.99")},
        Formatting{"ExponentPastTheBound", QStringLiteral("1.5e+15"), QStringLiteral("#,###"),
                   QStringLiteral("数值超出范围：最大 999,999,999,999")},
        Formatting{"BelowTheBound", -1.2e12, QStringLiteral("#,###"), QStringLiteral("数值超出范围：最小 -999,999,999,999")},
        Formatting{"MoreDigitsThanADoubleHolds", QStringLiteral("100000000001.2345"), QStringLiteral("#,###0.####"),
                   QStringLiteral("数值超出范围：最大 99,999,999,999.9999")},
        Formatting{"FifteenDigits", QStringLiteral("100000000001.2345"), QStringLiteral("#,###0.###"),
                   QStringLiteral("100,000,000,001.235")},
        Formatting{"NumberAndWordsHeldAsText", QStringLiteral("12.5kg"), QStringLiteral("#,###0.00"), QStringLiteral("12.5kg")},
        Formatting{"TextUnderANumberFormat", QStringLiteral("期初"), QStringLiteral("#,###0.00"), QStringLiteral("期初")},
        Formatting{"UnformattedDoubleShortest", 0.1 + 0.2, QString(), QStringLiteral("0.3")},
        Formatting{"TinyNegativeIsZero", -1e-12, QString(), QStringLiteral("0")},
        Formatting{"MidnightIsADate", QDate(2026, 5, 4).startOfDay(), QString(), QStringLiteral("2026-05-04")},
        Formatting{"DateTime", QDateTime(QDate(2026, 5, 4), QTime(8, 5)), QString(), QStringLiteral("2026-05-04 08:05:00")},
        Formatting{"ChineseDatePattern", QStringLiteral("2026-05-04"), QStringLiteral("yyyy年M月d日"),
                   QStringLiteral("2026年5月4日")},
        Formatting{"BlankDateIsNoDate", QDate(1900, 1, 1), QString(), QString()},
        Formatting{"BlankDateTimeIsNoDate", QDate(1900, 1, 1).startOfDay(), QStringLiteral("yyyy-MM-dd"), QString()},
        Formatting{"StoredBlankDateUnderADatePatternIsNoDate", QStringLiteral("1900-01-01"), QStringLiteral("yyyy年M月d日"),
                   QString()},
        Formatting{"StoredBlankDateWithATimeIsNoDate", QStringLiteral("1900-01-01 00:00:00"), QStringLiteral("yyyy-MM-dd"),
                   QString()},
        Formatting{"TheDayAfterTheBlankDatePrints", QDate(1900, 1, 2), QString(), QStringLiteral("1900-01-02")},
        Formatting{"TruthValue", true, QString(), QStringLiteral("是")},
        Formatting{"EmptyValue", QVariant(), QStringLiteral("#,###0.00"), QString()}),
    [](const ::testing::TestParamInfo<Formatting> &info) { return std::string(info.param.name); });

namespace {

// Texts a number column may hold: the figures the grids hand over, plain decimals of any length, and
// the same with commas, blanks, signs, exponents, stray points and letters.
QStringList seededFigureTexts(int count)
{
    std::mt19937_64 random(20261216);
    const auto below = [&random](std::uint64_t bound) { return int(random() % bound); };
    const QString oddOnes[] = {u","_s,   u" "_s, u"+"_s,      u"-"_s,      u"."_s,   u"e"_s,   u"e-7"_s,
                               u"E+3"_s, u"x"_s, u"\u00a0"_s, u"\uff11"_s, u"inf"_s, u"nan"_s, u"\t"_s};
    QStringList texts = {QString(), u"-"_s, u"."_s, u"-."_s, u"0"_s, u"-0"_s, u"00012.500"_s, u"1."_s, u".5"_s, u"1.2.3"_s};
    while (texts.size() < count) {
        QString text;
        switch (below(3)) {
        case 0:
            text = fifteenDigitText(std::ldexp(double(random() >> 11), below(100) - 70) * (below(2) ? 1 : -1));
            break;
        case 1:
            text = fifteenDigitText(double(below(100000000)) / std::pow(10.0, below(9)));
            break;
        default:
            text = below(2) ? u"-"_s : QString();
            for (int k = below(25); k >= 0; --k)
                text += QChar(u'0' + below(10));
            if (below(2)) {
                text += u'.';
                for (int k = below(25); k >= 0; --k)
                    text += QChar(u'0' + below(10));
            }
            break;
        }
        // Now and then something a plain decimal does not have.
        if (below(4) == 0)
            text.insert(below(int(text.size()) + 1), oddOnes[below(std::size(oddOnes))]);
        texts.append(text);
    }
    return texts;
}

} // namespace

// A text under a number pattern is read as before: its commas and the blanks around it left out, and
// what remains read by QString::toDouble; the quick reading of plain decimals reads each the same.
TEST(FigureOfText, ReadsEveryTextAsQtReadsItWithoutCommas)
{
    QStringList wrong;
    for (const QString &text : seededFigureTexts(300000)) {
        bool ok = false;
        const double qt = QString(text).remove(u',').trimmed().toDouble(&ok);
        const std::optional<double> read = figureOfText(text);
        const bool same = read.has_value() == ok && (!ok || std::bit_cast<quint64>(*read) == std::bit_cast<quint64>(qt));
        if (!same)
            wrong.append(text + u" -> "_s + (read ? QString::number(*read, 'g', 17) : u"none"_s));
    }
    EXPECT_TRUE(wrong.isEmpty()) << wrong.size() << " differ, first: " << wrong.mid(0, 20).join(u'\n').toStdString();
}

TEST(ItemContent, KindsPrintTheirValues)
{
    Template t;
    t.title = QStringLiteral("采购入库单");
    t.setParameter(QStringLiteral("公司"), QStringLiteral("华信"));
    RecordSet records({{QStringLiteral("fqty"), 3}, {QStringLiteral("fbillno"), 1}});
    records.addRow({2.0, QStringLiteral("B1")});
    records.addRow({3.0, QStringLiteral("B1")});
    records.addRow({5.0, QStringLiteral("B1")});
    ItemContext c{&t, &records, 1, 1, 2, 2, 3, QDate(2026, 12, 13), {}};

    auto content = [&](ItemKind kind, const QString &text, const QString &name = {}) {
        Item item;
        item.kind = kind;
        item.text = text;
        item.field = name;
        item.parameter = name;
        return itemContent(item, c);
    };
    EXPECT_EQ(content(ItemKind::Parameter, {}, TitleParameter), QStringLiteral("采购入库单"));
    EXPECT_EQ(content(ItemKind::Parameter, QStringLiteral("单位: "), QStringLiteral("公司")), QStringLiteral("单位: 华信"));
    EXPECT_EQ(content(ItemKind::Field, QStringLiteral("No."), QStringLiteral("FBILLNO")), QStringLiteral("No.B1"));
    EXPECT_EQ(content(ItemKind::PageNumber, QStringLiteral("第 {page} 页 共 {pages} 页")), QStringLiteral("第 2 页 共 3 页"));
    EXPECT_EQ(content(ItemKind::PageNumber, QStringLiteral("页 ")), QStringLiteral("页 2"));
    EXPECT_EQ(content(ItemKind::PageCount, QString()), QStringLiteral("3"));
    EXPECT_EQ(content(ItemKind::PrintDate, QStringLiteral("日期:")), QStringLiteral("日期:2026-12-13"));
    EXPECT_EQ(content(ItemKind::Line, QStringLiteral("x")), QString());

    Item sum;
    sum.kind = ItemKind::Summary;
    sum.field = QStringLiteral("fqty");
    sum.scope = SummaryScope::Page;
    EXPECT_EQ(itemContent(sum, c), QStringLiteral("8"));
    sum.scope = SummaryScope::Report;
    EXPECT_EQ(itemContent(sum, c), QStringLiteral("10"));
}

} // namespace
