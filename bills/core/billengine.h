#pragma once

#include "bills/core/billdraft.h"
#include "bills/core/billnumber.h"
#include "bills/core/billsettings.h"

#include <QList>
#include <QSqlDatabase>

#include <memory>

namespace Dovrak::Bills {

// The bill engine of one connection: saving new bills and changes, and the state changes of a set
// of bills (check, uncheck, delete, cancel, uncancel), for every kind of the kind table. Each
// operation is one BEGIN IMMEDIATE transaction holding everything it reads to decide and everything
// it writes (ids, numbers, freed serials, bill rows, current stock); a refusal, a veto or an error
// rolls all of it back. What a write does to current stock is judged in one plan per item and
// warehouse (Stock::PostingPlan), for every kind: a write that lowers a place and leaves it below zero
// is listed. No question is asked while a transaction is open: such a write is rolled back, the list
// is put to the handler, and 继续 writes it again in a new transaction (see NegativeStockWarning). Its
// statements are prepared once and reused: keep one engine per open connection, and drop it before
// the connection closes. Do not call it inside a transaction.
//
//   Bills::BillEngine engine(db);
//   const Result<Bills::SavedBill> saved = engine.insertBill(draft, settings.saveOptions(),
//       [](const Bills::NegativeStockWarning &warning) { return askToContinue(warning); });
//   if (!saved)
//       showFailure(saved.problem(), Bills::refusalIcon(saved.problem()));
//   const Status checked = engine.checkBill({saved->interId}, userId);
//
// A refusal carries its BillRefusal code (`saved.is(Bills::BillRefusal::DuplicateNumber)`), a
// database error is a failure of kind Failure::Error. The entry window normally saves through its
// BillModel (billmodel.h), which validates what the user typed and builds the draft.
class BillEngine
{
public:
    explicit BillEngine(const QSqlDatabase &db);
    ~BillEngine();
    BillEngine(const BillEngine &) = delete;
    BillEngine &operator=(const BillEngine &) = delete;

    QSqlDatabase database() const;

    // Both saves first refuse a draft without a date, or dated the set's blank date 1900-01-01 (which
    // every list and report reads as no date: NoDate, "请输入单据日期!"), and a draft that puts into a
    // number column a value that is not finite or reaches NumberLimit (as the entry window's cells
    // do: InvalidCell, "数值超出范围: \"1e+308\"", the line as Place::row), before anything is written.
    // Inside its write (and again in the write 继续 does anew) each refuses a draft that names a record
    // which is gone, deleted by another window after it was picked (RecordGone, recordGoneMessage): the
    // item of every line, the header's warehouses, supplier, customer, department, project and staff,
    // and every look-up of the kind's layout, one statement per class however many lines name it.
    //
    // Saves a new bill of a kind in the kind table (insertBill): a red draft of a kind that takes no
    // red bills is refused with the kind's BillKind::redRefusal (RedRefused); with typed numbers the
    // number (trimmed) must be new among all bills ("单据编号不能重复!"); the bill takes the next internal id
    // ('ICStockBill') and its number and serial (takeBillNumber), is written with its lines (line
    // ids and order 1, 2, …, each line in its item's unit funitid unless the draft names the column)
    // and change stamp 0, posted to current stock by the kind's signs, the stock rows left empty are
    // removed (Stock::ZeroRule) and the places whose stock it lowers and leaves below zero are put to
    // `handler` (after a rollback; see NegativeStockWarning).
    Result<SavedBill> insertBill(const BillDraft &draft, const SaveOptions &options, const NegativeStockHandler &handler = {});

    // Saves changes to bill `interId` (updateBill): refuses a number that another bill has ("编号不能
    // 重复!"), a bill that is gone ("数据读取错误!"), checked or cancelled, and a bill saved since the
    // draft's change stamp was read ("单据已经被其他用户修改，请重新打开！"), and a bill stored red of a kind
    // that takes no red bills (RedRefused); raises the change stamp and writes the date, the number,
    // the operator and the header fields where they change; replaces the lines (a loaded line keeps its
    // id and the stored columns the draft does not name, and only what changes of it is written; a line
    // whose item changed, and every new line, takes its item's unit funitid unless the draft names the
    // column; new lines continue after the highest stored id; forderid runs 1, 2, …); posts to current
    // stock what the change moves, per item and warehouse what the changed lines move now less what
    // they moved before (the same figures summed in another order move nothing, any other change moves
    // exactly what it changed, however small beside its figures), and checks negative stock as
    // a new bill does wherever the change lowers stock: a receipt cut, a transfer's old receiving
    // warehouse. The year, period, type, red flag and serial stay. A draft that names the stored lines
    // with its change stamp (BillDraft::storedLines, as the bill model makes it) has only the lines it
    // does not hold as stored read and compared, where the list names exactly the bill's lines and the
    // header's warehouses stay; each line is written with the same values either way.
    Result<SavedBill> updateBill(qint64 interId, const BillDraft &draft, const SaveOptions &options,
                                 const NegativeStockHandler &handler = {});

    // The state changes of a set of bills, all or nothing: every bill is read first and the whole
    // set is refused, naming the first bill in id order that is in the wrong state ("编号为:" + its
    // number + why), or "数据读取错误！" when none of the ids exists. Ids that no longer exist (another
    // program deleted their bills after they were chosen) are passed over; `missing`, when given,
    // receives them in id order on success, so that the window can say which bills were not
    // changed. An open bill can be checked, deleted or cancelled; a checked bill only unchecked; a
    // cancelled bill only uncancelled. Delete and cancel take the bills out of current stock and
    // uncancel posts them again, each by its own type's signs; delete frees each bill's serial.
    // Those three check negative stock as a save does, over the whole set at once: the places whose
    // stock they lower and leave below zero are put to `handler` (after a rollback), refused where
    // `options` refuse negative stock; without a handler such a change is not made.
    Status checkBill(const QList<qint64> &interIds, qint64 checkerId, QList<qint64> *missing = nullptr);
    Status unCheckBill(const QList<qint64> &interIds, QList<qint64> *missing = nullptr);
    Status deleteBill(const QList<qint64> &interIds, QList<qint64> *missing = nullptr, const SaveOptions &options = {},
                      const NegativeStockHandler &handler = {});
    Status cancelBill(const QList<qint64> &interIds, QList<qint64> *missing = nullptr, const SaveOptions &options = {},
                      const NegativeStockHandler &handler = {});
    Status unCancelBill(const QList<qint64> &interIds, QList<qint64> *missing = nullptr, const SaveOptions &options = {},
                        const NegativeStockHandler &handler = {});

    // The number a new bill would get now (getBillNo), on this engine's statements.
    Result<BillNumber> getBillNo(int billType, const QDate &date, bool reuseFreedSerials,
                                 const std::optional<QString> &keptSerial = std::nullopt);

private:
    struct Private;
    std::unique_ptr<Private> d;
};

} // namespace Dovrak::Bills
