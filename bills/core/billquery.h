#pragma once

#include "common/platform/result.h"

#include <QDate>
#include <QList>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <QVariant>

namespace Dovrak::Bills {

// The conditions of the bill query window (frmMainBillFind) as bound SQL: the criteria piece of the
// advanced grid (buildSeekSQL) or of the simple criteria (buildSeekSQLB), and the main piece of the
// four choice lists (buildMainSQL). Field names come from definition rows and the kind's query form;
// they are checked here as identifiers, quoted, and listed in `columns` so that the list query
// checks them against the bill view before it runs (billlistquery.h). Typed values are always bound:
// a value such as x' or '1'='1 matches literally, and LIKE patterns are escaped.
//
//   Result<SqlCondition> criteria = Bills::buildSeekSQL(rows);           // " AND ( "fqty" > ? OR … )"
//   SqlCondition main = Bills::buildMainSQL({2, 2, 2, 10}, Clock::today());
//   criteria->append(main);
struct SqlCondition
{
    QString sql;          // pieces that each begin with " AND "; empty for none
    QVariantList values;  // the values of the "?" placeholders, in order
    QStringList columns;  // the view columns the pieces name

    bool isEmpty() const { return sql.isEmpty(); }
    void append(const SqlCondition &other);
};

// The kind of a query field (fNumType): the comparisons it offers and how its value is typed.
enum class FieldType { None = 0, Number = 1, Text = 2, Date = 3 };
FieldType fieldType(const QString &numType);

// A field the advanced criteria offer: one row of tblFindInfoEntry2 of the bill type, with the kind
// of its basic-data class (tblItemClass.fItemType: "0" a class picked in the basic-data list, other
// values a simple code list; "0" also when the class is not found).
struct QueryField
{
    QString title;        // fTitleName
    QString fieldName;    // fFieldName: a column of the bill view
    QString numType;      // fNumType: "1" number, "2" text, "3" date
    QString itemClassId;  // fItemClassId: empty or "0" for none
    QString numberName;   // fNumberName: "0" or empty, the picker gives the code; otherwise the name
    QString classKind;    // fItemType of the class

    FieldType type() const { return fieldType(numType); }
    bool hasPicker() const { return !itemClassId.trimmed().isEmpty() && itemClassId.trimmed() != u'0'; }
};

inline constexpr int MaxQueryFields = 50;

// The fields of the bill type's advanced criteria in fEntryId order, rows with an empty title left
// out; more than MaxQueryFields rows is a failure, as is a database error.
Result<QList<QueryField>> readQueryFields(const QSqlDatabase &db, int billType);

// The comparison captions of a field type, in the order of the grid's drop-down, and for dates the
// comparison each stands for (the grid's hidden column 6).
QStringList comparisonCaptions(FieldType type);
QStringList dateComparisonForms();

inline const QString ConnectorAnd = QStringLiteral("与");
inline const QString ConnectorOr = QStringLiteral("或");
QStringList connectorCaptions();

// One row of the advanced grid as the user left it. A row counts when its connector (taken as
// present in the first row), field title and comparison are all given; a number without a value
// compares with 0, a text without a value with the empty text, 为空 and 不为空 ignore the value.
struct CriteriaRow
{
    QString connector;   // "与" or "或"; ignored in the first row
    QString title;
    QString fieldName;
    FieldType type = FieldType::None;
    QString comparison;  // a caption of comparisonCaptions(type)
    QVariant value;      // a number, a text or a date, by type
};

// The criteria piece of the advanced grid: " AND ( " c1 (" AND " | " OR ") c2 … " )", the first
// counting row opening it whatever its connector; empty when no row counts. Rows join in the order
// typed with SQL's own precedence (与 binds closer than 或), each condition kept whole. Fails on a
// field name that is no identifier, a number value that is no number, a date value that is no date.
Result<SqlCondition> buildSeekSQL(const QList<CriteriaRow> &rows);

// A filled box of the simple criteria: the view column of its tag and the text typed.
struct CriteriaBoxValue
{
    QString fieldName;
    QString text;
};

// The criteria piece of the simple criteria: the bill date from `from` to `to` (whole days) and,
// for each box whose trimmed text is not empty, its column containing that text. Never empty.
Result<SqlCondition> buildSeekSQLB(const QDate &from, const QDate &to, const QList<CriteriaBoxValue> &boxes);

// The codes of the four choice lists; CodeAll (全部) adds nothing.
inline constexpr int CodeAll = 10;
struct StateFilter
{
    int period = CodeAll;     // 1 today, 2 this month, 3 this year (of `today`)
    int checked = CodeAll;    // 1 checked (fstatus 1), 2 unchecked
    int cancelled = CodeAll;  // 1 cancelled (fcancellation 1), 2 normal
    int redBlue = CodeAll;    // 1 red bills (frob 1), 0 blue
};

// The main piece of the choice lists; empty when every list is at 全部.
SqlCondition buildMainSQL(const StateFilter &filter, const QDate &today);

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
    QString redCaption;   // code 1
    QString blueCaption;  // code 0
    bool fixesStatesInSelection = false;
    bool plainQueryErrors = true;

    bool opensPicker(int classId) const { return pickerClasses.contains(classId); }
};

const BillQueryForm &billQueryForm(int billType);

} // namespace Dovrak::Bills
