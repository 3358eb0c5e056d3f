#pragma once

#include "common/db/counters.h"
#include "common/db/statements.h"
#include "common/platform/result.h"
#include "setup/core/basicdataimport.h"
#include "setup/core/basicdatasheet.h"
#include "setup/core/importopeningstock.h"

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
// (basicdataimport.cpp runs the batches): the checked definition, the mapping, the prepared statements
// of the connection, and for the item class the opening stock. A category row is found or made by its
// name under its parent; a record row is found by its code, then inserted or updated with its values,
// an item's unit taken as the record window takes it (its text and its record, a change its history
// does not allow refused: basicdata/core/itemunit.h).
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

    // A batch begins, inside its transaction: what the rows of the previous one found by name is
    // forgotten (another program may have changed it since), and the item ids are read.
    Status beginBatch();
    // The batch ends, before its commit: the item ids taken are written back.
    Status endBatch();

    // The sheet row at index `row` (1 the first data row) under a savepoint of its own: a row that
    // fails is rolled back to it, the ids it took given back, and what the batch wrote before it stays.
    // A failure of the result is the savepoint's own, which leaves the batch's transaction in doubt.
    Result<RowOutcome> importRow(qsizetype row);

private:
    // A value of a record row ready to be bound: the field row it is for and the value.
    struct RowValue
    {
        int fieldRow = 0;
        QVariant value;
    };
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
    Result<qint64> existingRecord(const QString &code);
    Result<qint64> insertRecord(const RecordRow &item, const QVariantList &bound);
    Result<qint64> updateRecord(const RecordRow &item, const QVariantList &bound);
    Status takeUnit(qint64 itemId, QVariantList &bound);
    Status writeOpeningStock(qint64 itemId, const QList<RowValue> &values);
    Status checkItemFigures(const QList<RowValue> &values) const;

    // Whether field row `r` gives a value of the class-table row beyond code and name.
    bool isFurtherValueRow(int r) const;
    void findFurtherRows();
    void prepareStatements();
    Result<QList<RowValue>> recordValues(qsizetype row);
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
    // The statements that write a record, built once: the class-table columns are the same on every row.
    QString m_insertRecordSql;
    QString m_updateRecordSql;
    QString m_updateItemSql;
    QString m_updateItemWithShortNumberSql;
    int m_codeRow = -1;
    int m_nameRow = -1;
    int m_shortNumberRow = -1;
    int m_qtyRow = -1;
    int m_amountRow = -1;
    int m_unitRow = -1;       // the item's unit (fUnit) among m_furtherRows, whose record is written with it
    QList<int> m_furtherRows; // the field rows of isFurtherValueRow, in order
    // The item class's opening stock; none for other classes.
    std::unique_ptr<ImportOpeningStock> m_openingStock;
    // What the rows of the running batch found by name (findParent, entryNamed), forgotten when the
    // next batch begins.
    QHash<QString, ImportParent> m_batchCategories;
    QHash<std::pair<int, QString>, QVariant> m_batchEntries;
};

} // namespace Dovrak::Setup
