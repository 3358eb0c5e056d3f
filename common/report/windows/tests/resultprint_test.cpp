// Printing a result grid through a template: the columns that reach the fields, the widths, the
// header and footer texts, the records.

#include "common/report/windows/resultprint.h"
#include "common/report/windows/tests/resultfixture.h"

#include "common/print/pagination.h"
#include "common/print/renderer.h"
#include "common/print/tests/paintrecorder.h"

#include <QPainter>

#include <gtest/gtest.h>

using namespace Dovrak;
using namespace Dovrak::Report;
using namespace Dovrak::Report::Testing;
using namespace Qt::Literals::StringLiterals;

namespace {

Print::Item textItem(const QString &text)
{
    Print::Item item;
    item.text = text;
    return item;
}

// A template of `columns` detail columns of the given widths, fields f1 … fN of the given types (text
// unless listed), report header controls 1–5 reading "H1" … "H5" and footer controls "F1", "F2".
Print::Template handMade(const QList<double> &widths, const QList<int> &types = {})
{
    Print::Template t;
    t.title = u"模板标题"_s;
    Print::Band &header = t.ensureBand(Print::BandKind::ReportHeader);
    for (int k = 1; k <= 5; ++k)
        header.items.append(textItem(u"H"_s + QString::number(k)));
    Print::Band &footer = t.ensureBand(Print::BandKind::ReportFooter);
    footer.items.append(textItem(u"F1"_s));
    footer.items.append(textItem(u"制表人:"_s));
    for (qsizetype k = 0; k < widths.size(); ++k) {
        const QString field = u"f"_s + QString::number(k + 1);
        t.table.columns.append(detailColumn(field, field, widths.at(k)));
        t.fields.append(Print::FieldDef{field, types.value(k, 1)});
    }
    return t;
}

GridSnapshot snapshotOf(const Table &table, const QList<int> &widths, const QList<bool> &hidden)
{
    return GridSnapshot{&table, widths, hidden};
}

QString field(const Print::Report &report, int row, int k)
{
    return report.records().value(row, u"f"_s + QString::number(k)).toString();
}

TEST(ResultPrint, TheStandardWindowFeedsItsVisibleColumnsInOrder)
{
    const Table table = purchaseSummary();
    // Column 0 hidden as the window hides it; seven visible columns of 8,000 twips together.
    const GridSnapshot grid = snapshotOf(table, {600, 1200, 1200, 1200, 1200, 1000, 1000, 1200},
                                         {true, false, false, false, false, false, false, false});
    const Definition &member = *definition(u"frmResult1"_s);
    EXPECT_EQ(printedColumns(member, grid), (QList<int>{1, 2, 3, 4, 5, 6, 7}));

    Print::Report report;
    report.setTemplate(handMade({3, 3, 3, 3, 3, 2, 2}, {1, 1, 1, 1, 1, 3, 3}));
    initializeResultReport(report, member, purchaseRun(), grid, u"张三"_s, report.toBytes());
    fetchResultRecords(report, member, grid);

    // Detail columns of 19 units over 8,000 twips: ratio 0.002375; 1,200 twips print 2.85 wide.
    EXPECT_DOUBLE_EQ(report.detailColumnWidth(1), 2.85);
    EXPECT_DOUBLE_EQ(report.detailColumnWidth(6), 2.375);
    // Every row below the header, subtotal and total included; f1 holds grid column 1.
    ASSERT_EQ(report.records().count(), 4);
    EXPECT_EQ(field(report, 0, 1), u"华北建材"_s);
    EXPECT_EQ(field(report, 0, 2), u"001"_s);
    EXPECT_EQ(field(report, 2, 1), u"华北建材(小计)"_s);
    EXPECT_EQ(field(report, 3, 1), u"合计"_s);
    // An empty number cell of a numeric field arrives unset, to print empty as the grid shows it; an
    // empty text stays empty.
    EXPECT_FALSE(report.records().value(2, u"f6"_s).isValid());
    EXPECT_EQ(field(report, 2, 2), QString());
    // Header controls 2–5: their text, a blank and criteria texts 1–4; footer control 2 the user.
    EXPECT_EQ(report.controlText(Print::BandKind::ReportHeader, 1).value(), u"H1"_s);
    EXPECT_EQ(report.controlText(Print::BandKind::ReportHeader, 2).value(), u"H2 2024-03-01"_s);
    EXPECT_EQ(report.controlText(Print::BandKind::ReportHeader, 4).value(), u"H4  全部"_s);
    EXPECT_EQ(report.controlText(Print::BandKind::ReportHeader, 5).value(), u"H5 001--009"_s);
    EXPECT_EQ(report.controlText(Print::BandKind::ReportFooter, 2).value(), u"制表人: 张三"_s);
    EXPECT_EQ(report.title(), u"供应商采购汇总表"_s);
}

// A figure reaches its field as the grid shows it: a zero that its column's format leaves out ("#,###")
// arrives unset and prints empty, one that the format shows ("#,###0.00") arrives as the number.
TEST(ResultPrint, AFigureTheGridLeavesOutPrintsEmpty)
{
    Table table({textColumn({u"k"_s}), numberColumn({u"数量"_s}, u"#,###"_s), numberColumn({u"金额"_s}, u"#,###0.00"_s)});
    table.appendRow();
    table.setNumber(0, 1, 0);
    table.setNumber(0, 2, 0);
    table.appendRow();
    table.setNumber(1, 1, 1234);
    table.setNumber(1, 2, 0.5);
    // Below one: left out where it rounds to nothing, shown where it does not.
    table.appendRow();
    table.setNumber(2, 1, 0.4);
    table.setNumber(2, 2, 0.004);
    table.appendRow();
    table.setNumber(3, 1, 0.6);
    table.setNumber(3, 2, -0.75);
    ASSERT_EQ(table.displayText(0, 1), QString());
    ASSERT_EQ(table.displayText(0, 2), u"0.00"_s);
    ASSERT_EQ(table.displayText(2, 1), QString());
    ASSERT_EQ(table.displayText(3, 1), u"1"_s);
    const Definition &member = *definition(u"frmResult1"_s);
    Print::Report report;
    report.setTemplate(handMade({4, 4}, {3, 3}));
    fetchResultRecords(report, member, snapshotOf(table, {0, 1200, 1200}, {true, false, false}));
    ASSERT_EQ(report.records().count(), 4);
    EXPECT_FALSE(report.records().value(0, u"f1"_s).isValid());
    EXPECT_EQ(field(report, 0, 2), u"0"_s);
    EXPECT_EQ(field(report, 1, 1), u"1234"_s);
    EXPECT_EQ(field(report, 1, 2), u"0.5"_s);
    EXPECT_FALSE(report.records().value(2, u"f1"_s).isValid());
    EXPECT_EQ(field(report, 2, 2), u"0.004"_s);
    EXPECT_EQ(field(report, 3, 1), u"0.6"_s);
    EXPECT_EQ(field(report, 3, 2), u"-0.75"_s);
}

// A window's report takes the grid and scales its columns as every output starts, and fills its
// records in steps afterwards (off the window's thread in the preview and the print): told its
// progress, stopped when told so, with nothing left of a stopped fill; a renderer given the fill lays
// its pages out once the records are there.
TEST(ResultPrint, TheRecordsComeInStepsAfterTheGridIsTakenAndStopWhenTold)
{
    // 100,000 rows of four printed columns: read in two pieces at once, joined in order.
    Table table({textColumn({u"k"_s}), textColumn({u"名称"_s}), textColumn({u"规格"_s}), textColumn({u"单位"_s}),
                 numberColumn({u"数量"_s}, u"#,###"_s)});
    constexpr int Rows = 100000;
    for (int r = 0; r < Rows; ++r) {
        table.appendRow();
        table.setText(r, 1, u"水泥%1号"_s.arg(r));
        table.setText(r, 2, u"P.O 42.5"_s);
        table.setText(r, 3, u"吨"_s);
        table.setNumber(r, 4, r + 1);
    }
    const Definition &member = *definition(u"frmResult1"_s);
    Print::Template layout = handMade({4, 4, 4, 4}, {1, 1, 1, 3});
    layout.ensureBand(Print::BandKind::Detail).height = 6;
    Print::Report report;
    report.setTemplate(layout);
    int taken = 0;
    fetchRecordsFromGrid(report, member, [&] {
        ++taken;
        return std::make_shared<const GridSnapshot>(
            snapshotOf(table, {0, 1200, 1200, 1200, 1200}, {true, false, false, false, false}));
    });
    report.prepare();
    EXPECT_EQ(taken, 1);
    EXPECT_NEAR(report.detailColumnWidth(1), 4.0, 1e-5) << "the columns are scaled as the output starts";
    EXPECT_EQ(report.records().count(), 0) << "the records come in steps";

    int calls = 0;
    EXPECT_FALSE(report.fetchRecordsInSteps([&](qint64, qint64) { return ++calls < 2; }));
    EXPECT_EQ(report.records().count(), 0);
    qint64 lastDone = -1;
    EXPECT_TRUE(report.fetchRecordsInSteps([&](qint64 done, qint64 total) {
        EXPECT_EQ(total, Rows);
        lastDone = done;
        return true;
    }));
    EXPECT_EQ(lastDone, Rows);
    ASSERT_EQ(report.records().count(), Rows);
    for (int r : {0, Rows / 2 - 1, Rows / 2, Rows - 1}) {
        EXPECT_EQ(field(report, r, 1), u"水泥%1号"_s.arg(r));
        EXPECT_EQ(field(report, r, 4), QString::number(r + 1));
    }

    report.prepare();
    Print::Renderer renderer(report.layout(), report.records(),
                             [&](const Print::StepProgress &progress) { return report.fetchRecordsInSteps(progress); });
    EXPECT_FALSE(renderer.isPrepared());
    ASSERT_TRUE(renderer.prepare({}));
    EXPECT_TRUE(renderer.isPrepared());
    EXPECT_EQ(renderer.pageCount(), Print::paginate(report.layout(), Rows).size());
    EXPECT_GT(renderer.pageCount(), 1);
}

TEST(ResultPrint, RatioIsRoundedToEightDecimalsAndAZeroGridGivesZeroWidths)
{
    Table table({{{u"k"_s}}, {{u"a"_s}}, {{u"b"_s}}, {{u"c"_s}}});
    const Definition &member = *definition(u"frmResult1"_s);
    Print::Report report;
    // R = 10 over G = 3: 3.33333333.
    report.setTemplate(handMade({4, 3, 3}));
    fetchResultRecords(report, member, snapshotOf(table, {0, 1, 1, 1}, {true, false, false, false}));
    EXPECT_DOUBLE_EQ(report.detailColumnWidth(1), 3.33333333);
    EXPECT_DOUBLE_EQ(report.detailColumnWidth(3), 3.33333333);
    // A fourth detail column beyond the three visible grid columns keeps its width.
    report.setTemplate(handMade({2, 2, 2, 4}));
    fetchResultRecords(report, member, snapshotOf(table, {0, 1, 1, 1}, {true, false, false, false}));
    EXPECT_DOUBLE_EQ(report.detailColumnWidth(1), 3.33333333);
    EXPECT_DOUBLE_EQ(report.detailColumnWidth(4), 4);

    report.setTemplate(handMade({4, 3, 3}));
    fetchResultRecords(report, member, snapshotOf(table, {0, 0, 0, 0}, {true, false, false, false}));
    EXPECT_DOUBLE_EQ(report.detailColumnWidth(1), 0);
    EXPECT_DOUBLE_EQ(report.detailColumnWidth(3), 0);
}

// A figure prints as the window shows it, to the cent: one a hair below the half of its last decimal
// shown (1.004999999999995, which the window shows as 1.00, where its fifteen significant digits,
// 1.00500000000000, would print 1.01), and the words for a figure no cell holds, a row's
// (1,100,000,009,300) and a total's (1,100,000,729,645.065), as the window shows them.
TEST(ResultPrint, AFigurePrintsAsTheWindowShowsIt)
{
    Table table({textColumn({u"货品"_s}), numberColumn({u"金额"_s}, u"#,###0.00"_s)});
    const QList<std::pair<QString, double>> rows{
        {u"螺纹钢"_s, 1.004999999999995}, {u"钢板"_s, 1100000009300}, {u"合计"_s, 1100000729645.065}};
    for (const auto &[name, amount] : rows) {
        const int r = table.appendRow(name == u"合计"_s ? RowKind::Total : RowKind::Data);
        table.setText(r, 0, name);
        table.setNumber(r, 1, amount);
    }
    const QString words = u"数值超出范围：最大 999,999,999,999.99"_s;
    ASSERT_EQ(table.displayText(0, 1), u"1.00"_s);
    ASSERT_EQ(table.displayText(1, 1), words);
    ASSERT_EQ(table.displayText(2, 1), words);
    const Definition &member = *definition(u"frmResult1"_s);
    const GridSnapshot grid = snapshotOf(table, {1200, 2400}, {false, false});
    Print::Report report;
    initializeResultReport(report, member, purchaseRun(), grid, u"张三"_s, std::nullopt);
    fetchResultRecords(report, member, grid);
    Print::Testing::PaintRecorder device(report.layout().page.pageWidth(), report.layout().page.pageHeight());
    Print::Renderer renderer(report.layout(), report.records());
    QPainter painter(&device);
    renderer.paintPage(painter, 0, device.dotsPerMm());
    painter.end();
    EXPECT_EQ(device.find(u"1.00"_s).size(), 1);
    EXPECT_TRUE(device.find(u"1.01"_s).isEmpty());
    EXPECT_EQ(device.find(words).size(), 2);
}

TEST(ResultPrint, ATemplateShortOfControlsAndFieldsPrintsWhatItHas)
{
    const Table table = purchaseSummary();
    const GridSnapshot grid = snapshotOf(table, {600, 1200, 1200, 1200, 1200, 1000, 1000, 1200},
                                         {true, false, false, false, false, false, false, false});
    Print::Template small = handMade({5, 5});
    small.bands.clear();
    small.ensureBand(Print::BandKind::ReportHeader).items.append(textItem(u"only"_s));
    Print::Report report;
    report.setTemplate(small);
    const Definition &member = *definition(u"frmResult1"_s);
    initializeResultReport(report, member, purchaseRun(), grid, u"张三"_s, report.toBytes());
    fetchResultRecords(report, member, grid);
    EXPECT_EQ(report.controlText(Print::BandKind::ReportHeader, 1).value(), u"only"_s);
    ASSERT_EQ(report.records().count(), 4);
    EXPECT_EQ(field(report, 1, 2), u"002"_s);
    EXPECT_FALSE(report.records().value(1, u"f3"_s).isValid());
}

TEST(ResultPrint, TheIssueSummaryFeedsByPositionAndHidesItsGroupColumnByKind)
{
    // Ten columns; kind 200 leaves the department (2) hidden in the grid.
    QList<Column> columns;
    for (int c = 0; c < 10; ++c)
        columns.append(Column{{u"c"_s + QString::number(c)}, 1000});
    Table table(columns);
    int r = table.appendRow(RowKind::Data, {u"01.001"_s});
    for (int c = 0; c < 10; ++c)
        table.setText(r, c, u"v"_s + QString::number(c));
    table.clear(r, 2);
    QList<bool> hidden(10, false);
    hidden[0] = true;
    hidden[2] = true;
    const GridSnapshot grid = snapshotOf(table, {500, 1600, 2000, 1000, 1000, 1000, 1000, 800, 800, 800}, hidden);
    const Definition &member = *definition(u"frmResult5"_s);
    EXPECT_EQ(printedColumns(member, grid), (QList<int>{1, 2, 3, 4, 5, 6, 7, 8, 9}));

    Report::Run run;
    run.kind = 200;
    Print::Report report;
    report.setTemplate(handMade({2, 2, 2, 2, 2, 2, 2, 3, 3}));
    initializeResultReport(report, member, run, grid, QString(), report.toBytes());
    fetchResultRecords(report, member, grid);
    EXPECT_FALSE(report.layout().table.columns.at(1).visible);
    EXPECT_TRUE(report.layout().table.columns.at(0).visible);
    // Shown grid columns: 8,000 twips; 20 units: ratio 0.0025; the hidden column 2 still gets its share.
    EXPECT_DOUBLE_EQ(report.detailColumnWidth(1), 4);
    EXPECT_DOUBLE_EQ(report.detailColumnWidth(2), 5);
    EXPECT_EQ(field(report, 0, 1), u"v1"_s);
    EXPECT_EQ(field(report, 0, 2), QString());
    EXPECT_EQ(field(report, 0, 3), u"v3"_s);
    EXPECT_EQ(report.title(), u"领料汇总表"_s);

    run.kind = 201;
    report.setTemplate(handMade({2, 2, 2, 2, 2, 2, 2, 3, 3}));
    initializeResultReport(report, member, run, grid, QString(), report.toBytes());
    EXPECT_FALSE(report.layout().table.columns.at(0).visible);
    EXPECT_TRUE(report.layout().table.columns.at(1).visible);

    run.kind = 202;
    report.setTemplate(handMade({2, 2, 2, 2, 2, 2, 2, 3, 3}));
    initializeResultReport(report, member, run, grid, QString(), report.toBytes());
    for (const Print::Column &column : report.layout().table.columns)
        EXPECT_TRUE(column.visible);
}

TEST(ResultPrint, TheReceiveIssueStockSummaryPrintsItsListedColumnsOfShownRows)
{
    QList<Column> columns;
    for (int c = 0; c < 25; ++c)
        columns.append(Column{{u"c"_s + QString::number(c)}, 1000});
    Table table(columns, 2);
    for (int n = 0; n < 3; ++n) {
        const int r = table.appendRow(n == 1 ? RowKind::Subtotal : RowKind::Data);
        for (int c = 0; c < 25; ++c)
            table.setText(r, c, QString::number(n) + u":"_s + QString::number(c));
    }
    table.row(1).hidden = true; // 只显示明细
    QList<bool> hidden(25, false);
    for (int c : {0, 1, 5, 6, 22, 23, 24})
        hidden[c] = true;
    QList<int> widths(25, 500);
    const GridSnapshot grid = snapshotOf(table, widths, hidden);
    const Definition &member = *definition(u"ItemInOutDateResult"_s);

    Report::Run run;
    run.kind = 68;
    run.criteriaTexts[0] = u" 全部"_s;
    run.criteriaTexts[1] = u"日期：2024-01-01至2024-03-31"_s;
    Print::Report report;
    report.setTemplate(handMade(QList<double>(17, 1.0)));
    initializeResultReport(report, member, run, grid, u"李四"_s, report.toBytes());
    fetchResultRecords(report, member, grid);

    EXPECT_EQ(report.controlText(Print::BandKind::ReportHeader, 2).value(), u"H2  全部"_s);
    EXPECT_EQ(report.controlText(Print::BandKind::ReportHeader, 3).value(), u"日期：2024-01-01至2024-03-31"_s);
    EXPECT_EQ(report.controlText(Print::BandKind::ReportHeader, 4).value(), u"H4"_s);
    // Not by warehouse: detail column 1 is not printed, f1 still gets the (hidden) warehouse text.
    EXPECT_FALSE(report.layout().table.columns.at(0).visible);
    ASSERT_EQ(report.records().count(), 2);
    EXPECT_EQ(field(report, 0, 1), u"0:1"_s);
    EXPECT_EQ(field(report, 0, 5), u"0:7"_s);
    EXPECT_EQ(field(report, 1, 17), u"2:19"_s);
    EXPECT_EQ(report.title(), u"收发存汇总表"_s);
}

TEST(ResultPrint, AKindWithoutTemplatePrintsTheDefaultLayoutOfItsVisibleColumns)
{
    const Table table = purchaseSummary();
    const GridSnapshot grid = snapshotOf(table, {600, 1200, 1200, 1200, 1200, 1000, 1000, 1200},
                                         {true, false, false, false, true, false, false, false});
    Print::Report report;
    initializeResultReport(report, *definition(u"frmResult1"_s), purchaseRun(), grid, u"张三"_s, std::nullopt);
    QStringList titles;
    for (const Print::Column &column : report.layout().table.columns)
        titles.append(column.title);
    EXPECT_EQ(titles, (QStringList{u"供应商"_s, u"货品代码"_s, u"货品名称"_s, u"数量"_s, u"单价"_s, u"金额"_s}));
    EXPECT_EQ(report.title(), u"供应商采购汇总表"_s);
    // Bytes that are not a template: the reason is shown and the default layout prints.
    Print::Report broken;
    initializeResultReport(broken, *definition(u"frmResult1"_s), purchaseRun(), grid, u"张三"_s, QByteArray("not a template"));
    EXPECT_EQ(broken.layout().table.columns.size(), 6);
    EXPECT_FALSE(Dovrak::Testing::messages().messages().isEmpty());
}

// The receive–issue–stock summary as its window holds it: 20 columns, 0, 5 and 6 hidden; a warehouse,
// code, name, model and unit, then twelve amounts in columns of 800 twips beside text columns of 2,400;
// a row of a warehouse whose name is long and the total of large amounts.
Table stockSummaryGrid()
{
    const auto right = Qt::AlignRight | Qt::AlignVCenter;
    QList<Column> columns;
    for (int c = 0; c < 8; ++c)
        columns.append(Column{{u"c"_s + QString::number(c)}, c >= 1 && c <= 4 ? 2400 : 600});
    for (int c = 8; c < 20; ++c)
        columns.append(Column{{u"c"_s + QString::number(c)}, 800, u"#,###0.00"_s, right, false, PrintType::Number});
    Table table(columns);
    int r = table.appendRow();
    for (const auto &[c, text] :
         {std::pair{1, u"滨江花园工程"_s}, {2, u"0101"_s}, {3, u"螺纹钢"_s}, {4, u"HRB400 Φ12"_s}, {7, u"吨"_s}})
        table.setText(r, c, text);
    for (int c = 8; c < 20; ++c)
        table.setNumber(r, c, 1250.5);
    r = table.appendRow(RowKind::Total);
    table.setText(r, 1, u"合计"_s);
    for (int c = 8; c < 20; ++c)
        table.setNumber(r, c, c % 2 == 0 ? 830555.2 : 817440);
    return table;
}

// The summary's shipped layout: 17 detail columns over the 277 mm of a landscape page, in 8 points.
Print::Template stockSummaryTemplate()
{
    const QList<double> widths{17.728, 19.944, 24.376, 17.728, 11.08,  15.512, 13.296, 17.728, 15.512,
                               13.296, 17.728, 15.512, 13.296, 17.728, 15.512, 13.296, 17.728};
    Print::Template t = handMade(widths);
    t.page.orientation = Print::Orientation::Landscape;
    t.page.marginLeft = t.page.marginRight = 10;
    t.table.contentFont.pointSize = t.table.titleFont.pointSize = 8;
    for (qsizetype k = 5; k < t.table.columns.size(); ++k) {
        t.table.columns[k].align = Print::HAlign::Right;
        t.table.columns[k].format = u"#,###0.00"_s;
    }
    t.bands.append({Print::BandKind::ColumnHeader, 7, {}});
    t.bands.append({Print::BandKind::Detail, 6, {}});
    return t;
}

TEST(ResultPrint, TheReceiveIssueStockSummaryUsesThePageAndCutsNoFigureByWarehouseOrNot)
{
    const Table table = stockSummaryGrid();
    QList<int> widths;
    QList<bool> hidden;
    for (int c = 0; c < table.columnCount(); ++c) {
        widths.append(table.column(c).width);
        hidden.append(c == 0 || c == 5 || c == 6);
    }
    const GridSnapshot grid = snapshotOf(table, widths, hidden);
    const Definition &member = *definition(u"ItemInOutDateResult"_s);
    for (const bool byWarehouse : {true, false}) {
        Report::Run run;
        run.kind = 68;
        run.byWarehouse = byWarehouse;
        Print::Report report;
        report.setTemplate(stockSummaryTemplate());
        initializeResultReport(report, member, run, grid, u"李四"_s, report.toBytes());
        fetchResultRecords(report, member, grid);

        Print::Testing::PaintRecorder page(297, 210);
        Print::Renderer renderer(report.layout(), report.records());
        renderer.setPdfFonts(true);
        {
            QPainter painter(&page);
            renderer.paintPage(painter, 0, page.dotsPerMm());
        }
        // The last amount ends a cell margin (0.6 mm) short of the printable width's right edge.
        EXPECT_NEAR(page.rightmost() / page.dotsPerMm() + 0.6, 10 + 277, 0.2) << "by warehouse " << byWarehouse;
        for (const Print::Testing::PaintedText &text : page.texts())
            EXPECT_TRUE(text.whole()) << text.text.toStdString() << " is cut, by warehouse " << byWarehouse;
        // The page has room for every text whole.
        for (const Print::Testing::PaintedText &run : page.runs())
            EXPECT_FALSE(run.text.contains(u'…')) << run.text.toStdString() << ", by warehouse " << byWarehouse;
        EXPECT_EQ(page.find(u"830,555.20"_s).size(), 6);
        EXPECT_EQ(page.find(u"817,440.00"_s).size(), 6);
        EXPECT_EQ(page.find(u"HRB400 Φ12"_s).size(), 1);
        EXPECT_EQ(page.find(u"滨江花园工程"_s).size(), byWarehouse ? 1 : 0);
    }
}

} // namespace
