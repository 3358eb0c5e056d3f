#pragma once

#include "common/platform/result.h"
#include "common/query/ranges.h"
#include "common/report/table.h"

#include <QDate>
#include <QList>
#include <QSqlDatabase>
#include <QString>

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

// The same list for the lines of one item: those whose item code is `code` (blanks around it do not
// count; compared as codes are stored, without regard to letter case), not the codes that begin with
// it. An empty code lists nothing.
Result<Table> getItemDetail(const QSqlDatabase &db, const QDate &from, const QDate &to, const QString &code,
                            const DetailSettings &settings);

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

} // namespace Dovrak::Report
