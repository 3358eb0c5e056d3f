#pragma once

#include <QString>
#include <QStringView>

#include <array>

namespace Dovrak::Stock {

// The bill types (icstockbill.ftrantype; also the ftypeid of the numbering rules, freed serials,
// bill-window definitions, view descriptions and print templates).
namespace BillTypeId {
inline constexpr int OpeningData = 0;      // 初始数据
inline constexpr int Receipt = 1;          // 采购入库单
inline constexpr int FinishedReceipt = 2;  // 完工入库单
inline constexpr int Issue = 3;            // 生产领料单
inline constexpr int SalesIssue = 4;       // 销售出库单
inline constexpr int Stocktake = 5;        // 盘点单
inline constexpr int StocktakeGain = 6;    // 盘盈单
inline constexpr int OtherReceipt = 7;     // 其它入库单
inline constexpr int OtherIssue = 8;       // 其它出库单
inline constexpr int Transfer = 9;         // 仓库调拨单
inline constexpr int TransferSending = 10; // a transfer seen from its sending warehouse; never stored
} // namespace BillTypeId

// The side of a receive-and-issue list a line of the type stands on: the received (入库) or the
// issued (出库) columns. A transfer line stands on the received side as type 9 and on the issued
// side as type 10; a stocktake line stands on the received side with its signed quantity.
enum class BillSide { None, Receive, Issue };

// One bill type: its name, its bill view, the name and field prefix the bill-window designer is
// opened with, its side, and how its lines move current stock: the sign with which each line's
// quantity and amount go to the warehouse of the header column fstockid1 and to that of fstockid2
// (0: that column moves nothing). Posting on save, change, delete, cancel and uncancel, the stock
// rebuild, the bill kinds, the designer entries and the reports all read this one table.
//
//   receipt (1)    + at fstockid1
//   issue (3)      - at fstockid1
//   stocktake (5)  + at fstockid1 (the lines carry signed gains and losses)
//   transfer (9)   + at fstockid1 (receiving), - at fstockid2 (sending)
//
// No component writes the other types, so they move nothing.
//
//   const Stock::BillType transfer = Stock::billType(Stock::BillTypeId::Transfer);
//   transfer.view            // u"vDB"
//   transfer.signStock2      // -1: a transfer takes from fstockid2
struct BillType
{
    int type = 0;
    QStringView name = {};           // the type's standard name (print-template lists, default templates)
    QStringView view = {};           // the bill view of its headers and lines; empty: the type has none
    QStringView designerName = {};   // the name the designer shows, where it is not `name`
    QStringView designerPrefix = {}; // the letter in the names of fields the designer adds
    BillSide side = BillSide::None;
    int signStock1 = 0;
    int signStock2 = 0;
    bool stored = true; // false: a type that no bill has (the sending half of a transfer)

    constexpr bool movesStock() const { return signStock1 != 0 || signStock2 != 0; }
    QString nameText() const { return name.toString(); }
    QString viewName() const { return view.toString(); }
    QString designerTitle() const { return (designerName.isEmpty() ? name : designerName).toString(); }
};

// Every bill type, in the order of the type.
inline constexpr std::array<BillType, 11> BillTypes = {{
    {.type = BillTypeId::OpeningData, .name = u"初始数据", .view = u"vInitData", .designerPrefix = u"w"},
    {.type = BillTypeId::Receipt,
     .name = u"采购入库单",
     .view = u"vGIn",
     .designerPrefix = u"A",
     .side = BillSide::Receive,
     .signStock1 = +1},
    {.type = BillTypeId::FinishedReceipt,
     .name = u"完工入库单",
     .view = u"vGWGIn",
     .designerPrefix = u"B",
     .side = BillSide::Receive},
    {.type = BillTypeId::Issue,
     .name = u"生产领料单",
     .view = u"vGSCOut",
     .designerPrefix = u"C",
     .side = BillSide::Issue,
     .signStock1 = -1},
    {.type = BillTypeId::SalesIssue,
     .name = u"销售出库单",
     .view = u"vGProductOut",
     .designerPrefix = u"D",
     .side = BillSide::Issue},
    {.type = BillTypeId::Stocktake,
     .name = u"盘点单",
     .view = u"vPD",
     .designerName = u"盘亏单",
     .designerPrefix = u"E",
     .side = BillSide::Receive,
     .signStock1 = +1},
    {.type = BillTypeId::StocktakeGain, .name = u"盘盈单", .view = u"vGMore", .designerPrefix = u"F", .side = BillSide::Receive},
    {.type = BillTypeId::OtherReceipt,
     .name = u"其它入库单",
     .view = u"vGOtherIn",
     .designerPrefix = u"G",
     .side = BillSide::Receive},
    {.type = BillTypeId::OtherIssue,
     .name = u"其它出库单",
     .view = u"vGOtherOut",
     .designerPrefix = u"H",
     .side = BillSide::Issue},
    // The sales issue's letter again: the designer is opened so for both.
    {.type = BillTypeId::Transfer,
     .name = u"仓库调拨单",
     .view = u"vDB",
     .designerPrefix = u"D",
     .side = BillSide::Receive,
     .signStock1 = +1,
     .signStock2 = -1},
    {.type = BillTypeId::TransferSending, .name = u"调拨单", .side = BillSide::Issue, .stored = false},
}};

// The row of `type`; for a number that is no bill type, a row of that number without name or view
// that moves nothing and stands on neither side.
constexpr BillType billType(int type)
{
    for (const BillType &row : BillTypes) {
        if (row.type == type)
            return row;
    }
    return BillType{.type = type};
}

// The stored bill types that move stock, as SQL lists them ("1, 3, 5, 9"): the kinds whose quantity
// columns stock is held at.
inline QString stockMovingTypesSql()
{
    QString types;
    for (const BillType &type : BillTypes) {
        if (!type.stored || !type.movesStock())
            continue;
        if (!types.isEmpty())
            types += QStringLiteral(", ");
        types += QString::number(type.type);
    }
    return types;
}

} // namespace Dovrak::Stock
