#pragma once

#include "common/db/counters.h"
#include "common/db/statements.h"
#include "common/platform/result.h"
#include "setup/core/basicdataimport.h"
#include "setup/core/basicdatasheet.h"
#include "setup/core/importopeningstock.h"
#include "setup/core/importrecordcodes.h"
#include "setup/core/importstatement.h"

#include <QHash>
#include <QList>
#include <QSqlDatabase>
#include <QString>
#include <QVariant>

#include <functional>
#include <memory>
#include <utility>

namespace Dovrak::Setup {

// Where an entry goes in the tree.
struct ImportParent
{
    qint64 id = 0;
    QString path = QStringLiteral(".");
    int depth = 1;
};

// The rows of one sheet written into one class, one at a time, inside the transaction of a batch
// (basicdataimport.cpp runs the batches): the checked definition, the mapping, the statements a row
// runs, prepared once, and for the item class the opening stock. A category row is found or made by
// its name under its parent; a record row is found by its code (the batch's codes read when it
// begins), then inserted or updated with its values, an item's unit taken as the record window takes
// it (its text and its record, a change its history does not allow refused: basicdata/core/itemunit.h).
class ImportRows
{
public:
    enum class RowResult { Skipped, Written, Failed };
    struct RowOutcome
    {
        RowResult result = RowResult::Skipped;
        QString reason; // of a failed row
    };

    ImportRows(const QSqlDatabase &db, const ImportSettings &settings, const QList<QVariantList> &sheet,
               const QList<ImportField> &fields, const QList<int> &mapping);

    // Checks the class, its columns and the mapping before any row is read.
    Status prepare();

    const QSqlDatabase &database() const { return m_db; }

    // A batch of the sheet rows from index `first` up to `end` (at most) begins, inside its
    // transaction: what the rows of the previous one found is forgotten (another program may have
    // changed it since), the item ids are read, and so are the entries its codes name and, for the
    // item class, what their opening rows come to.
    Status beginBatch(qsizetype first, qsizetype end);
    // The batch ends, before its commit: the current-stock rows its openings left empty are removed,
    // and the item ids taken are written back.
    Status endBatch();

    // The sheet row at index `row` (1 the first data row) under a savepoint of its own: a row that
    // fails is rolled back to it, the ids it took given back, and what the batch wrote before it stays.
    // A failure of the result is the savepoint's own, which leaves the batch's transaction in doubt.
    Result<RowOutcome> importRow(qsizetype row);

private:
    // The tblItem columns of a record row.
    struct RecordRow
    {
        qint64 existingId = 0; // 0: a new record
        QString code;
        QString name;
        QVariant shortNumber; // invalid: not mapped, left as it is
        ImportParent place;
    };

    Result<RowOutcome> underSavepoint(const std::function<Status()> &write);
    Status importRecord(const QString &parent, const QString &code, const QString &name, qsizetype row);
    Status ensureCategory(const QString &parent, const QString &name);
    Result<qint64> existingRecord(const QString &code) const;
    Result<qint64> insertRecord(const RecordRow &item);
    Result<qint64> updateRecord(const RecordRow &item);
    Status takeUnit(qint64 itemId);
    Status writeOpeningStock(qint64 itemId);
    Status checkItemFigures() const;
    int figureValue(const QString &fieldName) const;

    // Whether field row `r` gives a value of the class-table row beyond code and name.
    bool isFurtherValueRow(int r) const;
    void findFurtherRows();
    Status prepareStatements();
    // The further values of the sheet row at index `row` into m_values, in the order of m_furtherRows.
    Status readRecordValues(qsizetype row);
    Result<QVariant> fieldValue(int fieldRow, const QVariant &cell);
    Result<QVariant> entryNamed(int fieldRow, const QString &name);
    Result<ImportParent> findParent(const QString &name);

    QVariant cell(qsizetype row, int fieldRow) const { return sheetCell(m_sheet, row, m_mapping.value(fieldRow)); }

    QSqlDatabase m_db;
    Db::Statements m_statements;
    // The item ids of the running batch: read after its BEGIN, written back before its COMMIT.
    Db::CounterIds m_ids{m_statements, Db::CounterItems};
    ImportSettings m_settings;
    const QList<QVariantList> &m_sheet;
    const QList<ImportField> &m_fields;
    QList<int> m_mapping;

    QString m_table; // quoted
    // The statements a row runs, prepared once: the class-table columns are the same on every row.
    ImportStatement m_savepoint;
    ImportStatement m_rollbackToSavepoint;
    ImportStatement m_releaseSavepoint;
    ImportStatement m_insertItem;
    ImportStatement m_updateItem;
    ImportStatement m_updateItemWithShortNumber;
    ImportStatement m_insertRecord;
    ImportStatement m_updateRecord;
    int m_codeRow = -1;
    int m_nameRow = -1;
    int m_shortNumberRow = -1;
    int m_qtyRow = -1;
    int m_amountRow = -1;
    QList<int> m_furtherRows; // the field rows of isFurtherValueRow, in order
    // The values of the record row being written after its code and name: the further values in the
    // same order, then, where an item's unit (fUnit) is among them, its unit record.
    QVariantList m_values;
    int m_qtyValue = -1; // the indexes of the opening figures in m_values, -1 without them
    int m_amountValue = -1;
    int m_unitValue = -1; // the index of the unit's text in m_values, -1 without it
    // The item figures among the further values (fInPrice, …) as checkItemFigures asks for them: the
    // field name asked to its index in m_values (the first field of that name, without regard to case),
    // -1 for none; found at the first row.
    mutable QHash<QString, int> m_figureValues;
    // The entries the batch's codes name.
    ImportRecordCodes m_records;
    // The item class's opening stock; none for other classes.
    std::unique_ptr<ImportOpeningStock> m_openingStock;
    // What the rows of the running batch found by name (findParent, entryNamed), forgotten when the
    // next batch begins.
    QHash<QString, ImportParent> m_batchCategories;
    QHash<std::pair<int, QString>, QVariant> m_batchEntries;
};

} // namespace Dovrak::Setup
