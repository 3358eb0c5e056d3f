#pragma once

#include "common/platform/result.h"
#include "common/print/pageddocument.h"
#include "common/print/printtemplate.h"

#include <QList>
#include <QSqlDatabase>
#include <QString>
#include <QVariant>

// What the stored bills of a bill type may print at their widest, read without laying every bill out:
// the designer judges a page set-up by it (checkPageRoom with KnownRecords::stored), so that a set-up it
// takes prints every bill stored so far whole. Each field a template prints is read over the lines of
// all those bills in one statement, and of its values only what may decide the room is kept: a few texts
// of each length (by their character cells, as WidestTexts measures a column's) and the largest number
// of each sign and number of digits, then of the fields the template sums the same of the sums of one
// bill's lines, and the most lines one bill holds, for the number of its pages. Not only the widest: a
// text cut short even in its box as designed counts for nothing there (bandfit.h), and then the widest
// that fits decides. They are measured later, in the fonts the bills print in.
//
//   const Result<StoredWidest> stored = readStoredWidest(db, printed, {u"vGIn"_s, 1}, progress);
//   KnownRecords known;
//   known.stored = &*stored;
//   checkPageRoom(printed, known);
namespace Dovrak::Print {

// What one field of the stored bills may print at its widest.
struct StoredFieldWidest
{
    QString field;
    // Its texts of every length and its numbers of every sign and number of digits, as a bill's record
    // takes them (convertForField).
    QList<QVariant> values;
    // Where the template sums the field: the sums of one bill's lines (a total row, a summary of the
    // bill), and the sums of one bill's positive and of its negative lines, beyond which no page of it
    // sums (a page's summary); each of every sign and number of digits.
    QList<QVariant> totals;
    QList<QVariant> partTotals;
};

struct StoredWidest
{
    QList<StoredFieldWidest> fields;
    // The most lines one stored bill holds (0 without bills).
    int mostRecords = 0;

    // The field of that name (compared without regard to case), or null where the bills hold none.
    const StoredFieldWidest *field(const QString &name) const;

    // The counts from 1 to `most` of each number of digits, the largest of each (9, 99, …, `most`): as
    // wide as any count of a bill, as its pages or its lines; {0} for none.
    static QList<int> countsOfEveryWidth(int most);
};

// Where the lines of the stored bills are read: the view a bill prints from, and the bill type whose
// bills count.
struct StoredBills
{
    QString viewName;
    int billType = 0;
};

// Reads what the stored bills of `bills.billType` may print at their widest in `tmpl`, over the lines
// `bills.viewName` gives for them: every field the template's table and items print that the view holds.
// One statement reads the lines once, as long as there are lines (a set of years of bills takes seconds):
// run it off the window's thread. `progress` is told the bills read and their number, and stops the
// reading (cancelled) when it returns false. A view that cannot be read fails with the database's words.
Result<StoredWidest> readStoredWidest(const QSqlDatabase &db, const Template &tmpl, const StoredBills &bills,
                                      const StepProgress &progress = {});

} // namespace Dovrak::Print
