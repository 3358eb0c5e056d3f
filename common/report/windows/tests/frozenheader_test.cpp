// The header of a result window with locked columns, as the user sees it while the list scrolls
// sideways: over the frozen columns their own titles and figures, over every other column its own
// title within the part of the column that shows, group titles included, the rows side by side. Run
// on Qt's offscreen platform (the window's picture of itself) and on a real X server (the screen).

#include "common/report/windows/tests/resultfixture.h"

#include "common/print/tests/paintrecorder.h"
#include "testsupport/modal.h"

#include <QApplication>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QInputDialog>
#include <QScreen>
#include <QScrollBar>
#include <QTableView>
#include <QTest>

#include <algorithm>
#include <climits>
#include <ostream>
#include <set>
#include <string>

using namespace Dovrak;
using namespace Dovrak::Report;
using namespace Dovrak::Report::Testing;
using namespace Qt::Literals::StringLiterals;
using Dovrak::Print::Testing::PaintedText;
using Dovrak::Print::Testing::PaintRecorder;
using Dovrak::Testing::whenOpen;

namespace {

// The receive-issue-stock summary by warehouse: the key, 仓库, 货品代码, 货品名称, 规格型号, two hidden
// warehouse columns, 计量单位, then 期初结存, 本期收入, 本期发出 and 期末结存 (数量, 单价, 金额 under
// each), 最低库存 and 最高库存; a single column's title down both header rows.
Table warehouseSummaryTable()
{
    QList<Column> columns;
    const auto text = [&columns](const QString &title) { columns.append(textColumn({title, title})); };
    columns.append(textColumn({u"flevel"_s}));
    text(u"仓库"_s);
    text(u"货品代码"_s);
    text(u"货品名称"_s);
    text(u"规格型号"_s);
    text(u"仓库代码"_s);
    text(u"仓库名称"_s);
    text(u"计量单位"_s);
    columns[5].hidden = true;
    columns[6].hidden = true;
    for (const QString &group : {u"期初结存"_s, u"本期收入"_s, u"本期发出"_s, u"期末结存"_s}) {
        for (const QString &below : {u"数量"_s, u"单价"_s, u"金额"_s})
            columns.append(numberColumn({group, below}, u"#,###0.00"_s));
    }
    columns.append(numberColumn({u"最低库存"_s, u"最低库存"_s}, u"#,###0.00"_s));
    columns.append(numberColumn({u"最高库存"_s, u"最高库存"_s}, u"#,###0.00"_s));
    Table table(columns, 2);
    for (const int first : {8, 11, 14, 17})
        table.addSpan({0, first, 1, 3});
    for (const int c : {1, 2, 3, 4, 5, 6, 7, 20, 21})
        table.addSpan({0, c, 2, 1});
    for (int i = 0; i < 40; ++i) {
        const int r = table.appendRow(RowKind::Data, {u"01.%1"_s.arg(i, 3, 10, QLatin1Char('0'))});
        table.setText(r, 1, i % 2 == 0 ? u"总仓库"_s : u"滨江花园工地仓库"_s);
        table.setText(r, 2, u"01.%1"_s.arg(i, 3, 10, QLatin1Char('0')));
        table.setText(r, 3, u"货品%1"_s.arg(i));
        table.setText(r, 4, u"规格%1"_s.arg(i));
        table.setText(r, 7, u"吨"_s);
        for (int c = 8; c < 22; ++c)
            table.setNumber(r, c, 1000.5 * (i + 1) + c);
    }
    return table;
}

// The stock ledger: the bill id shown, three hidden columns, 日期 … 工程 each down both header rows,
// 收入, 发出 and 结余 over their 数量, 单价 and 金额, then 备注.
Table stockLedgerTable()
{
    QList<Column> columns;
    const auto text = [&columns](const QString &title, bool hidden = false) {
        columns.append(textColumn({title, title}));
        columns.last().hidden = hidden;
    };
    columns.append(textColumn({u"finterid"_s, QString()}));
    text(u"fPeriod"_s, true);
    text(u"fItemId"_s, true);
    text(u"会计期间"_s, true);
    for (const QString &title :
         {u"日期"_s, u"凭证字"_s, u"类型"_s, u"摘要"_s, u"单据编号"_s, u"计量单位"_s, u"仓库"_s, u"工程"_s})
        text(title);
    columns[5].hidden = true;
    for (const QString &group : {u"收入"_s, u"发出"_s, u"结余"_s}) {
        for (const QString &below : {u"数量"_s, u"单价"_s, u"金额"_s})
            columns.append(numberColumn({group, below}, u"#,###0.00"_s));
    }
    text(u"备注"_s);
    Table table(columns, 2);
    for (int c = 3; c <= 11; ++c)
        table.addSpan({0, c, 2, 1});
    table.addSpan({0, 21, 2, 1});
    for (const int first : {12, 15, 18})
        table.addSpan({0, first, 1, 3});
    for (int i = 0; i < 40; ++i) {
        const int r = table.appendRow();
        table.setNumber(r, 0, 4294967296.0 + i);
        table.setText(r, 4, u"2026-03-%1"_s.arg(i % 28 + 1, 2, 10, QLatin1Char('0')));
        table.setText(r, 6, u"入库单"_s);
        table.setText(r, 7, u"滨江花园工地领料"_s);
        table.setText(r, 8, u"RK2603%1"_s.arg(i, 4, 10, QLatin1Char('0')));
        table.setText(r, 9, u"吨"_s);
        table.setText(r, 10, u"总仓库"_s);
        table.setText(r, 11, u"滨江花园"_s);
        for (int c = 12; c < 21; ++c)
            table.setNumber(r, c, 250.25 * (i + 1) + c);
    }
    return table;
}

struct LockedCase
{
    const char *name;
    QString member;
    Table (*table)();
    int locked;
    bool showsKey; // the window shows column 0 (the ledger's bill id)
};

void PrintTo(const LockedCase &c, std::ostream *os)
{
    *os << c.name;
}

// The top of header row `row` in the header's viewport, the bottom of the row above.
int headerRowTop(const ResultHeaderView &header, int row)
{
    if (row <= 0)
        return 0;
    const int rows = header.headerRows();
    const int below = rows > 1 ? (header.sizeHint().height() - header.firstRowHeight()) / (rows - 1) : 0;
    return header.firstRowHeight() + (row - 1) * below;
}

// The texts `header` draws, in its viewport's pixels.
QList<PaintedText> drawnTitles(QHeaderView &header)
{
    QWidget *viewport = header.viewport();
    const int dpi = viewport->logicalDpiX();
    PaintRecorder recorder((viewport->width() + 2) * 25.4 / dpi, (viewport->height() + 2) * 25.4 / dpi, dpi);
    viewport->render(&recorder);
    return recorder.runs();
}

// Every title of the header cells that stand, wholly or in part, within `shownFrom` … `shownTo` − 1 of
// `header`'s viewport (the part of it the user sees) is drawn whole inside the part of its cell that
// shows, where that part has room for it; and every text drawn there is the title of the cell it
// stands in.
void expectTitlesOverTheirColumns(ResultHeaderView &header, const TableSource &table, int shownFrom, int shownTo,
                                  const std::string &where)
{
    const QList<PaintedText> drawn = drawnTitles(header);
    const QFontMetrics metrics(header.font());
    const auto cellOf = [&](int row, int column) {
        const HeaderSpan *span = table.spanAt(row, column);
        return span ? *span : HeaderSpan{row, column, 1, 1};
    };
    std::set<std::pair<int, int>> seen;
    int checked = 0;
    for (int row = 0; row < table.headerRows(); ++row) {
        for (int column = 0; column < table.columnCount(); ++column) {
            if (header.isSectionHidden(column))
                continue;
            const HeaderSpan cell = cellOf(row, column);
            if (!seen.insert({cell.row, cell.column}).second)
                continue;
            int left = INT_MAX;
            int right = INT_MIN;
            for (int c = cell.column; c < cell.column + cell.columnCount; ++c) {
                if (header.isSectionHidden(c))
                    continue;
                left = std::min(left, header.sectionViewportPosition(c));
                right = std::max(right, header.sectionViewportPosition(c) + header.sectionSize(c));
            }
            const int from = std::max(left, shownFrom);
            const int to = std::min(right, shownTo);
            const QString title = table.column(cell.column).title(cell.row);
            if (title.isEmpty() || to - from < metrics.horizontalAdvance(title) + 4)
                continue;
            const int top = headerRowTop(header, cell.row);
            const int bottom = headerRowTop(header, cell.row + cell.rowCount);
            const bool standsThere = std::any_of(drawn.begin(), drawn.end(), [&](const PaintedText &text) {
                return text.text == title && text.baseline > top && text.baseline <= bottom && text.left >= from - 0.5
                    && text.right <= to + 0.5;
            });
            EXPECT_TRUE(standsThere) << where << ": \"" << title.toStdString() << "\" (header row " << cell.row << ", column "
                                     << cell.column << ") is not drawn within " << from << " … " << to;
            ++checked;
        }
    }
    EXPECT_GT(checked, 0) << where << ": no title had room to show";
    for (const PaintedText &text : drawn) {
        const double centre = (text.left + text.right) / 2;
        if (centre < shownFrom || centre >= shownTo)
            continue;
        const int column = header.logicalIndexAt(int(centre));
        int row = 0;
        while (row + 1 < table.headerRows() && text.baseline > headerRowTop(header, row + 1))
            ++row;
        ASSERT_GE(column, 0) << where;
        const HeaderSpan cell = cellOf(row, column);
        EXPECT_EQ(text.text, table.column(cell.column).title(cell.row))
            << where << ": drawn over column " << column << " at " << centre;
    }
}

// The screen at `area` once it stays as it is (the window has painted all it was asked to).
QImage settledScreen(const QRect &area)
{
    const auto grab = [&area] {
        return QGuiApplication::primaryScreen()
            ->grabWindow(0, area.x(), area.y(), area.width(), area.height())
            .toImage()
            .convertToFormat(QImage::Format_RGB32);
    };
    QImage before;
    QImage now = grab();
    for (int look = 0; look < 100 && now != before; ++look) {
        QTest::qWait(20);
        before = now;
        now = grab();
    }
    return now;
}

// The grid as the user sees it: on a real X server what the screen shows, else the grid's picture of
// itself, its children drawn in the order they lie over one another.
QImage gridAsDrawn(QWidget &grid)
{
    if (QGuiApplication::platformName() == u"xcb")
        return settledScreen(QRect(grid.mapToGlobal(QPoint(0, 0)), grid.size()));
    return grid.grab().toImage().convertToFormat(QImage::Format_RGB32);
}

// The part `area` of `widget` shows in `drawn` (the picture of `grid`) as `widget` draws it itself.
void expectShownAsDrawnBy(const QImage &drawn, QWidget &grid, QWidget &widget, const QRect &area, const char *what,
                          const std::string &where)
{
    const QImage own = widget.grab(area).toImage().convertToFormat(QImage::Format_RGB32);
    const QImage shown = drawn.copy(QRect(widget.mapTo(&grid, area.topLeft()), area.size()));
    ASSERT_EQ(shown.size(), own.size()) << where;
    int firstDiffering = -1;
    int differing = 0;
    for (int x = 0; x < own.width(); ++x) {
        for (int y = 0; y < own.height(); ++y) {
            if (own.pixel(x, y) != shown.pixel(x, y)) {
                if (firstDiffering < 0)
                    firstDiffering = area.left() + x;
                ++differing;
                break;
            }
        }
    }
    EXPECT_EQ(differing, 0) << where << ": " << what << " shows otherwise than it draws itself in " << differing
                            << " pixel columns, the first at x " << firstDiffering;
}

// The places of the list's sideways scroll bar to look at: the list at each end, and each column
// that is not frozen starting at the frozen columns' edge and half under them.
QList<int> placesToLookAt(ResultGridView &grid, int edge)
{
    QScrollBar *bar = grid.horizontalScrollBar();
    std::set<int> places{bar->minimum(), bar->maximum()};
    for (int column = grid.frozenColumns(); column < grid.model()->columnCount(); ++column) {
        if (grid.isColumnHidden(column))
            continue;
        const int start = grid.columnViewportPosition(column) + bar->value() - edge;
        for (const int place : {start, start + grid.columnWidth(column) / 2})
            places.insert(std::clamp(place, bar->minimum(), bar->maximum()));
    }
    return QList<int>(places.begin(), places.end());
}

class LockedColumns : public ResultWindowTest, public ::testing::WithParamInterface<LockedCase>
{ };

TEST_P(LockedColumns, KeepTheirTitlesAndEveryOtherColumnsTitleStaysOverItsFiguresAtEveryScroll)
{
    const LockedCase &c = GetParam();
    frmReportResult *w = open(c.member, c.table());
    ResultGridView *grid = w->grid();
    if (c.showsKey)
        grid->setColumnHidden(0, false);
    w->resize(760, 440);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(w));
    grid->verticalScrollBar()->setValue(7 * grid->rowHeight(0));
    // 编辑 → 设置锁定列, the list scrolled down.
    whenOpen<QInputDialog>([&c](QInputDialog *box) {
        box->setTextValue(QString::number(c.locked));
        box->accept();
    });
    w->MenuLockCols_Click();
    QApplication::processEvents();
    ASSERT_EQ(grid->frozenColumns(), c.locked);
    auto *frozen = grid->findChild<QTableView *>(u"qt_frozenColumns"_s);
    ASSERT_TRUE(frozen);
    ASSERT_EQ(frozen->isVisible(), c.locked > 0);
    auto *frozenHeader = qobject_cast<ResultHeaderView *>(frozen->horizontalHeader());
    ASSERT_TRUE(frozenHeader);
    ResultHeaderView *header = grid->resultHeader();
    QWidget *titles = header->viewport();
    ASSERT_GT(grid->horizontalScrollBar()->maximum(), 0) << "the columns are wider than the window";

    // The frozen columns are as wide as the columns they show.
    int edge = 0;
    for (int column = 0; column < c.locked; ++column)
        edge += grid->isColumnHidden(column) ? 0 : grid->columnWidth(column);
    const QList<int> places = placesToLookAt(*grid, edge);
    for (const int place : places) {
        grid->horizontalScrollBar()->setValue(place);
        QApplication::processEvents();
        const std::string where = "scrolled to " + std::to_string(grid->horizontalScrollBar()->value());
        const QImage drawn = gridAsDrawn(*grid);
        if (c.locked > 0) {
            ASSERT_EQ(frozen->geometry(),
                      QRect(grid->viewport()->x(), header->y(), edge, header->height() + grid->viewport()->height()))
                << where;
            // As drawn, and where the mouse goes: the frozen columns, titles and rows, lie over the list.
            expectShownAsDrawnBy(drawn, *grid, *frozen, frozen->rect(), "the frozen columns", where);
            for (int x = 0; x < edge; x += 7) {
                const QPoint inHeader = titles->mapTo(grid, QPoint(x, header->height() / 2));
                EXPECT_EQ(grid->childAt(inHeader), frozenHeader->viewport()) << where << ", x " << x;
            }
            expectTitlesOverTheirColumns(*frozenHeader, grid->source(), 0, edge, where + ", frozen columns");
        }
        // The list's own header beside them, each column's titles over it.
        expectShownAsDrawnBy(drawn, *grid, *titles, QRect(edge, 0, titles->width() - edge, titles->height()),
                             "the header beside them", where);
        expectTitlesOverTheirColumns(*header, grid->source(), edge, titles->width(), where + ", other columns");
        for (int column = 0; column < grid->model()->columnCount(); ++column) {
            if (!grid->isColumnHidden(column))
                EXPECT_EQ(header->sectionViewportPosition(column), grid->columnViewportPosition(column)) << where;
        }
        if (c.locked == 0)
            continue;
        // The rows side by side.
        EXPECT_EQ(frozenHeader->height(), header->height()) << where;
        const int top = grid->rowAt(0);
        ASSERT_GT(top, 0) << where;
        for (int row = top; row < top + 10; ++row) {
            EXPECT_EQ(frozen->viewport()->mapTo(grid, QPoint(0, frozen->rowViewportPosition(row))).y(),
                      grid->viewport()->mapTo(grid, QPoint(0, grid->rowViewportPosition(row))).y())
                << where << ", row " << row;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(
    Reports, LockedColumns,
    ::testing::Values(LockedCase{"SummaryThreeLocked", u"ItemInOutDateResult"_s, &warehouseSummaryTable, 3, false},
                      LockedCase{"SummaryLockedWithinAGroup", u"ItemInOutDateResult"_s, &warehouseSummaryTable, 9, false},
                      LockedCase{"SummaryNoneLocked", u"ItemInOutDateResult"_s, &warehouseSummaryTable, 0, false},
                      LockedCase{"LedgerFourLocked", u"frmResult1"_s, &stockLedgerTable, 4, true}),
    [](const auto &info) { return std::string(info.param.name); });

} // namespace
