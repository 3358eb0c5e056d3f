#pragma once

#include "common/db/sqlitestatement.h"
#include "common/platform/result.h"

#include <QHash>
#include <QList>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>

namespace Dovrak::Setup {

// The entries of a class that the rows of a batch name by their codes, read in one statement when the
// batch begins instead of one look-up a row. A code finds what `fnumber = code` finds in tblItem (the
// column compares without regard to the case of ASCII letters); of several entries of one code, the
// first by fisdetail and id, as a look-up of its own would take it. The rows of the batch note what
// they write, so that a later row of the same code finds the record an earlier one added or changed.
//
//   ImportRecordCodes records(db, classId);
//   records.prepare();
//   records.read(codesOfTheBatch);                  // after the batch's BEGIN
//   if (const ImportRecordCodes::Entry *entry = records.find(code)) …
//   records.written(code, id);                      // once the row is written
class ImportRecordCodes
{
public:
    struct Entry
    {
        qint64 id = 0;
        bool category = false;
        QString stored; // the code as the entry keeps it
    };

    ImportRecordCodes(const QSqlDatabase &db, int classId);

    Status prepare();
    // Forgets what an earlier batch read (another program may have changed it since) and reads the
    // entries of `codes`.
    Status read(const QStringList &codes);
    // The entry of `code`; null where the class has none.
    const Entry *find(const QString &code) const;
    // A record now holds `code` under `id`: the one found, or a new one.
    void written(const QString &code, qint64 id);
    // The ids of the records read, in no order.
    QList<qint64> recordIds() const;

private:
    // The key of a code: its ASCII letters in lower case, as the column compares them.
    static QString keyOf(const QString &code);

    int m_classId = 0;
    Db::SqliteStatement m_entriesOfCodes;
    QHash<QString, Entry> m_entries;
};

} // namespace Dovrak::Setup
