#pragma once

#include "common/platform/result.h"
#include "common/stock/idplaces.h"

#include <QHash>
#include <QSqlDatabase>
#include <QString>

#include <vector>

// The records a summary names its rows with (items, suppliers, projects, customers …), read once into a
// list. A summary sums a year's lines by them: each line finds its record with a few bit operations
// where the ids are dense (Stock::IdPlaces), the sums and rows keep the record's entry in the list, and
// the rows are put in order by the places of their records rather than by their codes compared again
// and again.
//
//   Result<SummaryRecords> items = readSummaryItems(db);
//   const qint32 entry = items->entryOf(line.itemId); // one with empty texts added for an unknown id
//   …
//   items->place();
//   for (const qint32 listed : items->listed()) … (*items)[listed].code …
namespace Dovrak::Summaries {

// An item (code, name, model, unit) or a record of another basic-data table (code and name).
struct SummaryRecord
{
    QString code;
    QString name;
    QString model;
    QString unit;
    qint64 id = 0;
    quint32 rank = 0;  // by code among the records of its list (coderanks.h)
    quint32 place = 0; // in the order of code, then id, among the records of its list
};

// The records read, in the order of their ids, then those added after them; each found again at its
// entry.
class SummaryRecords
{
public:
    // Takes `records` (each id once, in any order) in place of any before.
    void assign(std::vector<SummaryRecord> records);

    // The entry of the record read with `id`, or -1 where none was.
    qint32 find(qint64 id) const { return qint32(m_ids.find(id)); }
    // The entry of `id`: its record's, or that of a record with empty texts added for it the first
    // time it is asked for.
    qint32 entryOf(qint64 id);
    // Adds a record with empty texts for `id` (one that lists as an empty code); its entry.
    qint32 add(qint64 id);

    // Gives every record its place in the order a summary lists by: code (as the code columns
    // compare), then id.
    void place();
    // The entries in the order of their places, once placed.
    const std::vector<qint32> &listed() const { return m_listed; }

    size_t size() const { return m_records.size(); }
    const SummaryRecord &operator[](qint32 entry) const { return m_records[size_t(entry)]; }

private:
    std::vector<SummaryRecord> m_records;
    Stock::IdPlaces m_ids;         // of the records read
    QHash<qint64, qint32> m_added; // the entries of those added, by id
    std::vector<qint32> m_listed;
};

// The records of the basic-data table `table` (a name the caller writes, never a typed one): their
// codes and names.
Result<SummaryRecords> readSummaryRecords(const QSqlDatabase &db, const QString &table);

// Every item: its code, name, model and unit.
Result<SummaryRecords> readSummaryItems(const QSqlDatabase &db);

} // namespace Dovrak::Summaries
