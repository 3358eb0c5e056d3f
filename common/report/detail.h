#pragma once

#include "common/platform/result.h"
#include "common/query/ranges.h"
#include "common/report/blockvector.h"
#include "common/report/compactrows.h"
#include "common/report/table.h"

#include <QDate>
#include <QList>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <vector>

// The drill-down from a row of a result window into the receive and issue detail list: its rows,
// computed without a window.
namespace Dovrak::Report {

// The session's settings the detail list shows with.
struct DetailSettings
{
    int quantityDecimals = 0;                  // intZeroNumber
    int priceDecimals = 2;                     // intPriceNumber
    QString itemWord = QStringLiteral("货品"); // gItemAllName
};

// The 18 columns and two header rows of the detail list, without rows: 0 the bill id (hidden), 1 日期,
// 2 单据编号, 3 单据类型, 4 仓库, 5 工程, 6 and 7 the item word with 代码 and 名称, 8 规格型号, 9 备注, then
// 计量单位, 数量, 单价, 金额 under 入库 (10–13) and under 出库 (14–17). Quantities show with the quantity
// decimals ("#,###" for none), prices with the price decimals ("#,###.##" for none), amounts "#,###.##".
Table detailTable(const DetailSettings &settings);

// The rows of a detail list kept compactly: what a bill's lines share (its date, number, type, warehouse
// and project) is kept once per bill and side, and a bill line is one record of its figures and indexes
// into texts kept once each (names, codes, memos), kept as read, with its place in the list's order:
// 44 bytes a line, and about 10 bytes more a line for the bills, where a Table holds 18 cells and a
// text object for each text cell. The year's list of a
// large account set (millions of lines) stays well within memory. The result window shows it as it is
// (a TableSource); it gives the same cells as the Table of getDetail and listDetail (toTable).
class DetailRows final : public TableSource
{
public:
    DetailRows() = default;
    explicit DetailRows(const DetailSettings &settings);

    int columnCount() const override { return m_header.columnCount(); }
    const Column &column(int c) const override { return m_header.column(c); }
    int headerRows() const override { return m_header.headerRows(); }
    const HeaderSpan *spanAt(int headerRow, int column) const override { return m_header.spanAt(headerRow, column); }

    int rowCount() const override { return int(m_lines.size()) + (m_hasTotal ? 1 : 0); }
    RowKind rowKind(int r) const override { return isTotal(r) ? RowKind::Total : RowKind::Data; }
    bool rowHidden(int r) const override;
    DrillKeys drillKeys(int r) const override;
    // Bill lines on LineRowShade, the total row on TotalRowShade.
    qint64 rowShade(int r) const override { return isTotal(r) ? TotalRowShade : LineRowShade; }

    QVariant value(int r, int c) const override;
    QString cellText(int r, int c) const override;
    QString displayText(int r, int c) const override;
    // Read from the line as it is kept, without a variant.
    std::optional<double> figure(int r, int c) const override;

    // The same rows as a Report::Table; the rows' texts taken over by the table where the rows go.
    Table toTable() const &;
    Table toTable() &&;

private:
    friend class DetailRowsBuilder;

    // One bill on one side: a bill, or one half of a transfer (received, 9, and sent, 10). Texts are
    // indexes into m_texts, -1 for none.
    struct Bill
    {
        qint64 billId = 0;
        qint32 storedDate = 0; // the date as stored: its index among the dates read, until the order is known
        qint32 date = -1;      // the date as shown
        qint32 billNo = -1;
        qint32 typeName = -1;
        qint32 stock = -1;
        qint32 project = -1;
        std::int8_t type = 0;
        std::int8_t side = 0; // 0 none, 1 receive, 2 issue
    };
    // One bill line at one warehouse (a transfer gives two, one on each of its sides). What only puts
    // the lines in order (their numbers on their bills, their batches) is kept while they are read.
    struct Line
    {
        double qty = 0; // as the bill stores it, on the line's side
        double price = 0;
        double amount = 0;
        qint32 bill = -1; // into m_bills
        qint32 item = -1; // into m_items: the item's rank by code
        qint32 memo = -1; // into m_texts
        qint32 unit = -1; // into m_texts
    };
    struct ItemTexts
    {
        qint32 code = -1;
        qint32 name = -1;
        qint32 model = -1;
    };
    // A cell: a number, a text, or nothing.
    struct CellValue
    {
        enum class Kind : std::uint8_t { Empty, Number, Text, Id } kind = Kind::Empty;
        double number = 0;
        qint32 text = -1; // Text: into m_texts
        qint64 id = 0;    // Id: shown as its decimal text
    };

    bool isTotal(int r) const { return m_hasTotal && r == int(m_lines.size()); }
    // The line of row `r` (not the total row).
    const Line &lineAt(int r) const { return m_lines[size_t(m_order[size_t(r)])]; }
    CellValue cell(int r, int c) const;
    // The rows as a Report::Table whose texts are `texts`, the rows' own.
    Table toTable(QStringList texts) const;

    Table m_header; // the columns and header rows, without rows
    // The lines as read, and the index of each row's line in the list's order: the lines come bill by
    // bill (or item by item), nearly grouped already, and are put in order by their places alone. Both
    // lie on huge pages: a year's list writes them once into memory it has never touched, which in
    // pages of 4 KiB took a page fault every hundred lines and most of the list's time beyond reading.
    // The bills (a tenth as many) lie on them for the same reason. An item's drill-down of a few
    // hundred lines stays in its first 1,024 lines and bills, on ordinary pages.
    template<typename T> using HugeBlocks = BlockVector<T, 18, HugePageBlocks<T>, 10>;
    HugeBlocks<Line> m_lines;
    std::vector<qint32, HugePageBlocks<qint32>> m_order;
    HugeBlocks<Bill> m_bills;
    std::vector<ItemTexts> m_items;
    QStringList m_texts;
    bool m_hasTotal = false;
    // The total row: its caption and, per side, the sums of quantity and amount and the average
    // price (each empty when the sum is zero).
    qint32 m_totalCaption = -1;
    CellValue m_totals[2][3];
};

// getDetail: the detail list of every bill line dated from `from` to `to` (both included) whose item
// code begins with `key` (blanks around it do not count; ', % and _ are plain characters), ordered by
// date, bill type, bill number and item code. Each line fills the receive side (bill types 1, 2, 5, 6,
// 7 and 9) or the issue side (3, 4, 8 and 10, the sending side of a transfer) with its unit, quantity,
// price and amount as the bill stores them; the bill type shows by its name in the numbering rules,
// "调拨单" when it has none. Each row leads to its bill (DrillKeys::billId). When any line matched, a
// total row "合计" follows: the sums of the quantities and amounts (a sum of zero left empty) and the
// average prices, amount ÷ quantity rounded to the price decimals. An empty key lists nothing.
Result<Table> getDetail(const QSqlDatabase &db, const QDate &from, const QDate &to, const QString &key,
                        const DetailSettings &settings);
// The same rows kept compactly.
Result<DetailRows> getDetailRows(const QSqlDatabase &db, const QDate &from, const QDate &to, const QString &key,
                                 const DetailSettings &settings);

// The drill-down of one item's row (the bill summary, the daily and date-range receive-issue-stock
// reports): the lines of the item whose code is `code` (blanks around it do not count; compared as codes
// are stored, without regard to letter case), not the codes that begin with it, dated from `from` to `to`,
// listed as getDetail lists them, ordered by date, bill type, bill number and item code, and with
// `byBatch` by batch number after them. An empty code lists nothing.
Result<Table> getItemDetail(const QSqlDatabase &db, const QDate &from, const QDate &to, const QString &code,
                            const DetailSettings &settings, bool byBatch = false);

// The criteria of the detail list's own query window (收发明细表).
struct DetailCriteria
{
    QDate from{}; // bill dates, both included
    QDate to{};
    // Codes of items, of the line's warehouse (of a transfer's sending half the sending warehouse) and
    // of the bill's project, prefix-inclusive (an upper code takes in the codes beneath it); an empty
    // range takes every line, a given one only lines that have such a record.
    Query::CodeRange items{};
    Query::CodeRange warehouses{};
    Query::CodeRange projects{};
    // The bill kinds to list: receipts (1), stocktakes (5), issues (3), transfers (both halves, 9 and 10).
    bool receipts = true;
    bool stocktakes = true;
    bool issues = true;
    bool transfers = true;
    bool checkedOnly = false; // 审核: lines of checked bills only; else 全部

    // The bill types the kinds ask for, in the order 1, 5, 3, 9, 10.
    QList<int> types() const;
};

// The detail list of the query window: the lines of the criteria, as getDetail lists them (sides, names,
// total row), ordered by date, bill type, bill id, bill number and item code. No kind asked for lists
// nothing.
Result<Table> listDetail(const QSqlDatabase &db, const DetailCriteria &criteria, const DetailSettings &settings);
// The same rows kept compactly: what the detail list shows.
Result<DetailRows> listDetailRows(const QSqlDatabase &db, const DetailCriteria &criteria, const DetailSettings &settings);

} // namespace Dovrak::Report
