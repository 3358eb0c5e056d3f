#pragma once

#include "setup/core/billdesign.h"

#include "common/platform/result.h"

#include <QList>
#include <QSet>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>

namespace Dovrak::Setup {

// The entries of a list row of the property sheets: names shown, codes kept, in the same order.
struct ChoiceList
{
    QStringList names;
    QStringList codes;

    // The position of `code`, or -1.
    int indexOf(const QString &code) const { return int(codes.indexOf(code.trimmed())); }
};

// FieldKind: 无, 核算项目, 基础资料.
ChoiceList kindChoices();
// FieldDataType: 整型, 浮点数, 文本, 日期, 百分比.
ChoiceList dataTypeChoices();

// The classes a reference field can draw on, from tblItemClass in fitemclassid order: tree classes
// (fItemType '0') for 核算项目, simple code lists ('1') for 基础资料.
struct ClassCatalogue
{
    ChoiceList treeClasses;
    ChoiceList codeLists;
    QSet<QString> usableTreeClasses; // the tree classes whose table exists

    // Whether a field of `kind` may be saved with `classId` (kinds other than 1 and 2 always may).
    bool allows(const QString &kind, const QString &classId) const;
};
Result<ClassCatalogue> readClassCatalogue(const QSqlDatabase &db);

// The rows of the header-field sheet (frmMainBillSelfA).
namespace SheetA {
constexpr int Caption = 1, FieldName = 2, CanNull = 3, Kind = 4, TreeClass = 5, CodeList = 6, TabIndex = 7, System = 8,
              Visible = 9, RowCount = 9;
// The rows hidden for a field of `kind`: the class rows it does not use, and the system row.
QSet<int> hiddenRows(const QString &kind);
} // namespace SheetA

// The rows of the grid-column sheet (frmMainBillSelfB).
namespace SheetB {
constexpr int Caption = 1, FieldName = 2, Kind = 3, TreeClass = 4, CodeList = 5, DataType = 6, Decimals = 7, MultiRows = 8,
              Formula = 9, Sum = 10, Red = 11, CanNull = 12, Col = 13, Lock = 14, Insert = 15, Visible = 16, SystemType = 17,
              SystemRole = 18, RowCount = 18;
// The rows hidden when the sheet is filled for a column of `kind` and `dataType`.
QSet<int> hiddenRows(const QString &kind, const QString &dataType);
// Rows 17 and 18 are locked for the standard columns of roles 1 to 20.
bool systemRowsLocked(const QString &systemRole);

// Choosing a data type in the sheet: shows and hides the number rows and sets the hidden ones to "0"
// (the formula row keeps its state and value).
void chooseDataType(ColumnItem &column, QSet<int> &hidden);
// Choosing a kind: for a reference the column becomes text with its number rows "0", an empty
// formula and the first class of its list; the class row of the kind is shown and the others hidden.
void chooseKind(ColumnItem &column, QSet<int> &hidden, const ClassCatalogue &classes);
} // namespace SheetB

// Choosing a kind in the header-field sheet: the class row of the kind is shown with its first class.
void chooseHeaderKind(HeaderItem &field, QSet<int> &hidden, const ClassCatalogue &classes);

} // namespace Dovrak::Setup
