#pragma once

#include "common/platform/result.h"

#include <QHash>
#include <QList>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>

namespace Dovrak::Bills {

// The layout of a bill type's window as the bill-window definitions give it: one header field per
// tblBillInfo row, one grid column per tblBillInfoEntry row, and which column plays which standard
// role. The bill model, the entry window and the bill viewer find fields and columns only through it.
// The windows that show a bill differ in a few rules (LayoutRules): the entry window of a kind reads
// it through Bills::readEntryLayout, the viewer with its own rules.
//
//   const Result<BillLayout> layout = BillLayout::read(db, 9, {.spareColumns = 4});
//   const int qty = layout->roleColumn(Role::Qty);            // the 数量 column, or 0
//   for (const HeaderField &field : layout->headerFields()) ...
//
// Columns are numbered as the grids number them: 1 is the first column after the row headers.
// A layout of n definition rows has n + spareColumns columns; the last ones are spare (hidden,
// never stored).

// SystemColumnRole (fSystemTypeId).
namespace Role {
constexpr int ItemCode = 1;
constexpr int ItemName = 2;
constexpr int Model = 3;
constexpr int Unit = 4;
constexpr int Qty = 5;
constexpr int Price = 6;
constexpr int PriceWithTax = 7;
constexpr int Rate = 8; // the tax rate, kept as a fraction, shown as per cent
constexpr int Amount = 9;
constexpr int AmountWithTax = 10;
constexpr int StoredOnly = 11; // a standard column the windows store and do nothing else with
constexpr int BatchNo = 12;
constexpr int ItemFieldA = 1000; // 1000 to 1006: the item's fields fA to fG
constexpr int ItemFieldH = 1007; // the item's fH, a record of tblItem
} // namespace Role

// FieldDataType (fType): the kind of a column's cells.
enum class CellKind { Other = 0, Integer = 1, Float = 2, Text = 3, Currency = 4, Date = 6, Percent = 7 };

// FieldKind (fFieldType).
enum class FieldKind { Plain = 0, ClassRecord = 1, ListEntry = 2 };

// A header field (tblBillInfo row): a look-up combo for a field whose values are basic-data
// records (classId not 0), an edit box otherwise.
struct HeaderField
{
    int index = 0;     // findex
    QString caption;   // fcaption, as "收货仓库:"
    QString fieldName; // fFieldName: the icstockbill column; empty: shown, never stored
    int classId = 0;   // fitemclassid
    FieldKind fieldKind = FieldKind::Plain;
    bool required = false; // fCanNull 0
    double left = 0;       // fleft, ftop, fwidth in twips
    double top = 0;
    double width = 0;
    int tabIndex = 0;
    bool visible = false; // fisvisible 1
    // The definition as the field's label keeps it: fFieldName, fitemclassid, fFieldType and
    // fCanNull as stored, joined by "&*&" (an empty part for an empty value).
    QString definitionTag;

    bool isLookUp() const { return classId != 0; }
    // The caption without its last character, as the messages name the field ("收货仓库").
    QString shortCaption() const { return caption.left(caption.size() - 1); }
};

// A grid column (tblBillInfoEntry row; when two rows share a column the later one wins and the
// field names of both are kept).
struct GridColumn
{
    int column = 0; // fCol
    QString caption;
    QStringList fieldNames; // fFieldName of every row of this column
    FieldKind fieldKind = FieldKind::Plain;
    CellKind cellKind = CellKind::Other;
    int decimals = 0;       // fNumberDec (0 for integer cells)
    bool multiLine = false; // fIsMultiRows
    int classId = 0;        // fColId: not 0 for a look-up column (record id and code per cell)
    bool summed = false;    // fIsSum (of any definition row of the column)
    bool red = false;       // fIsRed: stored negated on a red bill
    bool locked = false;    // fIsLock
    QString formula;        // fFormula; the amount column gets quantity * price
    bool stored = false;    // fIsInsert: a column of icstockbillentry, written and loaded
    int insertFlag = 0;     // fIsInsert as stored (0 when empty): 1 names a column of the bill view
    int role = 0;           // fSystemTypeId, 0 none
    double width = 0;
    bool visible = true;      // fisvisible not 0, and not a spare column
    bool nonNegative = false; // number cells bounded by 0 (the kind's roles)
    bool spare = false;       // one of the five columns after the defined ones

    bool isLookUp() const { return classId != 0; }
    bool isNumeric() const
    {
        return !isLookUp()
            && (cellKind == CellKind::Integer || cellKind == CellKind::Float || cellKind == CellKind::Currency
                || cellKind == CellKind::Percent);
    }
    // The stored column's name in icstockbillentry (the field names joined by "," as the grid's
    // header cell holds them; a column named twice is therefore no valid column).
    QString fieldName() const { return fieldNames.join(u','); }
};

// What the windows that lay a bill out differ in.
struct LayoutRules
{
    int spareColumns = 5;             // hidden columns after the defined ones
    QList<int> nonNegativeRoles = {}; // the number cells of columns of these roles take no negative values
    // The amount column computes quantity times price, whatever formula it was given (the entry
    // window); otherwise every column keeps its own formula.
    bool amountIsQtyTimesPrice = false;
};

class BillLayout
{
public:
    // Reads the definitions of `billType`.
    static Result<BillLayout> read(const QSqlDatabase &db, int billType, const LayoutRules &rules);
    // The layout of a bill type without definitions (or whose definitions cannot be read): no header
    // fields, and only the spare columns.
    static BillLayout empty(int billType, int spareColumns = LayoutRules().spareColumns);

    BillLayout() = default;

    int billType() const { return m_billType; }
    const QList<HeaderField> &headerFields() const { return m_header; }
    // The header field whose column is `fieldName` (without regard to case), or -1.
    int headerFieldIndex(const QString &fieldName) const;

    // Columns 1 to columnCount(), spare ones included.
    int columnCount() const { return int(m_columns.size()); }
    const GridColumn &column(int column) const { return m_columns.at(column - 1); }
    // The columns a save writes and a load fills: stored, named, in column order.
    QList<int> storedColumns() const;
    // The column of a role, or 0. Definition rows are taken in column order and a later row of a
    // role replaces an earlier one, also when two rows share a column.
    int roleColumn(int role) const;
    // The summed columns.
    QList<int> summedColumns() const;

    // The letters by which a formula names a column: 1 "A" … 26 "Z", 27 "AA", 28 "AB" …
    static QString columnLetters(int column);

private:
    int m_billType = 0;
    QList<HeaderField> m_header;
    QList<GridColumn> m_columns;
    QHash<int, int> m_roleColumns;
};

} // namespace Dovrak::Bills
