#pragma once

#include "common/print/pageddocument.h"
#include "common/print/recordset.h"

#include <QList>
#include <QStringList>
#include <QVariantList>

#include <functional>

class QSqlQuery;

// The ways windows hand their rows to a report.
namespace Dovrak::Print {

// Appends one record per row of an executed query. Each template field takes the first query column
// of the same name (without regard to case); columns no field names are ignored. A null value leaves
// its field unset; other values are converted by the field's type code: 1 text, 2 32-bit integer,
// 3 double, 5 boolean, 6 date and time, any other code the value as it is. A value that does not
// convert leaves its field unset. Returns the number of records appended.
int fetchRecordsFromQuery(RecordSet &records, QSqlQuery &query);

// The same for rows held in memory, with the columns' names. Many rows are read in a few pieces at
// once (appendRecordsInPieces): the rows may be read off the window's thread while nothing changes
// them, `progress` is told the rows done, and when it says to stop nothing is appended (false).
int fetchRecordsFromRows(RecordSet &records, const QStringList &columns, const QList<QVariantList> &rows);
bool fetchRecordsFromRows(RecordSet &records, const QStringList &columns, const QList<QVariantList> &rows,
                          const StepProgress &progress);

// What appends the record of a row (from 0) to records of its own, or leaves the row out.
using RowFeed = std::function<void(qint64 row)>;

// Appends the records of `rows` rows, made in a few pieces at once, each on a thread of its own
// (pieces.h): `feedFor(piece)` gives the feed that appends a row's record to `piece`, records of the
// same fields as `records` that belong to that piece alone; the pieces' records are joined in the order
// of the rows after. A feed may touch only its piece, and read what nothing changes meanwhile. It tells
// `progress` the rows done; once that says to stop, nothing is appended (false).
bool appendRecordsInPieces(RecordSet &records, qint64 rows, const StepProgress &progress,
                           const std::function<RowFeed(RecordSet &piece)> &feedFor);

// The value a field of the given type code takes from a database value; invalid when it does not
// convert.
QVariant convertForField(int typeCode, const QVariant &value);

// Result windows hand over their grid rows as texts: the k-th visible cell goes to the field "f<k>".
// By the field's type code: 1 the text; 8 the text read as a date; the codes in `numericTypes` the
// text; any other code leaves the field unset, and so do an empty text in a number field (it prints
// empty, as the grid shows it, whatever the field's format would make of a 0) and a text that is no
// date. Appends and posts one record.
void appendGridRecord(RecordSet &records, const QStringList &visibleCellTexts, const QList<int> &numericTypes = {3, 5, 6});

// appendGridRecord for the many rows of a grid: the field of each cell's column, and what its type
// takes, are found once for all the rows.
class GridRecordFeed
{
public:
    explicit GridRecordFeed(RecordSet &records, QList<int> numericTypes = {3, 5, 6});
    void append(const QStringList &visibleCellTexts);
    // The same, the texts moved into the record: the list keeps its room, its texts left empty. A text
    // that many rows share is then held once more, not copied and let go of again.
    void append(QStringList &&visibleCellTexts);

private:
    // What a column's cells become: a text, a date read from the text, a figure's text (an empty one
    // left unset), or nothing (no field, or a type that takes no text).
    enum class Take { Nothing, Text, Date, Figure };
    struct Cell
    {
        int field = -1;
        Take take = Take::Nothing;
    };
    const Cell &cell(int column);

    RecordSet &m_records;
    QList<int> m_numericTypes;
    QList<Cell> m_cells;
};

// Gives the template's detail columns the proportions of the grid's visible columns: ratio = total
// width of the detail columns / total width of the grid columns, rounded to 8 decimals (half to even);
// detail column k gets ratio × the k-th grid width. Columns beyond the grid's keep their widths; a grid
// of total width 0 gives the mapped columns width 0. Returns the ratio.
double scaleDetailColumns(Table &table, const QList<int> &visibleGridWidths);

} // namespace Dovrak::Print
