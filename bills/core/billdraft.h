#pragma once

#include "common/platform/messages.h"
#include "common/stock/stockposting.h"

#include <QDate>
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <functional>
#include <optional>

namespace Dovrak::Bills {

// A bill as the engine stores it: icstockbill columns of the header fields, icstockbillentry
// columns of the lines and one value per line column, red columns already negated. A value is a
// figure, a text, a record id, or a date as a QDate (an invalid one, or the set's blank date, stored
// as the blank date); the engine binds each as its column keeps it. The bill model (billmodel.h)
// makes it from what the entry window's cells hold; tests and tools can write one directly.
// Column names are checked against the bill tables before any statement is built.
struct BillLine
{
    int entryId = 0;     // the stored line id of a loaded line; 0 for a line typed in the window
    QVariantList values; // one value per BillDraft::lineColumns
    // The values are those stored line `entryId` held when the draft's change stamp was read: the
    // line was loaded or last saved with them. A change then reads nothing of the line but its place
    // (BillDraft::storedLines). Heeded only with the change stamp and the stored lines.
    bool asStored = false;
};

// A line of the stored bill when its change stamp was read: its id and its order (forderid; 0 where
// the stored order is no whole number).
struct StoredLine
{
    int entryId = 0;
    int order = 0;
};

struct BillDraft
{
    int billType = 0;
    QDate date;
    int rob = 0;                                  // 1 a red bill
    QString billNo;                               // the number box: the typed number, or the number shown
    QList<QPair<QString, QVariant>> headerFields; // icstockbill columns of the header fields
    QStringList lineColumns;                      // stored icstockbillentry columns
    QList<BillLine> lines;
    // For a change: the change stamp the stored bill had when it was loaded (SavedBill::changeStamp
    // after a save). The change is refused when the bill was saved since. Without it the change
    // replaces the stored bill whatever happened to it meanwhile (tools and tests only).
    std::optional<qint64> changeStamp;
    // For a change: every line the stored bill had when the change stamp was read, each once, in any
    // order. With the stamp it spares the change reading the lines the draft holds as stored
    // (BillLine::asStored): the change looks up in the bill's line ids that the list names just the
    // bill's lines. Without it, or where it names a line twice, leaves one out or names one the bill
    // does not hold (another program deleted it), every stored line is read and compared.
    std::optional<QList<StoredLine>> storedLines;
};

// A committed save: the bill's id, its number and serial as stored, the line ids the lines got,
// in the order of BillDraft::lines (the model takes them back, so a later save keeps them), and the
// bill's change stamp, the one a later change of it must name.
struct SavedBill
{
    qint64 interId = 0;
    QString billNo;
    QString serial;
    QList<int> entryIds;
    qint64 changeStamp = 0;
};

// Why a bill operation was not carried out: the code of its refusal (`result.is(BillRefusal::…)`),
// with the message the window shows and, where it helps, the place (Problem::place) of the header
// field or the cell to put the focus on. Every refusal leaves the account set as it was. A database
// error is a failure of kind Failure::Error, its text the cause, and has no code here.
enum class BillRefusal {
    None,             // no code: 0, as a problem without one has
    NoRight,          // "您无此权限！请与系统管理员联系"
    RequiredField,    // "<caption>不能为空"           (place: the header field)
    SameWarehouses,   // "调出仓库和调入仓库不能相同！"  (place: the receiving warehouse)
    NoLines,          // "请录入明细!"
    NoBillNumber,     // "请输入单据编号!"
    EmptyQuantity,    // "第r行第c列不能为空！"          (place: row and column)
    InvalidCell,      // a number cell that holds no number ("第r行第c列的数值不正确！") or one beyond the
                      // bound of stored numbers ("第r行金额数值超出范围：最大 …"; place: row and column), or
                      // a draft's number that is not finite or out of bounds ("数值超出范围: …"; place: the
                      // line's row)
    DuplicateNumber,  // "单据编号不能重复!" (new bill), "编号不能重复!" (change)
    NoNumberingRule,  // the bill type has no numbering rule and the number is not typed
    NotFound,         // "数据读取错误!" / "数据读取错误！"
    WrongState,       // a checked or cancelled bill: the state refusals
    NegativeStock,    // the negative-stock list was closed without 继续 (it was the message)
    ChangedMeanwhile, // "单据已经被其他用户修改，请重新打开！": saved by someone else since it was loaded
    RedRefused,       // a red bill of a kind that takes none (BillKind::redRefusal, "盘点单不能录入红字…")
    NoDate,           // "请输入单据日期!": no date, or the set's blank date (1900-01-01), which stands for none
    NoItem,           // "第r行没有货品，…": a row that shows something but holds no item (place: the item cell)
    CarriedForward,   // "单据日期不能早于账套结转期间的第一天(…)！": dated before the carry-forward's base
    RecordGone,       // recordGoneMessage: a record the draft names (an item, a warehouse, a supplier …) is
                      // gone (place: the header field as Place::field, its index in BillDraft::headerFields,
                      // or the line and its column as Place::row and Place::column, their indexes in
                      // BillDraft::lines and BillDraft::lineColumns; the bill model names its row and cell)
};

// The icon the windows show a refusal with (each refusal's own icon; `typedNumberClashIsCritical`
// for the few kinds that differ). A database error takes the error icon.
MessageIcon refusalIcon(const Problem &problem, bool typedNumberClashIsCritical = true);

// The negative-stock list of a save (frmTip): the rows to list and whether 继续 is offered (not when
// gYXFKC is 1). It is asked with no transaction open (nobody waits for the person reading it): the
// save is rolled back first, and 继续 saves again in a new transaction, which commits only when the
// rows that go below zero are still the ones listed (else the new list is asked). The handler
// returns true for 继续; 关闭, closing the list or no handler at all leave everything as it was.
struct NegativeStockWarning
{
    QList<Stock::NegativeStockRow> rows;
    bool continueOffered = true;
};
using NegativeStockHandler = std::function<bool(const NegativeStockWarning &warning)>;

} // namespace Dovrak::Bills
