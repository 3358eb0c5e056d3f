#pragma once

#include "reports/stocksummary/rowtexts.h"

#include "common/platform/result.h"
#include "common/query/ranges.h"
#include "common/report/compactrows.h"
#include "common/report/definition.h"
#include "common/report/table.h"

#include <QDate>
#include <QList>
#include <QSqlDatabase>
#include <QString>

#include <functional>
#include <optional>
#include <vector>

// The daily receive–issue–stock report (收发存日报表) and the date-range one (收发存时间段报表): per
// item, or per item and warehouse, the stock before the day or the start (昨日结存), the receipts and
// issues of the day or the range and the stock at its end, in quantities of the item's unit. GUI-free:
// the query windows call it and hand the table to the result window.
//
//   StockSummary::DailyCriteria criteria;
//   criteria.report = StockSummary::DailyReport::Daily;
//   criteria.from = criteria.to = QDate(2024, 12, 5);
//   criteria.byWarehouse = true;
//   const Result<Report::Table> table = StockSummary::inOutDaily(db, criteria, settings);
//
// The opening is the one opening-stock rule plus every counted line before the start, stocktakes and
// both halves of transfers included whatever the boxes say, so that one range's closing is the next
// one's opening. Within the range receipts are the lines of types 1, 2 and 7 (and, with the stocktake
// box, of 5 and 6 with their signs), issues those of 3, 4 and 8; with the transfer box a transfer is a
// receipt at its receiving and an issue at its sending warehouse. Each line and each opening or period
// row of tblStockbal is in a unit of its own: its quantity becomes the item's unit as its unit's factor
// ÷ the item unit's factor (1 where a unit is missing or its factor not above 0). The lines are read in
// the pass the receive–issue–stock summary makes (inoutpass.h).
namespace Dovrak::StockSummary {

enum class DailyReport {
    Daily,     // one day: from = to
    DateRange, // from … to, both included; a start after the end gives no movement
};

struct DailyCriteria
{
    DailyReport report = DailyReport::Daily;
    QDate from;
    QDate to;
    Query::CodeRange items{};         // prefix-inclusive: an upper code 01 takes in 0105
    Query::CodeRange warehouses{};    // the same, on the warehouse of each movement
    bool byWarehouse = false;         // 按仓库汇总
    bool withTransfers = false;       // 包含仓库调拨单
    bool withStocktakes = false;      // 包含库存盘点单据
    bool hideWithoutMovement = false; // 当日未发生不显示: receipts and issues both 0
    bool hideZeroBalance = false;     // 结余为零不显示: closing 0
};

struct DailySettings
{
    int quantityDecimals = 0; // intZeroNumber
};

// One row of the report.
struct DailyRecord
{
    QString code;
    QString name;
    QString model;
    QString unit;      // the name of the item's unit
    QString stockCode; // by warehouse only
    QString stockName;
    double qty1 = 0; // opening
    double qty2 = 0; // receipts
    double qty3 = 0; // issues
    double qty4 = 0; // closing: opening + receipts − issues
    double minQty = 0;
    double maxQty = 0;
};

// The rows of the report, by item code, then warehouse code, after the two hiding boxes; a quantity is
// judged zero where it is nothing at the decimals stock is held with (inOutZeroRule: `quantityDecimals`,
// or more where stock keeps more), as stock judges it. Rows with all four quantities zero are left out.
Result<QList<DailyRecord>> dailyRecords(const QSqlDatabase &db, const DailyCriteria &criteria, const DailySettings &settings);

// The grid: 13 columns by warehouse, 12 otherwise, one header row — 0 the item code (the drill-down's
// key), 1 日期 (the day; empty on the date-range report), 仓库名称 (by warehouse), 物料代码, 物料名称,
// 规格型号, 昨日结存, 今日收入, 今日发出, 今日结存, 默认计量单位, 最低库存, 最高库存 — the rows and, when
// there is any, the total row "合计" (in column 1) with the sums of the four quantity columns. Zero
// quantities, minima and maxima show empty. Both reports, as a Table.
Result<Report::Table> inOutDaily(const QSqlDatabase &db, const DailyCriteria &criteria, const DailySettings &settings);

// The rows of the grid kept as their numbers beside the texts of their item and warehouse (each kept
// once), each cell (the total row, the emptied zero cells) worked out as it is read: the same cells as
// inOutDaily's table, in a fraction of the memory of a Table or of the records (200,000 rows of 13
// cells).
class DailyRows final : public Report::CompactRows
{
public:
    DailyRows() = default;
    DailyRows(const QList<DailyRecord> &records, const DailyCriteria &criteria, const DailySettings &settings);

    // One record as the rows take it: its texts and its numbers qty1 … qty4, minQty, maxQty.
    struct RecordView
    {
        const QString &code;
        const QString &name;
        const QString &model;
        const QString &unit;
        const QString &stockName;
        const double (&numbers)[6];
    };
    // Hands each record, in the order shown, to the function it is given.
    using RecordSource = std::function<void(const std::function<void(const RecordView &)> &)>;
    // The same from `count` records that `records` hands over, without a list of DailyRecord: the run
    // makes its rows so.
    DailyRows(const RecordSource &records, qsizetype count, const DailyCriteria &criteria, const DailySettings &settings);

    int rowCount() const override { return int(m_rows.size()) + (m_rows.empty() ? 0 : 1); }
    Report::RowKind rowKind(int r) const override;
    bool rowHidden(int) const override { return false; }
    Report::DrillKeys drillKeys(int r) const override;
    // The figures of a column worked out with its kind decided once, for the grid that reads every
    // figure of a long report to fit its columns.
    void figures(int c, int first, std::span<double> into) const override;

private:
    // A record without its texts: where its texts are, and its numbers as RecordView holds them.
    struct Row
    {
        int item = 0;  // its item's texts in m_texts
        int stock = 0; // its warehouse's name in m_texts
        double numbers[6] = {};
    };

    bool isTotal(int r) const { return r == int(m_rows.size()); }
    // A number cell's value, or nothing for an empty cell or a text cell.
    std::optional<double> number(int r, int c) const override;
    QString text(int r, int c) const override;
    const Report::Table &header() const override { return m_header; }

    Report::Table m_header; // the columns and the header row, without rows
    std::vector<Row> m_rows;
    RowTexts m_texts;
    QString m_day; // the daily report's day in column 1; empty on the date-range report
    QDate m_from;
    QDate m_to;
    int m_shift = 0; // 1 by warehouse: the columns from the item code on are one further right
    double m_totals[4] = {};
};

// The report as the result window shows it, kept compactly.
Result<DailyRows> inOutDailyRows(const QSqlDatabase &db, const DailyCriteria &criteria, const DailySettings &settings);

// The quantity format of the grid: "#,###", and with decimals "." and one "#" for each.
QString dailyQuantityFormat(int decimals);

// Report kinds: 66 daily, 67 daily by warehouse, 70 date range, 71 date range by warehouse.
int dailyReportKind(const DailyCriteria &criteria);

// What the run leaves the result window: its kind, its criteria texts (daily: 2 the day; date range:
// 1 the start and 2 the end; both: 3 the item range, 4 the warehouse range), its dates and its tip.
Report::Run dailyRun(const DailyCriteria &criteria);

} // namespace Dovrak::StockSummary
