#pragma once

#include "common/platform/result.h"
#include "setup/core/importfields.h"

#include <QList>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <functional>

// The import of a basic-data sheet into its class: the settings, the batches it commits in, what it
// reports while it runs and at its end.
namespace Dovrak::Setup {

// The ends of the reasons a row fails for: an entry that exists.
inline const QString MsgCodeExistsSuffix = QStringLiteral("代码已经存在");
inline const QString MsgNameExistsSuffix = QStringLiteral("已经存在");

enum class ImportMode {
    Append,   // "追加": an entry that exists fails its row
    Overwrite // "覆盖": an existing record is updated in place
};

struct ImportSettings
{
    int classId = 0;
    ImportMode mode = ImportMode::Append;
    // Whether the account set refuses negative stock (允许负库存 off, gYXFKC 1), as the caller knows it:
    // then an item row whose opening change leaves a warehouse it lowers below zero fails with the
    // places and their stock. Otherwise such a row is imported: an import asks nothing in the middle.
    bool negativeStockRefused = false;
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

} // namespace Dovrak::Setup
