#pragma once

#include "common/platform/result.h"
#include "common/query/ranges.h"
#include "common/report/blockvector.h"
#include "common/report/compactrows.h"
#include "common/report/table.h"
#include "reports/ledger/ledger.h"

#include <QDate>
#include <QString>
#include <QStringList>

#include <array>
#include <optional>
#include <span>
#include <vector>

// The bill summary (收发单据汇总表): over a range of bill dates, the quantity and amount received and
// issued per item, warehouse and project (or per item alone), priced, with a total row. GUI-free; the
// summary window's filter bar and its older query window call it and show the table.
//
//   Ledger::BillSumCriteria criteria{.from = from, .to = to, .items = {u"01"_s, u"02"_s}};
//   Result<Ledger::BillSumRows> rows = Ledger::billSumRows(db, criteria, settings); // what the window shows
//   Result<Report::Table> table = Ledger::billSum(db, criteria, settings);         // the same rows as a table
//   run.tip = Ledger::billSumTip(criteria, settings.itemWord);
//
// The lines are read through the one movement layer (common/stock/billmovements.h), as the detail
// list that a row drills into reads them, and summed by item and place (a warehouse with a project)
// while they stream by, each item's places in a short list, keyed by small numbers given to them; names
// are added afterwards. Cancelled bills never count, unchecked ones do. A line stands on the side the bill-type
// table gives it, with its quantity and amount as the bill stores them: a receipt (1) and a
// transfer's receiving half (9) received, a stocktake (5) received with its sign (a loss lowers the
// receipts), an issue (3) and a transfer's sending half (10, at the sending warehouse) issued.
namespace Dovrak::Ledger {

// The summary's 13 columns.
namespace BillSumCol {
enum : int {
    Key, // hidden: the item code the drill-down reads; empty on the total row
    Warehouse,
    Project,
    ItemCode,
    ItemName,
    Model,
    Unit,
    InQty,
    InPrice,
    InAmount,
    OutQty,
    OutPrice,
    OutAmount,
    Count
};
} // namespace BillSumCol

// The summary grid without rows: column 0 hidden, then 仓库, 工程, the item word with 代码 and 名称,
// 规格型号, 计量单位 (each down both header rows), and 数量, 单价, 金额 under 入库 and under 出库; the
// quantity, price and amount formats of the settings.
Report::Table billSumTable(const LedgerSettings &settings);

struct BillSumCriteria
{
    QDate from{}; // bill dates, both included
    QDate to{};
    // Prefix-inclusive: a lower code takes the codes from it on, an upper code those up to it and every
    // code beginning with it. A given warehouse or project range takes only lines that have such a
    // record (a transfer's sending half by its sending warehouse).
    Query::CodeRange items{};
    Query::CodeRange warehouses{};
    Query::CodeRange projects{};
    // False: one row per item, all warehouses and projects together, and the warehouse and project
    // ranges narrow nothing (the older query window).
    bool byWarehouseAndProject = true;
};

class BillSumRows;

// The rows of the summary: one per item code, name, model and unit, warehouse name and project name
// (names compared as the account set compares them, without regard to the case of letters; a missing
// and an empty name are one group), in the order of those keys. Quantities are rounded half to even to
// the quantity decimals, amounts are as summed. When a row was found, a total row "合计" (column 1)
// follows with the sums of the quantities and amounts as the rows show them. Every row, the total too,
// is priced: amount ÷ the shown quantity, rounded half to even to the price decimals, where that
// quantity is not 0. Then every 0 in columns 7–12 is left empty. Data rows drill down to their item
// code (DrillKeys::code), the total row nowhere.
Result<Report::Table> billSum(const QSqlDatabase &db, const BillSumCriteria &criteria, const LedgerSettings &settings);

// The same rows kept compactly, as the summary window shows them.
Result<BillSumRows> billSumRows(const QSqlDatabase &db, const BillSumCriteria &criteria, const LedgerSettings &settings);

// The rows of the summary kept as the ranks of their item and place (warehouse and project) among the
// texts found, each side a row has lines on (received, issued) as a record of its own with the side's
// two sums (24 bytes; a row of both sides has two, most rows have lines on one side only); each cell
// (the texts looked up by rank, the prices, the emptied zeros, the total row) is worked out when it is
// read. The same cells as billSum's table, at a small part of its memory: a year's summary has over two
// million rows.
class BillSumRows final : public Report::CompactRows
{
public:
    BillSumRows() = default;
    // The grid without rows: its columns and two header rows.
    explicit BillSumRows(const LedgerSettings &settings);

    int rowCount() const override { return m_rowCount == 0 ? 0 : int(m_rowCount) + 1; }
    Report::RowKind rowKind(int r) const override;
    bool rowHidden(int r) const override;
    Report::DrillKeys drillKeys(int r) const override;
    // The summary rows on the bill lines' background, the total row on the totals'.
    qint64 rowShade(int r) const override { return isTotal(r) ? Report::TotalRowShade : Report::LineRowShade; }
    // The figures of a column worked out a column kind at a time, without a branch on whether a cell is
    // empty, for the grid that reads every figure of a long summary to fit its columns.
    void figures(int c, int first, std::span<double> into) const override;

    // A side of a row: its item and place as ranks into the texts and places below (as the numbers
    // given to them while the lines are summed), and whether it is the issuing side.
    struct SideKey
    {
        int item = 0;
        unsigned place : 31 = 0;
        unsigned issued : 1 = 0;
        friend bool operator==(const SideKey &, const SideKey &) = default;
    };
    // A side a row has lines on: its quantity as shown (rounded), its amount as summed.
    struct Side
    {
        SideKey key;
        double qty = 0;
        double amount = 0;
    };
    // The sides in blocks of 2^18 on huge pages: a year's sides are written once, as the lines are
    // summed, and would otherwise take a page fault each 170 sides.
    using SideBlocks = Report::BlockVector<Side, 18, Report::HugePageBlocks<Side>>;
    static_assert(sizeof(Side) == 24 && Report::HugePageBlocks<Side>::onHugePages(size_t(1) << 18));
    // What a row shows: the sums of both sides, 0 on a side without lines.
    struct RowSums
    {
        double inQty = 0;
        double inAmount = 0;
        double outQty = 0;
        double outAmount = 0;
    };
    // A place: the ranks of its warehouse and project names.
    struct Place
    {
        int stock = 0;
        int project = 0;
    };

private:
    friend Result<BillSumRows> billSumRows(const QSqlDatabase &, const BillSumCriteria &, const LedgerSettings &);

    // Rows are found among the sides by runs of RunRows rows: where a run's first side stands, and which
    // of its rows have two sides.
    static constexpr int RunBits = 6;
    static constexpr size_t RunRows = size_t(1) << RunBits;

    bool isTotal(int r) const { return r == int(m_rowCount); }
    // The index of the first side of data row `r`, and whether it has a second.
    size_t firstSideOf(int r, bool *twoSided) const;
    RowSums sumsOf(int r) const;
    // `visit(i, sums)` for the `count` rows from `first` on, the rows' sides read one after the other.
    template<typename Visit> void forEachRowSums(int first, size_t count, Visit &&visit) const;
    const SideKey &keyOf(int r) const { return m_sides[firstSideOf(r, nullptr)].key; }
    // Notes the sides, sorted by their keys, as rows.
    void indexRows();
    const Report::Table &header() const override { return m_header; }
    std::optional<double> number(int r, int c) const override;
    QString text(int r, int c) const override;
    // The number a row of `sums` shows in column `c`; NaN where the cell is empty (a 0 or a text column).
    double figureOf(const RowSums &sums, int c) const;

    Report::Table m_header; // the columns and header rows, without rows
    int m_priceDecimals = 2;
    std::vector<std::array<QString, 4>> m_items; // code, name, model, unit by item rank
    std::vector<QString> m_stocks;               // warehouse names by rank
    std::vector<QString> m_projects;             // project names by rank
    std::vector<Place> m_places;                 // by place rank
    SideBlocks m_sides;                          // in the order of the rows, a row's received side first
    size_t m_rowCount = 0;
    std::vector<quint32> m_runFirstSides; // by run of RunRows rows: the index of its first row's first side
    std::vector<quint64> m_runTwoSided;   // by run: a bit for each of its rows with two sides
    RowSums m_total;                      // the sums of the rows as they show them
};

// The criteria texts a run prints: the start and end date and the item range's text (" 全部",
// " 小于等于"+to, " 大于等于"+from, from+"--"+to). The warehouse and project ranges have none.
QStringList billSumCriteriaTexts(const BillSumCriteria &criteria);

// The labels the tip puts before those texts: "起始日期：", "截止日期： ", the item word and "代码：".
QStringList billSumCriteriaLabels(const QString &itemWord);

// The tip the drill-down hands on: "起始日期：" start "截止日期： " end, a line break, the item word,
// "代码：" and the item range's text.
QString billSumTip(const BillSumCriteria &criteria, const QString &itemWord);

} // namespace Dovrak::Ledger
