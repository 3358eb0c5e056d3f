#include "setup/core/basicdataimport.h"

#include "common/db/transaction.h"
#include "setup/core/importrows.h"
#include "setup/core/importtempstore.h"

#include <QElapsedTimer>

#include <utility>

namespace Dovrak::Setup {

namespace {

// The sheet's rows in batches: each batch one transaction, its rows written by ImportRows, its counts
// and log joining the outcome once it has committed.
class ImportBatches
{
public:
    ImportBatches(ImportRows &rows, const QList<QVariantList> &sheet) : m_rows(rows), m_sheet(sheet) { }

    ImportOutcome run(const ImportProgress &progress, const ImportBatching &batching);

private:
    Result<qsizetype> runBatch(qsizetype first, ImportOutcome &outcome, const ImportProgress &progress,
                               const ImportBatching &batching);

    ImportRows &m_rows;
    const QList<QVariantList> &m_sheet;
};

ImportOutcome ImportBatches::run(const ImportProgress &progress, const ImportBatching &batching)
{
    ImportOutcome outcome;
    outcome.counts.total = int(qMax<qsizetype>(0, m_sheet.size() - 1));
    qsizetype next = 1; // the index of the next sheet row, 0 being the headings
    while (next < m_sheet.size()) {
        const Result<qsizetype> batch = runBatch(next, outcome, progress, batching);
        if (!batch) {
            outcome.stoppedAtRow = int(next + 1);
            outcome.stop = batch.status();
            break;
        }
        next = *batch;
        const bool goOn = !batching.committed || batching.committed(outcome.counts, int(next - 1));
        if (!goOn && next < m_sheet.size()) {
            outcome.stoppedAtRow = int(next + 1);
            outcome.stop = Status::cancelled();
            break;
        }
    }
    return outcome;
}

// One batch from the sheet row at index `first`, committed: the index after its last row. The
// counts and the log of its rows join `outcome` only once they are committed: a failure (of the
// transaction or of a savepoint) rolls every row of the batch back.
Result<qsizetype> ImportBatches::runBatch(qsizetype first, ImportOutcome &outcome, const ImportProgress &progress,
                                          const ImportBatching &batching)
{
    Db::Transaction transaction(m_rows.database());
    if (!transaction.isActive())
        return Result<qsizetype>::failure(transaction.error());
    const qsizetype end = qMin(m_sheet.size(), first + qMax(1, batching.rows));
    if (const Status begun = m_rows.beginBatch(first, end); !begun)
        return begun.problem();
    ImportOutcome pending = outcome;
    QElapsedTimer elapsed;
    elapsed.start();
    // Full after its rows, or once it has run its time (with one row at least).
    const auto full = [&](qsizetype row) {
        return row >= end || (batching.milliseconds > 0 && row > first && elapsed.elapsed() >= batching.milliseconds);
    };
    qsizetype row = first;
    for (; !full(row); ++row) {
        const Result<ImportRows::RowOutcome> done = m_rows.importRow(row);
        if (!done)
            return done.problem();
        if (done->result == ImportRows::RowResult::Skipped)
            continue;
        if (done->result == ImportRows::RowResult::Written) {
            ++pending.counts.correct;
        } else {
            ++pending.counts.failed;
            pending.log.append(QStringLiteral("行号：") + QString::number(row + 1) + QStringLiteral("  ") + done->reason);
        }
        if (progress)
            progress(pending.counts);
    }
    if (const Status ended = m_rows.endBatch(); !ended)
        return ended.problem();
    if (const Status committed = transaction.commit(); !committed)
        return committed.problem();
    outcome = std::move(pending);
    return row;
}

} // namespace

Result<ImportOutcome> importSummary(const QSqlDatabase &db, const ImportSettings &settings, const QList<QVariantList> &sheet,
                                    const QList<ImportField> &fields, const QList<int> &mapping, const ImportProgress &progress,
                                    const ImportBatching &batching)
{
    ImportRows rows(db, settings, sheet, fields, mapping);
    if (const Status prepared = rows.prepare(); !prepared)
        return prepared.problem();
    const ImportTempStore tempStore(db);
    return ImportBatches(rows, sheet).run(progress, batching);
}

QString importTotalText(int total)
{
    return QStringLiteral("共") + QString::number(total) + QStringLiteral("条数据");
}

QString importProgressText(const ImportCounts &counts)
{
    return QStringLiteral("共%1条信息，其中%2条正确，%3条失败").arg(counts.total).arg(counts.correct).arg(counts.failed);
}

QString importDoneText(const ImportCounts &counts)
{
    return QStringLiteral("导入完成，其中%1条正确，%2条失败").arg(counts.correct).arg(counts.failed);
}

QString importOutcomeText(const ImportOutcome &outcome)
{
    if (outcome.stoppedAtRow <= 0)
        return importDoneText(outcome.counts);
    return QStringLiteral("%1，其中%2条正确，%3条失败，第%4行起未导入")
        .arg(outcome.stop.wasCancelled() ? QStringLiteral("导入已取消") : QStringLiteral("导入中止"))
        .arg(outcome.counts.correct)
        .arg(outcome.counts.failed)
        .arg(outcome.stoppedAtRow);
}

} // namespace Dovrak::Setup
