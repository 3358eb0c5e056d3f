/*
 * Reads basic-data records into a list where each keeps a fixed entry, its position, by which
 * callers refer to it. Records added for unknown ids follow those read. place() has to run after
 * the last addition, since a record added later is missing from listed().
 */
#include "reports/summaries/summaryrecords.h"

#include "common/db/sqlitestatement.h"
#include "common/report/coderanks.h"
#include "common/report/itemrecords.h"

namespace Dovrak::Summaries {

void SummaryRecords::assign(std::vector<SummaryRecord> records)
{
    std::vector<qint64> ids;
    ids.reserve(records.size());
    for (const SummaryRecord &record : records)
        ids.push_back(record.id);
    // Reordered before the move, so that the position m_ids finds for an id is the record's index
    // in m_records.
    Stock::putInPlaces(records, m_ids.assign(std::move(ids)));
    m_records = std::move(records);
    m_added.clear();
    m_listed.clear();
}

// With three records read, the first unknown id gets entry 3, and asking for it again finds 3 in
// m_added.
qint32 SummaryRecords::entryOf(qint64 id)
{
    if (const qint32 read = find(id); read >= 0)
        return read;
    const auto found = m_added.constFind(id);
    return found != m_added.cend() ? *found : add(id);
}

qint32 SummaryRecords::add(qint64 id)
{
    SummaryRecord added;
    added.id = id;
    m_records.push_back(std::move(added));
    const auto entry = qint32(m_records.size() - 1);
    m_added.insert(id, entry);
    return entry;
}

void SummaryRecords::place()
{
    // Pointers are ordered, not the records, so entries handed out earlier stay good: codes B and
    // A at entries 0 and 1 give listed() 1, 0.
    std::vector<SummaryRecord *> records;
    records.reserve(m_records.size());
    for (SummaryRecord &record : m_records)
        records.push_back(&record);
    const std::vector<SummaryRecord *> order = Report::rankInOrderByCode(std::move(records));
    m_listed.resize(order.size());
    for (size_t k = 0; k < order.size(); ++k) {
        order[k]->place = quint32(k);
        m_listed[k] = qint32(order[k] - m_records.data());
    }
}

Result<SummaryRecords> readSummaryRecords(const QSqlDatabase &db, const QString &table)
{
    Db::SqliteStatement rows(db);
    if (const Status prepared = rows.prepare(QStringLiteral("SELECT fitemid, fnumber, fname FROM ") + table); !prepared)
        return Result<SummaryRecords>(prepared.problem());
    std::vector<SummaryRecord> read;
    int stepped = SQLITE_ROW;
    while ((stepped = rows.step()) == SQLITE_ROW) {
        SummaryRecord record;
        record.id = rows.integer(0);
        record.code = rows.textOf(1);
        record.name = rows.textOf(2);
        read.push_back(std::move(record));
    }
    // The loop also ends on an error; the records read so far are then dropped, not returned as
    // the whole table.
    if (stepped != SQLITE_DONE)
        return Result<SummaryRecords>(rows.failure().problem());
    SummaryRecords records;
    records.assign(std::move(read));
    return records;
}

Result<SummaryRecords> readSummaryItems(const QSqlDatabase &db)
{
    std::vector<SummaryRecord> read;
    const Status done = Report::forEachItemRecord(db, [&read](const Report::ItemRecord &item) {
        // Follows the field order of SummaryRecord, with the id after the four texts.
        read.push_back({item.code, item.name, item.model, item.unit, item.id});
    });
    if (!done)
        return Result<SummaryRecords>(done.problem());
    SummaryRecords items;
    items.assign(std::move(read));
    return items;
}

} // namespace Dovrak::Summaries
