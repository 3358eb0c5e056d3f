#pragma once

#include "common/platform/result.h"

#include <QList>
#include <QSqlDatabase>
#include <QString>
#include <QVariant>

#include <functional>

namespace Dovrak::Setup {

// The basic-data spreadsheet: the categories and records of one tree class on one sheet, row 1 the
// headings, one entry per row from row 2 on. Columns: the class's first two visible fields (short
// code and code), "是否为分类", "所属分类", the further visible fields, and for the item class
// "期初数量" and "期初金额". A category has its name in column 2, "是" in column 3 and its parent's
// name in column 4; a record's field valued from another class or list holds that entry's name.
//
//   Result<int> written = exportBasicInfo(db, classId, fileName);            // the export
//
//   auto sheet = readSpreadsheet(fileName, sheetName);                         // the import
//   auto fields = loadImportFields(db, classId);
//   QList<SheetColumn> columns = sheetColumns(*sheet);                         // the user ticks, moves
//   auto done = importSummary(db, {classId, ImportMode::Overwrite}, *sheet, *fields,
//                             mapColumns(columns, fields->size()), progress);

inline const QString MsgExporting = QStringLiteral("正在导出数据...");
inline const QString MsgExportFailed = QStringLiteral("导出失败!");
inline const QString CategoryFlagCaption = QStringLiteral("是否为分类");
inline const QString ParentCaption = QStringLiteral("所属分类");
inline const QString CategoryYes = QStringLiteral("是");
inline const QString OpeningQtyHeading = QStringLiteral("期初数量");
inline const QString OpeningAmountHeading = QStringLiteral("期初金额");
inline const QString OpeningQtyCaption = QStringLiteral("初始数量");
inline const QString OpeningAmountCaption = QStringLiteral("初始金额");
inline const QString MsgWrongValueSuffix = QStringLiteral("输入不正确");
inline const QString MsgCodeExistsSuffix = QStringLiteral("代码已经存在");
inline const QString MsgNameExistsSuffix = QStringLiteral("已经存在");

// The class whose entries carry an opening quantity and amount.
inline constexpr int ItemClassId = 3;

// A tree class of basic data as the wizard's class lists show it.
struct ImExportClass
{
    int id = 0;
    QString name;  // fItemName
    QString table; // fItemTable
};

// The tree classes (tblItemClass type '0') in the order of their ids (loadItemClasses).
Result<QList<ImExportClass>> loadItemClasses(const QSqlDatabase &db);

// The sheet of the class: the heading row, then its unlocked categories and records in the order of
// their path and depth. Items carry their opening stock summed (the opening rows of OpeningStock).
Result<QList<QVariantList>> exportSheet(const QSqlDatabase &db, int classId);

// Writes exportSheet to a new .xlsx file at `path` (sheet "Sheet1"): the number of entries written,
// or why nothing was written.
Result<int> exportBasicInfo(const QSqlDatabase &db, int classId, const QString &path);

// "导出完成,共导出" n "条数据"
QString exportDoneText(int rows);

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

// The fields an import can fill: the class's first two visible fields, the category flag and the
// parent, then the further visible fields but ffullname, and for the item class the opening
// quantity ("初始数量", fQty) and amount ("初始金额", fAmount).
Result<QList<ImportField>> loadImportFields(const QSqlDatabase &db, int classId);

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

enum class ImportMode {
    Append,   // "追加": an entry that exists fails its row
    Overwrite // "覆盖": an existing record is updated in place
};

struct ImportSettings
{
    int classId = 0;
    ImportMode mode = ImportMode::Append;
};

struct ImportCounts
{
    int total = 0; // the sheet's data rows
    int correct = 0;
    int failed = 0;
};

struct ImportOutcome
{
    ImportCounts counts; // total: the sheet's data rows; correct and failed: rows of committed batches
    QStringList log;     // "行号：" row "  " reason, one line per failed row
    // The sheet row (from 2) where the import stopped before the end, 0 when it went through every
    // row: the rows above it are in the counts, and nothing from it on was written.
    int stoppedAtRow = 0;
    // Why it stopped there: cancelled when ImportBatching::committed said so, otherwise the failure of
    // the transaction of the batch that began at that row, whose rows were all rolled back.
    Status stop;
};

// Told after every row that ran (skipped rows are not counted), inside the transaction of its batch:
// it must neither wait for a person nor let other work of the window run.
using ImportProgress = std::function<void(const ImportCounts &)>;

// 2,000 rows of items take under a tenth of a second on the synthetic set (bench/benchimexport.cpp).
inline constexpr int DefaultImportBatchRows = 2000;
inline constexpr int DefaultImportBatchMilliseconds = 500;

// How an import commits. The sheet's rows go in batches, each batch one transaction and each row of it
// under a savepoint of its own, so that a row that fails is rolled back alone and the other rows of
// its batch stay. A batch ends after `rows` sheet rows (skipped ones included) or, sooner, once it
// has run `milliseconds` (0: no such bound), so that other programs wait no longer than that for the
// account set and a window can stop the import between batches.
struct ImportBatching
{
    int rows = DefaultImportBatchRows;
    int milliseconds = DefaultImportBatchMilliseconds;
    // Told after each committed batch, with no transaction open: the counts so far and the data rows
    // gone through (skipped ones included). Returning false stops the import there: the rows of the
    // committed batches stay and no further row is read.
    std::function<bool(const ImportCounts &counts, int rowsDone)> committed;
};

// Imports the sheet's rows into the class in batches (importSummary). A category row ("是" in the
// column of the category flag) is found or made by its name (sheet column 2) under its parent; a
// record row by its code. Rows without a name, or records without code or name, are skipped. A row
// that fails is logged with its reason and the import goes on. Refused before any row when the code,
// the name, the category flag or a field from row 5 on has no column. While it runs, a connection
// without temporary tables or triggers keeps its temporary store in memory (PRAGMA temp_store), and
// gets its own setting back at the end.
Result<ImportOutcome> importSummary(const QSqlDatabase &db, const ImportSettings &settings, const QList<QVariantList> &sheet,
                                    const QList<ImportField> &fields, const QList<int> &mapping,
                                    const ImportProgress &progress = {}, const ImportBatching &batching = {});

// The texts of the wizard's status label.
QString importTotalText(int total);                     // "共" N "条数据"
QString importProgressText(const ImportCounts &counts); // "共N条信息，其中a条正确，b条失败"
QString importDoneText(const ImportCounts &counts);     // "导入完成，其中a条正确，b条失败"
// The status at the end: importDoneText, or for an import that stopped before its end
// "导入已取消，其中a条正确，b条失败，第N行起未导入" ("导入中止，…" when a failure stopped it).
QString importOutcomeText(const ImportOutcome &outcome);
// "请为字段X指定导入文件中对应的列!"
QString missingColumnText(const QString &caption);

} // namespace Dovrak::Setup
