#pragma once

#include "common/platform/result.h"
#include "common/report/table.h"

#include <QDate>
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

} // namespace Dovrak::Report
