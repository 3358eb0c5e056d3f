#pragma once

#include "bills/core/billcell.h"
#include "bills/core/billcontext.h"
#include "bills/core/billdraft.h"
#include "bills/core/billsettings.h"
#include "bills/core/entrylayout.h"
#include "bills/core/itemprice.h"

#include <QDate>
#include <QHash>
#include <QList>
#include <QSqlDatabase>
#include <QString>

#include <optional>

namespace Dovrak::Bills {

class BillEngine;
struct CodeRecord;
struct ItemInput;

// One header field's value: an edit box's text, or a look-up combo's record with the text the combo
// shows. An empty field holds no record; a bill stored without one loads a record of id 0.
struct HeaderValue
{
    QString text;
    RecordRef record;
    bool holdsRecord = false;
};

// The unit a line of item `itemId` that is not stored yet is stored in (a new line, a copied or
// pulled one, a line whose item changed: the unit record its item keeps, funitid), as the bill views
// name a line's unit: the record's name, else the item's unit text where the item keeps no record of
// it; nothing for an item the set no longer keeps.
Result<QString> newLineUnit(const QSqlDatabase &db, qint64 itemId);

// A bill as the entry window shows it, without widgets: the header fields and the grid rows of the
// bill type's layout, the number, date, red flag and state. The window only shows and edits it; every
// rule of a bill lives here or in the engine, so it can be tested without a window:
//
//   Bills::BillModel model(*Bills::readEntryLayout(db, 3));
//   model.setDate(today());
//   model.setHeaderRecord(model.layout().headerFieldIndex(u"fstockid1"_s), Bills::RecordRef{200, u"001"_s, u"主仓库"_s});
//   model.setRowCount(1);
//   model.setItem(0, *item);                                      // from checkItemNumber
//   model.setCell(0, model.layout().roleColumn(Bills::Role::Qty), Bills::BillCell::number(5));
//   Bills::BillContext context{3};
//   const Result<Bills::SavedBill> saved = model.save(engine, context, settings.saveOptions(), askAboutNegativeStock);
//
// Rows are those of the grid, counted from 0 (messages count them from 1); a row is a line exactly
// when its item cell holds text. Columns are the layout's, from 1.
//
// Each cell holds the value the sheet checked (BillCell): the window hands over the figures, dates
// and texts its cells took, never a text to be read again, and the draft carries them as they are
// to the engine, which binds them. The model shows what is stored in the way the user types it: a
// red bill's negated values (in the layout's red columns) as positive numbers, rates and
// percentages as per cent (stored as fractions), and it turns them back when it builds the draft.
// Look-up cells are never negated.
class BillModel
{
public:
    explicit BillModel(BillLayout layout);

    const BillLayout &layout() const { return m_layout; }
    const BillKind &kind() const { return billKind(m_layout.billType()); }

    // Header
    const QString &billNo() const { return m_billNo; }
    void setBillNo(const QString &billNo) { m_billNo = billNo; }
    QDate date() const { return m_date; }
    void setDate(const QDate &date) { m_date = date; }
    bool isRed() const { return m_red; }
    void setRed(bool red) { m_red = red; }
    bool isChecked() const { return m_checked; }
    // A stored bill that was cancelled (it is shown, and a change of it is refused by the save).
    bool isCancelled() const { return m_cancelled; }
    // The serial of the stored bill (fBillNumber), kept when its date changes.
    const QString &serial() const { return m_serial; }
    // The change stamp of the stored bill as loaded or last saved here; none for a new bill. A save
    // of changes names it, and is refused when the bill was saved elsewhere since.
    std::optional<qint64> changeStamp() const { return m_changeStamp; }
    const QString &operatorName() const { return m_operatorName; }
    const QString &checkerName() const { return m_checkerName; }
    // The bill was checked (by `checkerName`) after it was loaded.
    void setChecked(const QString &checkerName);

    const HeaderValue &headerValue(int field) const { return m_header.at(field); }
    // The warehouse the goods of the lines leave, whose book cost prices an item put into a line:
    // the warehouse the kind's posting takes from under the bill's red or blue (a red bill's lines
    // are stored negated, so a red transfer takes from its receiving warehouse fstockid1 and puts
    // into its sending one fstockid2), else the bill's one warehouse fstockid1. Nothing while that
    // header field holds no record.
    QVariant outgoingWarehouse() const;
    void setHeaderText(int field, const QString &text);
    void setHeaderRecord(int field, const RecordRef &record);
    void clearHeaderValue(int field);

    // Lines
    int rowCount() const { return int(m_rows.size()); }
    void setRowCount(int rows);
    void insertRow(int row);
    void removeRow(int row);
    // The stored line id of a row (0 for a row typed in the window or copied).
    int entryId(int row) const { return m_rows.at(row).entryId; }
    void setEntryId(int row, int entryId)
    {
        m_rows[row].entryId = entryId;
        m_rows[row].storedValues.reset();
    }
    const BillCell &cell(int row, int column) const { return m_rows.at(row).cells.at(column - 1); }
    // The cell as the window's sheet checked it (or a rule or a test sets it); it replaces what the
    // cell held, where that came from included.
    void setCell(int row, int column, const BillCell &cell);
    void clearRow(int row);
    // Inserts a copy of `row` above it (every cell as it is, save the unit); the copy has no line
    // id, so it is saved as a new line, and the copied row moves one down. A new line is stored in
    // its item's unit as the item keeps it now, so the copy shows that unit (takeItemUnits), not the
    // unit the copied line was stored in. A unit that cannot be read copies nothing.
    Status copyRow(const QSqlDatabase &db, int row);
    // Fills a row from an item found by its code: the item cell (code, id), name, model, unit and
    // the item's own fields (roles 1000 to 1007). Prices are the kind's and the window's to set.
    // The unit is the item's, save on a stored line that holds the item it was stored with: a save
    // keeps such a line in the unit it is stored in, which the row goes on showing.
    void setItem(int row, const CodeRecord &item);
    // An item typed into the item cell and found: setItem, and, only when the item is new to the
    // line (another item than the cell held), the price that `pricing` gives a price cell that is
    // empty, 0 or filled in by the program (the book cost unless the kind prices otherwise; a price
    // typed, worked out from a typed amount, pulled in or loaded stays), or always the book cost for
    // a kind that prices at book cost; the amount then follows the price. The price remembers what
    // it was taken from (FilledPrice: the item, the warehouse the item's book cost was asked for, the
    // colour). The line's item typed again, or its cell merely left, changes none of its figures.
    void takeItem(int row, const CodeRecord &item, const ItemPricing &pricing = {});
    // An item handed over by the item picker (its book cost asked for the outgoing warehouse): the
    // item cell, name, model, unit, the item's own fields and the quantity gathered, priced as an
    // item typed into the line (takeItem), save that a receipt's item takes its purchase price
    // under gFPrice1 whatever the cell held. The amount follows quantity and price; the other cells
    // stay as they are.
    void setItemInput(int row, const ItemInput &input, const ItemPricing &pricing = {});
    // Takes again every book cost the program put into a line whose item, outgoing warehouse
    // (outgoingWarehouse) or colour is no longer the one it was taken from: the header's warehouse
    // or the bill's red or blue changed after the lines were priced. The amount follows the price; a
    // price typed or worked out from a typed amount stays, and so does a purchase price, which
    // depends on the item alone. The rows whose price changed.
    Result<QList<int>> retakeBookCosts(const QSqlDatabase &db);
    // A look-up cell emptied by the user: its text, code and id go, and for the item cell also the
    // item's name, model, unit and own fields (quantities, prices and amounts stay, for another item
    // typed into the line; until then the row is no line, and a save refuses it).
    void clearCode(int row, int column);
    // A code that names no record: the cell keeps the text typed but loses its code and id; for the
    // item cell the item's name, model, unit, the price, the first four spare columns and the
    // item's own fields go as well.
    void refuseCode(int row, int column);
    // A line may be started in `row` only while every row above it holds an item: the first row
    // above it without one, or -1.
    int firstRowWithoutItem(int row) const;
    // An amount typed on a line whose quantity is filled derives the price: amount ÷ quantity (to 15
    // significant digits, halves away from zero as figures are shown), unless the amount already
    // is quantity × price (to the amount's decimals, as amountFromPrice rounds it) or the quantity
    // is empty or 0; an emptied amount is an amount of 0, and makes the price 0 as a typed 0 does.
    // An amount whose sign differs from the quantity's (a stocktake's loss typed as a positive
    // amount) takes the quantity's sign first, so that the price is never negative. A price so
    // worked out counts as typed. True when the price or the amount changed.
    bool priceFromAmount(int row);

    bool isLine(int row) const;
    // Whether a row shows anything in a visible column (a 0 a formula column worked out aside):
    // a row that does without an item (its item emptied, or figures typed before one) is refused by
    // the save, never left out of it.
    bool showsEntry(int row) const;
    int lineCount() const;
    // The total of a column as the totals grid shows it: the sum of every figure of the column on
    // the lines, the rows a save stores (empty cells add nothing), to 15 significant digits. A sum
    // that a cell does not show at the column's decimals (isHeldFigure: past the bound of stored
    // numbers, or of more than 15 significant digits) is refused with the words for it ("数值超出
    // 范围：最大 999,999,999,999.99"; at four decimals "…最大 99,999,999,999.9999"), so that the
    // totals row says so rather than leave a line out or show a wrong last digit.
    Result<double> columnTotal(int column) const;

    // Empties the model for a new bill (blue, unchecked, no rows).
    void clear();

    // Starts a new bill (newInfo): empty header, every row emptied (the rows stay), blue, unchecked,
    // `operatorName` as biller, dated `today` and then numbered for that date (the next serial).
    // The bill is started also when no number can be proposed; the failure says why.
    Status startNew(const QSqlDatabase &db, const QDate &today, const QString &operatorName, const SaveOptions &options);
    // Turns the bill into a new one (copyInfo): no line ids, the header emptied when `clearHeader`,
    // every row emptied when `clearLines`, unchecked, `operatorName` as biller, no checker, dated
    // `today` and then numbered for that date; it stays red or blue, save that a kind taking no red
    // bills (BillKind::redRefusal) copies a red one as blue. It is priced as a new bill: every price
    // the program filled in at book cost (the kinds priced at book cost, issues and transfers) is
    // taken again at today's book cost of the line's item and the warehouse the goods leave, and
    // follows them from then on; a price typed or worked out from a typed amount stays, and so do a
    // receipt's prices. Each line shows the unit it will be stored in, its item's unit as the item
    // keeps it now (takeItemUnits), whatever unit the copied line was stored in; quantities stay as
    // they are. The copy's lines are stored as they show.
    Status startCopy(const QSqlDatabase &db, const QDate &today, const QString &operatorName, const SaveOptions &options,
                     bool clearHeader, bool clearLines);

    // Each of `rows` holding an item shows the unit it is stored in as a line not stored yet
    // (newLineUnit). Rows without an item keep their cell. Every unit is read before any row
    // changes: a failure changes nothing.
    Status takeItemUnits(const QSqlDatabase &db, const QList<int> &rows);

    // Shows the number the bill would get for its date (getBillNo): for a new bill the next serial
    // (or the first freed one when they are reused), for a stored bill its own serial under the
    // date, so that a stored bill whose date changes keeps its serial. Nothing is written. When no
    // number can be made the number is emptied.
    Status proposeNumber(const QSqlDatabase &db, BillMode mode, const SaveOptions &options);

    // Loads stored bill `context.billId` from the kind's view (getBillInfo), with its change stamp
    // and, for a save of it unchanged, the values as stored. A line's book cost that the program
    // filled in (fPriceKept 0, as every line stored before it was kept) is marked as filled from the
    // line's item and the outgoing warehouse, so that it follows them as on a new bill; a receipt's
    // prices and the prices typed or worked out from a typed amount stay. NotFound ("数据读取错误!") when the view has no
    // row for it. Each line shows the unit it is stored in, as the view names it, and goes on
    // showing it while it holds the item it was stored with (setItem), as a save keeps it.
    Status load(const QSqlDatabase &db, const BillContext &context);

    // The checks of the save command in the order the user meets them, row by row: no row shows
    // anything without an item ("第r行没有货品，请录入货品代码或删除该行！", on its item cell) and
    // every line has a quantity ("第r行第c列不能为空！", for the kinds that check it); the right to save
    // ("您无此权限！请与系统管理员联系"), every required header
    // field ("<caption>不能为空", look-up fields before edit boxes), for a kind that moves stock from
    // one warehouse into another two different warehouses ("调出仓库和调入仓库不能相同！", on the
    // receiving one), then for a new bill the lines
    // ("请录入明细!") before a typed number ("请输入单据编号!"), for a change the number first.
    // A refusal names the header field or the cell (Problem::place).
    Status validate(BillMode mode, const SaveOptions &options) const;

    // The draft the engine stores, with the change stamp of a loaded bill: figures as doubles, dates
    // as QDate (an empty date cell as an invalid one, which the engine stores as the blank date),
    // texts trimmed, look-ups as record ids, values left as loaded as stored, and with a price
    // column where each line's price came from (fPriceKept). InvalidCell with the cell when a number cell holds an
    // infinity or a number of StoredNumberLimit (1e12) or more in magnitude, naming the column's
    // caption and the bound at its decimals ("第2行金额数值超出范围：最大 999,999,999,999.99"), in a
    // bounded column a negative number (its bound 0), or holds NaN or no number ("第r行第c列的数值
    // 不正确！").
    Result<BillDraft> makeDraft() const;

    // Every total of the totals row can be shown: refused (InvalidCell, "金额合计数值超出范围：最大
    // 999,999,999,999.99") for the first summed column whose columnTotal is refused.
    Status checkTotals() const;

    // validate(), makeDraft(), checkTotals() and the engine's insertBill (mode New) or updateBill
    // (mode Modify).
    // After a save the rows keep the line ids they got and the units they show as the units they are
    // stored in, the model shows the stored number and serial,
    // keeps the new change stamp and the context names the saved bill; the mode is the window's to
    // change. A refused save changes nothing in the model; a record gone since it was picked is named
    // as the window shows it, at its field or cell (goneRecordShown).
    Result<SavedBill> save(BillEngine &engine, BillContext &context, const SaveOptions &options,
                           const NegativeStockHandler &handler = {});

private:
    // A value of a loaded bill as stored, with what the window was shown for it: while the cell or
    // the header field still shows it, a save stores the value back as it was (a NULL, a per cent's
    // last digit, a sign the entry rules would not give, a figure a cost run wrote unrounded).
    struct LoadedCell
    {
        BillCell shown;
        QVariant stored;
    };
    struct LoadedHeader
    {
        HeaderValue shown;
        QVariant stored;
    };
    // The item a stored line was loaded or saved with and the text of the unit it is stored in.
    struct StoredUnit
    {
        qint64 itemId = 0;
        QString unit;
    };
    struct Row
    {
        int entryId = 0;
        QList<BillCell> cells;
        // The stored values of a loaded line by column (none for a line typed or copied), and where
        // its price came from as stored (fPriceKept), kept while the price is the one loaded.
        QHash<int, LoadedCell> loaded;
        QVariant loadedPriceKept;
        // The unit of the stored line (none for a line typed, copied or pulled): a save keeps it
        // while the line holds the item it was stored with, and takes the item's unit when the
        // line's item changes (BillEngine).
        std::optional<StoredUnit> storedUnit;
        // The values the stored line `entryId` holds, as a draft names them (draftLineColumns): read
        // by the load, or the values the last save stored. A draft line that makes the same values is
        // handed over as stored (BillLine::asStored).
        std::optional<QVariantList> storedValues;
    };
    Row emptyRow() const;
    // The stored line columns a draft names, in its order.
    QStringList draftLineColumns() const;
    // The header fields a draft names, in its order: the look-ups, then the edit boxes, each with a column.
    QList<int> draftHeaderFields() const;
    // A save refused for a record that is gone (BillRefusal::RecordGone, at the draft's place) as the
    // window shows the record: the caption of its field or column with the code and name shown, at the
    // field or cell.
    Problem goneRecordShown(const Problem &refusal) const;
    // The sign a stored figure of `column` is shown with: -1 for a red column of a red bill of a
    // kind whose red bills reverse its blue ones (stored negated, shown as typed), else 1. A load
    // and a save use the same sign, so that a figure saved unchanged keeps its sign.
    int shownSign(const GridColumn &column) const;
    // The stored value a save writes for `column` of `row` unchanged since the load; none for a
    // cell that was changed, or not loaded.
    std::optional<QVariant> keptValue(int row, int column) const;
    // Takes again the book cost of every line whose price the program filled in and whose item,
    // outgoing warehouse or colour changed since (or of every such line, `everyPrice`), all or
    // nothing: a failure leaves every line as it was. The rows whose price changed.
    Result<QList<int>> retakePrices(const QSqlDatabase &db, bool everyPrice);
    // The amount follows a price or quantity set here: quantity × price to the amount's decimals,
    // halves away from zero as the amount is shown (roundShown), as the amount column's formula
    // works it out.
    void amountFromPrice(int row);
    // What a book cost put into `row` now would be taken from: its item, the outgoing warehouse
    // and the bill's colour.
    FilledPrice bookCostSource(int row, const QVariant &warehouse) const;
    // Prices a line whose item is new to it, typed or handed over by the item picker (takeItem,
    // setItemInput), and the amount follows.
    void priceItem(int row, const CodeRecord &item, const ItemPricing &pricing, bool handedOver);
    // Sets the cell of `role` in `row`, when the layout has a column of the role.
    void setRoleCell(int row, int role, const BillCell &cell);

    BillLayout m_layout;
    QString m_billNo;
    QDate m_date;
    bool m_red = false;
    bool m_checked = false;
    bool m_cancelled = false;
    QString m_serial;
    std::optional<qint64> m_changeStamp;
    // The lines of the stored bill as of m_changeStamp (load or last save), every one of them, and
    // that bill's id.
    QList<StoredLine> m_storedLines;
    qint64 m_storedBillId = 0;
    QString m_operatorName;
    QString m_checkerName;
    QList<HeaderValue> m_header;
    // The stored header values of a loaded bill by field (none for a new bill or a copy).
    QHash<int, LoadedHeader> m_loadedHeader;
    QList<Row> m_rows;
};

} // namespace Dovrak::Bills
