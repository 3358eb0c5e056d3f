#pragma once

#include "common/platform/result.h"

#include <QList>
#include <QSqlDatabase>
#include <QString>
#include <QVariant>

// The import's field list and how the sheet's columns feed it: the fields of the class the import
// can fill, the columns of the loaded sheet as the wizard lists them, and the mapping of the ticked
// columns onto the fields.
namespace Dovrak::Setup {

inline const QString OpeningQtyCaption = QStringLiteral("初始数量");
inline const QString OpeningAmountCaption = QStringLiteral("初始金额");
inline const QString MsgIncompleteFields = QStringLiteral("基础资料字段定义不完整!");

// A row of the import's field list.
struct ImportField
{
    enum class Role {
        Value,        // a field of the class (or the item's opening quantity or amount)
        CategoryFlag, // "是否为分类"
        Parent,       // "所属分类": always read from sheet column 4, whatever it is mapped to
    };
    Role role = Role::Value;
    QString caption;
    bool required = false;
    QString fieldName; // the class-table column (fShortNumber: tblItem only)
    int valueClassId = 0;
    int valueKind = -1; // 0 records of a tree class, 1 entries of a simple list, -1 a typed value
    int fieldType = 1;  // 0 date, 1 text, 12 currency, 13 number
};

// The field rows that the list fixes: the category flag third, the first further field fifth.
inline constexpr int CategoryFlagRow = 2;
inline constexpr int FirstFurtherRow = 4;

// The fields an import can fill: the class's first two visible fields, the category flag and the
// parent, then the further visible fields but ffullname, and for the item class the opening
// quantity ("初始数量", fQty) and amount ("初始金额", fAmount).
Result<QList<ImportField>> loadImportFields(const QSqlDatabase &db, int classId);

// Whether the field is the item's opening quantity (fQty) or amount (fAmount) of that list.
bool isOpeningQtyField(const ImportField &field);
bool isOpeningAmountField(const ImportField &field);

// A column of the loaded sheet as the wizard lists it: one per non-empty heading of row 1.
struct SheetColumn
{
    bool ticked = true;
    QString heading; // trimmed
    int column = 0;  // in the sheet, from 1
};

QList<SheetColumn> sheetColumns(const QList<QVariantList> &sheet);

// Swaps the row with the one `step` away (-1 up, +1 down); false, changing nothing, past an end.
bool moveSheetColumn(QList<SheetColumn> &columns, int row, int step);

// The mapping: the k-th ticked column feeds field row k. One sheet column (from 1) per field row,
// 0 for a field row left without one; surplus columns are ignored.
QList<int> mapColumns(const QList<SheetColumn> &columns, qsizetype fieldCount);

// "请为字段X指定导入文件中对应的列!"
QString missingColumnText(const QString &caption);

} // namespace Dovrak::Setup
