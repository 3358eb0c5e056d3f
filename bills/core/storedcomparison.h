#pragma once

#include "bills/core/billdraft.h"
#include "common/db/columntypes.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariantList>

#include <list>
#include <string_view>
#include <vector>

namespace Dovrak::Db {
class SqliteStatement;
}

namespace Dovrak::Bills {

// How a change of a stored bill sets what it writes beside what is stored: the values a draft's
// columns are written with, converted once, and the comparison of each with the value its column
// holds, without SQLite where the values alone decide and with it (a question in SQL) where they
// leave it in doubt. New lines, rewritten lines and the comparison all take the same written values,
// so that a line stores the same whichever way a save reaches it.
//
//   const ColumnComparison comparison(affinities);          // of the draft's line columns
//   WrittenLines written(draft.lines, comparison);
//   const QVariantList &values = written.of(i);          // converted the first time it is asked for
//   switch (compareStored(StoredValue::of(row, c), values.at(k), affinities.at(k))) { … }

// Draft values as the bill tables keep them: a date as its ISO text, and an empty date (an invalid
// QDate, or the set's blank date) as the blank date, which the date columns hold for "no date";
// figures, texts and ids as they are. A list without a date is returned as it is (shared).
QVariantList boundValues(const QVariantList &values);

// A value of a stored column as SQLite hands it over: its storage class and the value of that class
// (a text's UTF-8 bytes, valid while the row it was read from is).
struct StoredValue
{
    enum class Kind { Null, Whole, Figure, Text, Other };
    Kind kind = Kind::Null;
    qint64 whole = 0;
    double figure = 0;
    std::string_view text;

    static StoredValue of(const Db::SqliteStatement &row, int column);
};

// What writing a value into a stored column does, as far as the two values tell: stores what the
// column holds already, surely stores something else, or leaves it to SQLite (which applies the
// column's affinity as a write does: a figure typed as a text into a column of numbers).
enum class StoredVerdict { Holds, Differs, AskSqlite };

// The verdict on writing `written` (as ColumnComparison writes it) into a column of `affinity` that holds
// `stored`. Holds only for a value of the same kind and equal, texts compared byte for byte: writing
// it stores what is stored whatever the column keeps. Differs only for a number (a whole number or a
// finite figure) into a column that keeps numbers or anything, where the column holds NULL or another
// number: such a column stores the number as that number, so numbers that differ stay different.
StoredVerdict compareStored(const StoredValue &stored, const QVariant &written, Db::Affinity affinity);

// The columns of a bill table a change writes (a line's, or the header's), by the affinity of each:
// the values they are written with and the question put to SQLite where compareStored leaves it in
// doubt.
class ColumnComparison
{
public:
    explicit ColumnComparison(QList<Db::Affinity> affinities = {});

    const QList<Db::Affinity> &affinities() const { return m_affinities; }

    // A line of draft `values` as it is written: boundValues, and a null text into a column of texts
    // as '' (emptytext.h). The draft's own list (shared) where nothing changes on the way in.
    QVariantList written(const QVariantList &values) const;
    // Whether written(values) is `values` itself: it holds no date and no null text for a column of texts.
    bool writtenAsGiven(const QVariantList &values) const;

    // Of a stored line read with the columns from `first` on, the places whose column does not hold
    // the value `written` puts there, and whether any of them is left to SQLite (sameAsStoredSql).
    struct Differences
    {
        QList<int> places;
        bool askSqlite = false;
    };
    Differences differences(const Db::SqliteStatement &row, int first, const QVariantList &written) const;

    // The comparisons of sameAsStoredSql for `quoted` (the columns, in order) as a select list, and the
    // values they bind for values as written.
    QString sameAsStoredList(const QStringList &quoted) const;
    QVariantList sameAsStoredValues(const QVariantList &written) const;

private:
    QList<Db::Affinity> m_affinities;
};

// Whether column `quoted` of a row holds what writing a value bound here would store there: SQLite's
// IS applies the column's affinity to the value as a write does, and compares texts byte for byte
// whatever collation the column declares (a batch number or a memo typed again in capitals is a
// change). A column of no affinity stores the value as it is bound, so there its kind must be the
// same too (a REAL 5.0 is no INTEGER 5).
QString sameAsStoredSql(const QString &quoted, Db::Affinity affinity);

// The places among the answers from column `first` of `row` (count of them) whose column does not
// hold its value: what a rewrite of the row must write.
QList<int> differingPlaces(const Db::SqliteStatement &row, int first, qsizetype count);

// The values each line of a draft is written with (ColumnComparison::written): converted once, the
// first time a line is asked for, and never for a line nobody asks for (a line a change takes as
// stored). Holds the draft's lines by reference: keep it no longer than them.
class WrittenLines
{
public:
    WrittenLines(const QList<BillLine> &lines, const ColumnComparison &comparison);

    const QVariantList &of(qsizetype line);

private:
    const QList<BillLine> &m_lines;
    const ColumnComparison &m_comparison;
    std::vector<const QVariantList *> m_values;
    std::list<QVariantList> m_converted; // the lines whose values change on the way in (kept in place)
};

} // namespace Dovrak::Bills
