#pragma once

#include "common/platform/result.h"

#include <QList>
#include <QSqlDatabase>
#include <QString>
#include <QStringView>
#include <QVariant>

// The rows of tblSystemInfo (the options and state of an account set, one row per ftypeid), by name.
// Code names a row by its constant, never by its number:
//
//   const Result<QVariant> year = Db::SystemInfo::value(db, Db::SystemInfo::CarryForwardYear);
//   Db::SystemInfo::write(db, Db::SystemInfo::CurrentPeriod, QStringLiteral("4"));
//
// A row is written with its fname, and with its description in fdescription (the name again for
// every row but BillNoEditable).
namespace Dovrak::Db::SystemInfo {

struct Row
{
    int id = 0;                   // ftypeid
    QStringView name = {};        // fname as the writers give it
    QStringView description = {}; // fdescription where it is not the name

    QString nameText() const { return name.toString(); }
    QString descriptionText() const { return (description.isEmpty() ? name : description).toString(); }
};

// The start information (the start period, the number of periods, the current period and the
// account set's name).
inline constexpr Row StartYear{1, u"账套启用年份"};
inline constexpr Row StartPeriod{2, u"账套启用期间"};
inline constexpr Row PeriodCount{3, u"期间数"};
inline constexpr Row CurrentYear{4, u"当前年份"};
inline constexpr Row CurrentPeriod{5, u"当前期间"};
inline constexpr Row AccountSetName{15, u"账套名称"};

// The system parameters of the options window.
inline constexpr Row BillNoEditable{7, u"单据编号可以修改", u"1:单据编号可以修改"};
inline constexpr Row QuantityDecimals{8, u"小数点位数"};
inline constexpr Row ReuseFreedNumbers{19, u"是否自动填加断号"};
inline constexpr Row WarningAtStart{20, u"启动时是否显示库存预警信息"};
inline constexpr Row PriceDecimals{30, u"单价小数位"};
inline constexpr Row ReceiptTakesPurchasePrice{31, u"采购入库单取采购价"};
inline constexpr Row IssueTakesReceiptPrice{34, u"出库单取入库价"};
// Stored the other way round from its name: 1 when negative stock is refused.
inline constexpr Row NegativeStockRefused{42, u"允许负库存"};
// The word for "item" in captions and column titles.
inline constexpr Row ItemWord{43, u"物料名称"};

// Rows of the demonstration set that the login reads.
inline constexpr Row Initialised{14, u"初始化"};
inline constexpr Row Colour1{16, u"颜色1"};
inline constexpr Row Colour2{17, u"颜色2"};
inline constexpr Row DataVersion{18, u"数据版本"};    // must be "5.0"
inline constexpr Row AccountSetKind{21, u"账套类型"}; // must be "A1"
// 1: the login re-dates the demonstration bills once and deletes the row.
inline constexpr Row Demonstration{100, u"演示数据"};

// The period work: the end date of the last cost run, and the base period a carry-forward recorded
// (no CarryForwardYear row: no carry-forward has happened).
inline constexpr Row LastCostRunDate{45, u"最后一次核算日期"};
inline constexpr Row CarryForwardYear{46, u"结转年度"};
inline constexpr Row CarryForwardPeriod{47, u"结转期间"};

// The most decimals the quantities of stock have been kept with (Stock::ZeroRule): raised before a
// write changes the decimals of the set or of a quantity column (the account set's triggers), never
// lowered, so that a stock row is never judged empty at fewer decimals than lines were once stored
// with. (Row 49, which an earlier version kept for amounts, is no longer read: amounts are held as
// stored.)
inline constexpr Row HeldQuantityDecimals{48, u"库存数量最多小数位"};

// The fvalue of `row`; an invalid QVariant when the account set lacks the row.
Result<QVariant> value(const QSqlDatabase &db, const Row &row);

// Replaces `row` by one row holding `value`, with its name and description.
Status write(const QSqlDatabase &db, const Row &row, const QString &value);

// Deletes `rows`; rows the account set lacks are passed over.
Status remove(const QSqlDatabase &db, const QList<Row> &rows);

} // namespace Dovrak::Db::SystemInfo
