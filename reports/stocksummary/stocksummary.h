#pragma once

#include "reports/stocksummary/rowtexts.h"

#include "common/platform/result.h"
#include "common/query/ranges.h"
#include "common/report/compactrows.h"
#include "common/report/table.h"

#include <QDate>
#include <QList>
#include <QSqlDatabase>
#include <QString>

#include <functional>
#include <optional>
#include <span>
#include <vector>

// The receive–issue–stock summary (收发存汇总表): per item, or per item and warehouse, the opening
// stock at the start of a period, the receipts and issues within it and the closing stock, in
// quantity and amount, with a subtotal row for every item category whose code begins the code of a
// listed item. GUI-free: the query window calls it and hands the table to the result window.
//
//   StockSummary::SummaryCriteria criteria;
//   criteria.from = QDate(2024, 3, 1);
//   criteria.to = QDate(2024, 3, 31);
//   criteria.items = Query::CodeRange{u"01"_s, u"02"_s};
//   const Result<Report::Table> table = StockSummary::inOutSum(db, criteria, settings);
//
// Opening stock is the one opening-stock rule (common/stock/openingstock.h) plus every counted bill
// line before the start; the lines are read through the movement layer (common/stock/billmovements.h)
// and summed while they stream by.
namespace Dovrak::StockSummary {

// Column 0 of an item row; a subtotal row holds its category's depth there.
inline constexpr int ItemLevel = 1000;

// The bill-status list (单据状态), by the codes the list holds.
enum class BillStatus : int { Unchecked = 0, Checked = 1, All = 10 };
// The display list (显示列表), by its codes.
enum class Display : int { SubtotalsOnly = 0, DetailOnly = 1, DetailAndSubtotals = 10 };

struct SummaryCriteria
{
    QDate from;
    QDate to;
    Query::CodeRange items{};      // prefix-inclusive: an upper code 01 takes in 0105
    Query::CodeRange warehouses{}; // the same, on the warehouse of each movement
    Query::CodeRange projects{};   // the same, on the project of each bill and opening row
    BillStatus status = BillStatus::All;
    Display display = Display::DetailAndSubtotals;
    bool hideWithoutMovement = false; // 无发生额不显示: receipt and issue quantity both 0
    bool hideZeroBalance = false;     // 余额为零不显示: closing quantity 0
    bool byWarehouse = true;          // 按仓库汇总
    bool withTransfers = true;        // 包括调拨单: transfers within the period count as receipts and issues
    bool graded = true;               // 分级汇总: the subtotal rows are listed
};

struct SummarySettings
{
    int quantityDecimals = 0; // intZeroNumber
    int priceDecimals = 2;    // intPriceNumber
    QString itemWord = QStringLiteral("货品");
    // Called now and then while the run reads and while it writes rows (the wait window paints).
    std::function<void()> tick{};
    // Called once, when the rows are written (the wait window says so).
    std::function<void()> writingRows{};
};

// One result record: an item row (level ItemLevel) or a subtotal row (the category's depth).
struct SummaryRecord
{
    int level = ItemLevel;
    QString code;  // the item's or the category's
    QString name;  // the item's, or the category's
    QString model; // item rows only
    QString unit;
    QString stockCode; // item rows by warehouse only
    QString stockName;
    double qty1 = 0; // opening
    double amount1 = 0;
    double qty2 = 0; // receipts
    double amount2 = 0;
    double qty3 = 0; // issues
    double amount3 = 0;
    double qty4 = 0; // closing
    double amount4 = 0;
    double minQty = 0;
    double maxQty = 0;

    bool isSubtotal() const { return level != ItemLevel; }
};

// The records of the summary in the order shown: by code, then level (a category before its items),
// then warehouse code (none first). Every line and opening row counts that moves stock: only one whose
// quantity is nothing at the decimals stock is held with (inOutZeroRule, which may be more than
// `quantityDecimals`) and whose amount is none counts nowhere, so that the closing agrees with stock.
// Item rows left with nothing are dropped.
Result<QList<SummaryRecord>> summaryRecords(const QSqlDatabase &db, const SummaryCriteria &criteria,
                                            const SummarySettings &settings);

// The 25 columns and the rows of the result grid: the display choices, the total row, the unit
// prices and the emptied zero cells.
Report::Table summaryTable(const QList<SummaryRecord> &records, const SummaryCriteria &criteria, const SummarySettings &settings);

// Both: the summary as the result window shows it.
Result<Report::Table> inOutSum(const QSqlDatabase &db, const SummaryCriteria &criteria, const SummarySettings &settings);

// The rows of the result grid kept as their numbers beside the texts of their item and warehouse
// (each kept once), each cell (the unit prices, the emptied zero cells, the total row) worked out as
// it is read: the same cells as summaryTable, in a fraction of the memory of a Table or of the
// records (200,000 rows of 25 cells).
class SummaryRows final : public Report::CompactRows
{
public:
    SummaryRows() = default;
    // Keeps the records the display choices list (summaryTable's rows), in their order.
    SummaryRows(const QList<SummaryRecord> &records, const SummaryCriteria &criteria, const SummarySettings &settings);

    // One record as the rows take it: its level, texts and numbers in the order of SummaryRecord
    // (qty1 … amount4, minQty, maxQty).
    struct RecordView
    {
        int level = ItemLevel;
        const QString &code;
        const QString &name;
        const QString &model;
        const QString &unit;
        const QString &stockCode;
        const QString &stockName;
        const double (&numbers)[10];
    };
    // Hands each record, in the order shown, to the function it is given.
    using RecordSource = std::function<void(const std::function<void(const RecordView &)> &)>;
    // The same from `count` records that `records` hands over, without a list of SummaryRecord: the
    // run makes its rows so.
    SummaryRows(const RecordSource &records, qsizetype count, const SummaryCriteria &criteria, const SummarySettings &settings);

    int rowCount() const override { return int(m_rows.size()) + (m_hasTotal ? 1 : 0); }
    Report::RowKind rowKind(int r) const override;
    bool rowHidden(int r) const override;
    Report::DrillKeys drillKeys(int r) const override;
    // The figures of a block of rows of column c, read from the rows without a call a cell.
    void figures(int c, int first, std::span<double> into) const override;

private:
    // A record without its texts: the level, where its texts are, and the numbers in the order of
    // SummaryRecord (qty1 … amount4, minQty, maxQty).
    struct Row
    {
        int level = ItemLevel;
        int item = 0;  // the texts of its item or category in m_texts
        int stock = 0; // its warehouse's name in m_texts
        double numbers[10] = {};
    };

    bool isTotal(int r) const { return m_hasTotal && r == int(m_rows.size()); }
    // A number cell's value, or nothing for an empty cell or a text cell.
    std::optional<double> number(int r, int c) const override;
    QString text(int r, int c) const override;
    const Report::Table &header() const override { return m_header; }

    Report::Table m_header; // the columns and header rows, without rows
    std::vector<Row> m_rows;
    RowTexts m_texts;
    std::vector<bool> m_hidden;
    QString m_dates;
    QDate m_from;
    QDate m_to;
    Display m_display = Display::DetailAndSubtotals;
    bool m_hasTotal = false;
    double m_totals[8] = {}; // opening, receipts, issues, closing: quantity and amount each
};

// The summary as the result window shows it, kept compactly.
Result<SummaryRows> inOutSumRows(const QSqlDatabase &db, const SummaryCriteria &criteria, const SummarySettings &settings);

// The criteria texts of a run: the item range (" 全部", " 小于等于01", "01--02" …), the dates
// ("日期：" start "至" end), and the criteria label: the item word, "代码:", the item range text, two
// blanks and the date text.
QString itemRangeText(const SummaryCriteria &criteria);
QString dateRangeText(const SummaryCriteria &criteria);
QString tipText(const SummaryCriteria &criteria, const QString &itemWord);
// The label the criteria label puts before the item range: the item word and "代码:".
QString itemRangeLabel(const QString &itemWord);

} // namespace Dovrak::StockSummary
