// The detail table as it prints: its columns fitted to the paper, painted on a recording device so
// that each text is checked against the cell it is drawn in.

#include "common/print/fontresolver.h"
#include "common/print/itempainter.h"
#include "common/print/recordfeed.h"
#include "common/print/renderer.h"
#include "common/print/tests/paintrecorder.h"

#include <QDate>
#include <QImage>
#include <QLineF>
#include <QPainter>

#include <gtest/gtest.h>

#include <algorithm>
#include <thread>
#include <tuple>

using namespace Dovrak::Print;
using namespace Dovrak::Print::Testing;
using namespace Qt::Literals::StringLiterals;

namespace {

constexpr int Dpi = 300;

// A landscape A4 template with 10 mm margins (277 mm inside) whose table holds `columns`; fields f1 … fN.
Template landscapeTable(const QList<Column> &columns, double pointSize = 8)
{
    Template t;
    t.page.orientation = Orientation::Landscape;
    t.page.marginLeft = t.page.marginRight = 10;
    t.table.columns = columns;
    t.table.contentFont.pointSize = pointSize;
    t.table.titleFont.pointSize = pointSize;
    t.bands = {Band{BandKind::ColumnHeader, 7, {}}, Band{BandKind::Detail, 6, {}}};
    for (const Column &column : columns)
        t.fields.append(FieldDef{column.field, 1});
    return t;
}

// Paints the first page of the template over `rows` (the fields' texts) on a recorder.
void paintFirstPage(const Template &t, const QList<QStringList> &rows, PaintRecorder &device)
{
    RecordSet records(t.fields);
    for (const QStringList &row : rows)
        appendGridRecord(records, row);
    Renderer renderer(t, records);
    renderer.setPdfFonts(true);
    QPainter painter(&device);
    renderer.paintPage(painter, 0, device.dotsPerMm());
}

// The table's right edge (mm from the paper's left edge) as its last, right-aligned column shows it:
// its text ends a cell margin (0.6 mm) short of it.
double tableRight(const PaintRecorder &device)
{
    return device.rightmost() / device.dotsPerMm() + 0.6;
}

void expectEveryTextWhole(const PaintRecorder &device)
{
    ASSERT_FALSE(device.texts().isEmpty());
    for (const PaintedText &text : device.texts()) {
        EXPECT_TRUE(text.whole()) << text.text.toStdString() << " runs " << text.left << "–" << text.right << " in a cell cut at "
                                  << text.clip.left() << "–" << text.clip.right();
        EXPECT_FALSE(text.text.contains(u'…')) << text.text.toStdString();
    }
}

TEST(TableFit, AReportTableSpansThePrintableWidthAndPrintsEveryTextWhole)
{
    // The receive–issue summary as its template leaves it once the warehouse column is left out: four
    // narrow text columns and two amounts, 150 mm of the 277 the landscape page has inside.
    Template t = landscapeTable({Column{u"f1"_s, u"仓库"_s, 12}, Column{u"f2"_s, u"货品名称"_s, 14},
                                 Column{u"f3"_s, u"规格型号"_s, 10}, Column{u"f4"_s, u"计量单位"_s, 14},
                                 Column{u"f5"_s, u"期初金额"_s, 14, HAlign::Right, u"#,###0.00"_s},
                                 Column{u"f6"_s, u"结存金额"_s, 86, HAlign::Right, u"#,###0.00"_s}});
    t.table.fitToPage = true;
    PaintRecorder page(297, 210, Dpi);
    paintFirstPage(t,
                   {{u"滨江花园工程"_s, u"螺纹钢"_s, u"HRB400 Φ12"_s, u"吨"_s, u"1250.5"_s, u"2500"_s},
                    {u"合计"_s, QString(), QString(), QString(), u"830555.2"_s, u"817440"_s}},
                   page);
    EXPECT_NEAR(tableRight(page), 10 + 277, 0.2);
    expectEveryTextWhole(page);
    EXPECT_EQ(page.find(u"830,555.20"_s).size(), 1);
    EXPECT_EQ(page.find(u"滨江花园工程"_s).size(), 1);
    EXPECT_EQ(page.find(u"HRB400 Φ12"_s).size(), 1);
}

TEST(TableFit, FiguresSetTheirTitlesOverTwoLinesBeforeATextIsCut)
{
    // A stock summary's warehouse and item name, and sixteen columns of small quantities under titles
    // of six characters, at 8 pt (a character 2.79 mm, a line 3.28 mm high): with their 1.4 mm of
    // margins the titles need 18.16 mm each on one line, the texts 23.75 and 26.55 mm, 340.9 mm in all
    // for the 277 inside the page. Over the two lines the 7 mm header holds, a title needs three
    // characters a line at 7 pt, 8.8 mm: the figures give up the 63.9 mm, 3.99 mm each, and keep
    // 14.17 mm, 12.97 inside their margins. There a title is too wide for one line even at 7 pt
    // (14.73 mm) and takes two at 8 pt, four characters and two.
    QList<Column> columns{Column{u"f1"_s, u"仓库"_s, 20}, Column{u"f2"_s, u"材料名称"_s, 20}};
    QStringList row{u"滨江花园工地仓库"_s, u"蒸压加气混凝土砌块"_s};
    for (int c = 3; c <= 18; ++c) {
        columns.append(Column{u"f"_s + QString::number(c), u"期初结存数量"_s, 15, HAlign::Right, u"#,###0.##"_s});
        row.append(QString::number(c));
    }
    Template t = landscapeTable(columns);
    t.table.fitToPage = true;
    PaintRecorder page(297, 210, Dpi);
    paintFirstPage(t, {row}, page);
    EXPECT_NEAR(tableRight(page), 10 + 277, 0.2);
    expectEveryTextWhole(page);
    EXPECT_EQ(page.find(u"滨江花园工地仓库"_s).size(), 1);
    EXPECT_EQ(page.find(u"蒸压加气混凝土砌块"_s).size(), 1);
    const QList<PaintedText> firstLines = page.find(u"期初结存"_s);
    EXPECT_EQ(firstLines.size(), 16);
    EXPECT_EQ(page.find(u"数量"_s).size(), 16);
    for (const PaintedText &line : firstLines)
        EXPECT_EQ(line.points, 8);
}

TEST(TableFit, ATableOfItsOwnWidthWidensAFigureAndLetsTheTextsGiveWay)
{
    // A bill's line table keeps its 60 mm; the amount column of 8 mm cannot hold 830,555.20.
    Template t = landscapeTable(
        {Column{u"f1"_s, u"货品名称"_s, 52}, Column{u"f2"_s, u"金额"_s, 8, HAlign::Right, u"#,###0.00"_s}});
    PaintRecorder page(297, 210, Dpi);
    paintFirstPage(t, {{u"螺纹钢"_s, u"830555.2"_s}}, page);
    EXPECT_NEAR(tableRight(page), 10 + 60, 0.2);
    expectEveryTextWhole(page);
    EXPECT_EQ(page.find(u"830,555.20"_s).size(), 1);
}

TEST(TableFit, FiguresTooWideForThePageSetTheTableSmallerRatherThanBeCut)
{
    QList<Column> columns;
    QStringList row;
    for (int c = 1; c <= 24; ++c) {
        columns.append(Column{u"f"_s + QString::number(c), u"金额"_s, 10, HAlign::Right, u"#,###0.00"_s});
        row.append(QString::number(123456789.25 + c, 'f', 2));
    }
    Template t = landscapeTable(columns, 10);
    t.table.fitToPage = true;
    PaintRecorder page(297, 210, Dpi);
    paintFirstPage(t, {row}, page);
    EXPECT_LE(tableRight(page), 10 + 277 + 0.2);
    const QList<PaintedText> last = page.find(u"123,456,813.25"_s);
    ASSERT_EQ(last.size(), 1);
    EXPECT_LT(last.first().points, 10) << "the type is set smaller";
    expectEveryTextWhole(page);
}

TEST(TableFit, ATextTooLongForAFullPageEndsInAnEllipsisWithinItsCell)
{
    Template t = landscapeTable({Column{u"f1"_s, u"摘要"_s, 100}, Column{u"f2"_s, u"备注"_s, 177}});
    t.table.fitToPage = true;
    PaintRecorder page(297, 210, Dpi);
    // 400 characters: some 990 mm at 7 pt, where the row holds two lines of about 265 mm.
    const QString remark = QString(u"很长的备注"_s).repeated(80);
    paintFirstPage(t, {{u"领料"_s, remark}}, page);
    EXPECT_TRUE(page.find(remark).isEmpty());
    bool elided = false;
    for (const PaintedText &text : page.texts()) {
        EXPECT_TRUE(text.whole()) << text.text.toStdString();
        elided = elided || text.text.endsWith(u'…');
    }
    EXPECT_TRUE(elided);
}

// Each column finds its field once, whatever the order of the fields and the case of the names: the
// row's texts are the column's own, formatted by its format, a column of no field empty, and the total
// row sums its summed column and shows the caption in the first column that prints.
TEST(RowTexts, EachColumnTakesItsOwnFieldAndFormat)
{
    Table table;
    table.columns = {Column{u"FQTY"_s, u"数量"_s, 20, HAlign::Right, u"#,###0.00"_s, true, true},
                     Column{u"fdate"_s, u"日期"_s, 20, HAlign::Left, u"yyyy年MM月dd日"_s},
                     Column{u"missing"_s, u"无此字段"_s, 20}, Column{u"fname"_s, u"名称"_s}};
    table.totalRow = true;
    RecordSet records({FieldDef{u"fname"_s, 1}, FieldDef{u"fdate"_s, 6}, FieldDef{u"fqty"_s, 3}});
    records.addRow({u"水泥"_s, QDate(2024, 3, 5), 1234.5});
    records.addRow({u"钢筋"_s, QVariant(), 0.25});
    const RowTexts rows(table, records);
    EXPECT_EQ(rows.record(0), (QStringList{u"1,234.50"_s, u"2024年03月05日"_s, QString(), u"水泥"_s}));
    EXPECT_EQ(rows.record(1), (QStringList{u"0.25"_s, QString(), QString(), u"钢筋"_s}));
    EXPECT_EQ(rows.totals(), (QStringList{u"1,234.75"_s, u"合计"_s, QString(), QString()}));
    EXPECT_EQ(recordRowTexts(table, records, 1), rows.record(1));
}

// A large report is read in pieces at once: the widest text of every piece is found, and the reading
// stops when its progress says so.
TEST(WidestColumnTexts, ALargeReportReadInPiecesFindsTheWidestOfEveryPiece)
{
    // 170,000 records of 5 columns: read in four pieces.
    Table table;
    table.columns = {Column{u"f1"_s, u"名称"_s}, Column{u"f2"_s, u"金额"_s, 20, HAlign::Right, u"#,###0.00"_s},
                     Column{u"f3"_s, u"单位"_s}, Column{u"f4"_s, u"仓库"_s}, Column{u"f5"_s, u"备注"_s}};
    RecordSet records(
        {FieldDef{u"f1"_s, 1}, FieldDef{u"f2"_s, 3}, FieldDef{u"f3"_s, 1}, FieldDef{u"f4"_s, 1}, FieldDef{u"f5"_s, 1}});
    constexpr int Count = 170000;
    for (int record = 0; record < Count; ++record) {
        const QString name = record == 160000 ? u"最长的一个货品名称"_s : u"A%1"_s.arg(record, 6, 10, QLatin1Char('0'));
        records.addRow({name, record == 90000 ? 123456789.5 : double(record % 1000), u"个"_s, u"一号库"_s, QString()});
    }
    qint64 lastDone = -1;
    const std::optional<QList<Dovrak::WidestTexts>> widest = widestColumnTexts(table, records, [&](qint64 done, qint64 total) {
        EXPECT_EQ(total, Count);
        lastDone = done;
        return true;
    });
    ASSERT_TRUE(widest.has_value());
    EXPECT_EQ(lastDone, Count);
    const auto texts = [&](int column) {
        QStringList found;
        for (const Dovrak::WidestTexts::Candidate &candidate : widest->at(column).candidates())
            found.append(candidate.text);
        return found;
    };
    EXPECT_TRUE(texts(0).contains(u"最长的一个货品名称"_s)) << texts(0).join(u' ').toStdString();
    EXPECT_TRUE(texts(1).contains(u"123,456,789.50"_s)) << texts(1).join(u' ').toStdString();
    EXPECT_EQ(texts(2), QStringList{u"个"_s});
    EXPECT_TRUE(texts(4).isEmpty());

    int calls = 0;
    EXPECT_FALSE(widestColumnTexts(table, records, [&](qint64, qint64) { return ++calls < 3; }).has_value());
}

// A renderer readied for a resolution on a thread of its own — its table fitted to the paper and its
// first pages' painting worked out there — paints every page as a renderer that was not; a new paper
// or other fonts want it readied again.
TEST(Renderer, ReadiedOnAThreadOfItsOwnPaintsAsItWouldHave)
{
    QList<Column> columns;
    for (int c = 1; c <= 12; ++c)
        columns.append(Column{u"f%1"_s.arg(c), u"第%1列"_s.arg(c), 20, c % 2 ? HAlign::Left : HAlign::Right,
                              c % 2 ? QString() : u"#,###0.00"_s});
    const Template t = landscapeTable(columns);
    RecordSet records(t.fields);
    for (int record = 0; record < 200; ++record) {
        QStringList row;
        for (int c = 1; c <= 12; ++c)
            row.append(c % 2 ? u"名称%1-%2"_s.arg(record).arg(c) : QString::number(record * 1234.5 / c, 'f', 3));
        appendGridRecord(records, row);
    }
    Renderer readied(t, records);
    EXPECT_FALSE(readied.isReadyFor(Dpi));
    std::thread readying([&readied] {
        readied.prepare({});
        readied.readyFor(Dpi);
    });
    const auto painted = [](Renderer &renderer, int page) {
        PaintRecorder device(297, 210, Dpi);
        QPainter painter(&device);
        renderer.paintPage(painter, page, device.dotsPerMm());
        painter.end();
        QStringList texts;
        for (const PaintedText &text : device.texts())
            texts.append(u"%1 %2 %3 %4 %5"_s.arg(text.text).arg(text.left).arg(text.right).arg(text.baseline).arg(text.points));
        return texts;
    };
    // Meanwhile this thread lays out and paints a page of its own, in the same fonts.
    Renderer plain(t, records);
    ASSERT_GT(plain.pageCount(), 3);
    const QStringList firstPage = painted(plain, 0);
    readying.join();
    EXPECT_TRUE(readied.isReadyFor(Dpi));
    EXPECT_FALSE(readied.isReadyFor(2 * Dpi));
    EXPECT_EQ(painted(readied, 0), firstPage);
    for (const int page : {0, 1, 3, 0}) {
        const QStringList texts = painted(plain, page);
        ASSERT_FALSE(texts.isEmpty());
        EXPECT_EQ(painted(readied, page), texts) << "page " << page;
    }
    readied.setOrientation(QPageLayout::Portrait);
    EXPECT_FALSE(readied.isReadyFor(Dpi));
    readied.readyFor(Dpi);
    readied.setPdfFonts(true);
    EXPECT_FALSE(readied.isReadyFor(Dpi));
}

TEST(TableRow, DrawsEachRuleOfItsGridOnce)
{
    // Three shown columns of 10, 20 and 30 mm with a hidden one between them, at one unit a millimetre.
    Table table;
    for (const auto &[field, width, visible] : {std::tuple{u"f1"_s, 10.0, true}, std::tuple{u"f2"_s, 20.0, true},
                                                std::tuple{u"f3"_s, 15.0, false}, std::tuple{u"f4"_s, 30.0, true}}) {
        Column column;
        column.field = field;
        column.width = width;
        column.visible = visible;
        table.columns.append(column);
    }
    const QImage device = resolutionDevice(Dpi);
    const PaintedPart row = tableRowPainting(&device, table, QPointF(5, 100), 6, {u"a"_s, u"b"_s, u"c"_s, u"d"_s}, QFont(), false,
                                             {});

    QList<QLineF> expected{QLineF(5, 100, 5, 106),   QLineF(15, 100, 15, 106), QLineF(35, 100, 35, 106),
                           QLineF(65, 100, 65, 106), QLineF(5, 100, 65, 100),  QLineF(5, 106, 65, 106)};
    const auto order = [](const QLineF &a, const QLineF &b) {
        return std::tuple(a.x1(), a.y1(), a.x2(), a.y2()) < std::tuple(b.x1(), b.y1(), b.x2(), b.y2());
    };
    QList<QLineF> rules = row.rules;
    std::sort(rules.begin(), rules.end(), order);
    std::sort(expected.begin(), expected.end(), order);
    EXPECT_EQ(rules, expected);

    table.gridLines = false;
    EXPECT_TRUE(tableRowPainting(&device, table, QPointF(5, 100), 6, {u"a"_s}, QFont(), false, {}).rules.isEmpty());
}

// A summary's table: two columns of words and four of amounts, fields f1 … f6 read from `rows`.
struct SummaryTable
{
    explicit SummaryTable(bool fitToPage)
    {
        layout = landscapeTable({Column{u"f1"_s, u"仓库"_s, 40}, Column{u"f2"_s, u"货品名称"_s, 60},
                                 Column{u"f3"_s, u"收入数量"_s, 40, HAlign::Right, u"#,###0.00"_s},
                                 Column{u"f4"_s, u"收入金额"_s, 50, HAlign::Right, u"#,###0.00"_s},
                                 Column{u"f5"_s, u"发出数量"_s, 40, HAlign::Right, u"#,###0.00"_s},
                                 Column{u"f6"_s, u"发出金额"_s, 70, HAlign::Right, u"#,###0.00"_s}},
                                9);
        layout.table.fitToPage = fitToPage;
        records = RecordSet(layout.fields);
        appendGridRecord(records,
                         {u"滨江花园工地仓库"_s, u"蒸压加气混凝土砌块"_s, u"12.5"_s, u"1234567.89"_s, u"3"_s, u"88.1"_s});
        widest = *widestColumnTexts(layout.table, records);
    }
    // The table fitted with the left and right margins set to leave `room` mm between them.
    FittedTable fittedIn(double room)
    {
        layout.page.marginLeft = layout.page.marginRight = (layout.page.pageWidth() - room) / 2;
        return fitTable(layout, widest, titleFont, contentFont, device);
    }
    double narrowest() const { return narrowestTableWidth(layout, &widest, titleFont, contentFont, device); }

    Template layout;
    RecordSet records;
    QList<Dovrak::WidestTexts> widest;
    QFont titleFont = resolveFont(FontSpec{u"宋体"_s, 9}, true);
    QFont contentFont = resolveFont(FontSpec{u"宋体"_s, 9}, true);
    QImage device = resolutionDevice(Dpi);
};

double tableWidth(const FittedTable &fitted)
{
    double width = 0;
    for (const Column &column : fitted.table.columns)
        width += column.width;
    return width;
}

// The table's narrowest fit is the least room its type keeps the readable floor in: fitted there it
// fills the room at 7 pt or more, and in any less room its type goes below 7 pt. A table marked to fill
// the page and one of a designed width have the same narrowest fit: either is fitted into a room
// narrower than it.
TEST(TableFit, TheNarrowestFitIsTheLeastRoomTheTypeKeepsTheReadableFloorIn)
{
    for (const bool fitToPage : {true, false}) {
        SCOPED_TRACE(fitToPage ? "filling the page" : "of a designed width");
        SummaryTable table(fitToPage);
        const double narrowest = table.narrowest();
        // The six columns at their least at 9 pt: the amounts whole, the words two characters and "…".
        EXPECT_GT(narrowest, 6 * 1.4);
        EXPECT_LT(narrowest, 100);
        const FittedTable atNarrowest = table.fittedIn(narrowest);
        EXPECT_NEAR(tableWidth(atNarrowest), narrowest, 0.01);
        EXPECT_GE(atNarrowest.contentFont.pointSizeF(), ReadableFloorPoints);
        const FittedTable narrower = table.fittedIn(narrowest - 3);
        EXPECT_NEAR(tableWidth(narrower), narrowest - 3, 0.01);
        EXPECT_LT(narrower.contentFont.pointSizeF(), ReadableFloorPoints);
    }
}

// A table of a designed width keeps it where the page has room for it, and is fitted into the room
// between the margins where the page has less: it never runs past the paper's edge.
TEST(TableFit, ATableDesignedWiderThanTheRoomIsFittedIntoIt)
{
    SummaryTable table(false);
    // Designed 300 mm wide.
    EXPECT_NEAR(tableWidth(table.fittedIn(300)), 300, 0.01);
    EXPECT_NEAR(tableWidth(table.fittedIn(277)), 277, 0.01);
    EXPECT_NEAR(tableWidth(table.fittedIn(150)), 150, 0.01);
    table.layout.page.marginLeft = table.layout.page.marginRight = 60;
    PaintRecorder page(297, 210, Dpi);
    paintFirstPage(table.layout, {{u"滨江花园工地仓库"_s, u"砌块"_s, u"12.5"_s, u"1234567.89"_s, u"3"_s, u"88.1"_s}}, page);
    EXPECT_LE(tableRight(page), 297 - 60 + 0.05);
    EXPECT_EQ(page.find(u"1,234,567.89"_s).size(), 1) << "the amounts print whole";
}

} // namespace
