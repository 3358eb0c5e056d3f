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

namespace Dovrak::Bills {

// A bill as the engine stores it: icstockbill columns of the header fields, icstockbillentry
// columns of the lines and one value per line column, red columns already negated. The bill model
// (billmodel.h) makes it from what the entry window shows; tests and tools can write one directly.
// Column names are checked against the bill tables before any statement is built.
struct BillLine
{
    int entryId = 0;       // the stored line id of a loaded line; 0 for a line typed in the window
    QVariantList values;   // one value per BillDraft::lineColumns
};

struct BillDraft
{
    int billType = 0;
    QDate date;
    int rob = 0;                                     // 1 a red bill
    QString billNo;                                  // the number box: the typed number, or the number shown
    QList<QPair<QString, QVariant>> headerFields;    // icstockbill columns of the header fields
    QStringList lineColumns;                         // stored icstockbillentry columns
    QList<BillLine> lines;
};

// A committed save: the bill's id, its number and serial as stored, and the line ids the lines got,
// in the order of BillDraft::lines (the model takes them back, so a later save keeps them).
struct SavedBill
{
    int interId = 0;
    QString billNo;
    QString serial;
    QList<int> entryIds;
};

// Why an operation was not carried out. Every refusal leaves the account set as it was.
enum class BillRefusal {
    None,
    NoRight,           // "您无此权限！请与系统管理员联系"
    RequiredField,     // "<caption>不能为空"           (headerField)
    SameWarehouses,    // "调出仓库和调入仓库不能相同！"  (headerField: the receiving warehouse)
    NoLines,           // "请录入明细!"
    NoBillNumber,      // "请输入单据编号!"
    EmptyQuantity,     // "第r行第c列不能为空！"          (row, column)
    InvalidCell,       // a number cell that holds no number (row, column)
    DuplicateNumber,   // "单据编号不能重复!" (new bill), "编号不能重复!" (change)
    NoNumberingRule,   // the bill type has no numbering rule and the number is not typed
    NotFound,          // "数据读取错误!" / "数据读取错误！"
    WrongState,        // a checked or cancelled bill: the state refusals
    NegativeStock,     // the negative-stock list was closed without 继续 (it was the message)
    Failed,            // a database error: its description
};

// The outcome of a save or a state change: ok, or the refusal with the message the window shows
// and, where it helps, the field or cell to put the focus on.
struct BillOutcome
{
    BillRefusal refusal = BillRefusal::None;
    QString message;
    int headerField = -1;  // index into BillLayout::headerFields()
    int row = -1;          // bill-model row (0-based) and grid column (1-based) of the cell
    int column = -1;

    bool ok() const { return refusal == BillRefusal::None; }
    static BillOutcome refused(BillRefusal refusal, QString message)
    {
        BillOutcome outcome;
        outcome.refusal = refusal;
        outcome.message = std::move(message);
        return outcome;
    }
};

struct SaveResult : BillOutcome
{
    SavedBill saved;
};

// The icon the windows show a refusal with (the Parts' icons; `kind` for the few that differ).
MessageIcon refusalIcon(BillRefusal refusal, bool typedNumberClashIsCritical = true);

// The negative-stock list of a save (frmTip), asked before the save commits while its transaction
// is open: the rows to list and whether 继续 is offered (not when gYXFKC is 1). The handler returns
// true for 继续 (keep the bill); 关闭, closing the list or no handler at all roll the save back.
struct NegativeStockWarning
{
    QList<Stock::NegativeStockRow> rows;
    bool continueOffered = true;
};
using NegativeStockHandler = std::function<bool(const NegativeStockWarning &warning)>;

} // namespace Dovrak::Bills
