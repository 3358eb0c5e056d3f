#pragma once

#include "common/platform/result.h"
#include "common/query/criteria.h"

#include <QDate>
#include <QList>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <QVariant>

namespace Dovrak::Bills {

// The conditions of the bill query window (frmMainBillFind) as bound conditions (common/query): the
// criteria of the advanced grid (buildSeekSQL) or of the simple criteria (buildSeekSQLB), and the main
// condition of the four choice lists (buildMainSQL). Field names come from definition rows and the
// kind's query form; they are checked as identifiers, quoted, and listed in the condition's columns so
// that the list query checks them against the bill view before it runs (billlistquery.h). Typed
// values are always bound: a value such as x' or '1'='1 matches literally, and LIKE patterns are
// escaped.
//
//   Result<Query::Condition> criteria = Bills::buildSeekSQL(rows);     // "fqty" > ? OR …
//   Query::Condition main = Bills::buildMainSQL({2, 2, 2, 10}, Clock::today());
//   Query::Condition both = *criteria && main;

// The kind of a query field (fNumType): the comparisons it offers and how its value is typed.
using Query::FieldType;
using Query::fieldType;

// A field the advanced criteria offer: one row of tblFindInfoEntry2 of the bill type, with the kind
// of its basic-data class (tblItemClass.fItemType: "0" a class picked in the basic-data list, other
// values a simple code list; "0" also when the class is not found).
struct QueryField
{
    QString title;       // fTitleName
    QString fieldName;   // fFieldName: a column of the bill view
    QString numType;     // fNumType: "1" number, "2" text, "3" date
    QString itemClassId; // fItemClassId: empty or "0" for none
    QString numberName;  // fNumberName: "0" or empty, the picker gives the code; otherwise the name
    QString classKind;   // fItemType of the class

    FieldType type() const { return fieldType(numType); }
    bool hasPicker() const { return !itemClassId.trimmed().isEmpty() && itemClassId.trimmed() != u'0'; }
};

// The fields of the bill type's advanced criteria in fEntryId order, as many as there are, rows with
// an empty title left out; with `viewName`, rows whose field is no column of that view are left out
// too. A database error is a failure.
Result<QList<QueryField>> readQueryFields(const QSqlDatabase &db, int billType, const QString &viewName = QString());

// The comparison captions of a field type, in the order of the grid's drop-down, and for dates the
// comparison each stands for (the grid's hidden column 6): both from the one table of Query::comparisons.
QStringList comparisonCaptions(FieldType type);
QStringList dateComparisonForms();

using Query::ConnectorAnd;
using Query::ConnectorOr;
QStringList connectorCaptions();

// One row of the advanced grid as the user left it (Query::Criterion): its connector, title, field,
// type, comparison caption and value (a number, a text or a date, by type).
using CriteriaRow = Query::Criterion;

// The criteria of the advanced grid (Query::buildCriteria): rows join in the order typed with SQL's
// own precedence, each condition kept whole; empty when no row counts. A field name that is no
// identifier fails; a number value that is not a plain number (NaN, inf, "1,234.5" and "1e3" are
// none), a date value that is no date and a comparison the field type does not offer are refused,
// naming the row ("第2行查询条件的数值不正确: abc").
Result<Query::Condition> buildSeekSQL(const QList<CriteriaRow> &rows);

// A filled box of the simple criteria: the view column of its tag and the text typed.
struct CriteriaBoxValue
{
    QString fieldName;
    QString text;
};

// The criteria of the simple criteria: the bill date from `from` to `to` (whole days) and, for each
// box whose trimmed text is not empty, its column containing that text. Never empty.
Result<Query::Condition> buildSeekSQLB(const QDate &from, const QDate &to, const QList<CriteriaBoxValue> &boxes);

// The codes of the four choice lists; CodeAll (全部) adds nothing.
inline constexpr int CodeAll = 10;
struct StateFilter
{
    int period = CodeAll;    // 1 today, 2 this month, 3 this year (of `today`)
    int checked = CodeAll;   // 1 checked (fstatus 1), 2 unchecked
    int cancelled = CodeAll; // 1 cancelled (fcancellation 1), 2 normal
    int redBlue = CodeAll;   // 1 red bills (frob 1), 0 blue
};

// The main condition of the choice lists; empty when every list is at 全部.
Query::Condition buildMainSQL(const StateFilter &filter, const QDate &today);

// One text box of a kind's simple criteria: its label, the basic-data class whose picker fills it
// (0 none), whether the picker writes the record's name (else its code), and the view column the
// text is looked for in. The picture beside it is shown unless `pickerShown` is false.
struct CriteriaBox
{
    QString label;
    int classId = 0;
    bool writesName = false;
    QString fieldName;
    bool pickerShown = true;

    // The box's tag as the window keeps it: "class,flag,field".
    QString tag() const;
};

// What the query window of a kind shows and does besides the kind table's rows (billkind.h): its
// criteria boxes, the classes whose picker a box opens, the red/blue list (shown or not, and the
// captions of its codes 1 and 0), whether a selection call fixes the state lists to 审核 and 正常,
// and whether failures of OK and of the list query show in a plain box or with the error icon and
// the system's title. One row per kind, like the kind table.
struct BillQueryForm
{
    int billType = 0;
    QList<CriteriaBox> boxes;
    QList<int> pickerClasses;
    bool redBlueShown = false;
    QString redCaption;  // code 1
    QString blueCaption; // code 0
    bool fixesStatesInSelection = false;
    bool plainQueryErrors = true;

    bool opensPicker(int classId) const { return pickerClasses.contains(classId); }
};

const BillQueryForm &billQueryForm(int billType);

} // namespace Dovrak::Bills
