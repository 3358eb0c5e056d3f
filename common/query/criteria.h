#pragma once

#include "common/platform/result.h"
#include "common/query/condition.h"

#include <QList>
#include <QSqlDatabase>
#include <QString>
#include <QVariant>

#include <functional>
#include <optional>

namespace Dovrak::Query {

// The criteria grids of the query windows (bill lists, current stock, basic-data lists): rows of a
// field, a comparison and a value, joined by 与 and 或, and the one table of the comparisons they offer.
//
//   QList<Query::Criterion> rows = …;                       // as the grid holds them
//   Result<Query::Condition> c = Query::buildCriteria(rows, [](const Query::CriteriaFault &f) {
//       return QStringLiteral("第%1行查询条件的数值不正确: %2").arg(f.row).arg(f.valueText); });

// The kind of a field (fNumType of its definition row): the comparisons it offers and how its value
// is read.
enum class FieldType { None = 0, Number = 1, Text = 2, Date = 3 };
// "1", "2" or "3" (blanks around allowed); None for anything else.
FieldType fieldType(const QString &numType);

enum class Compare { Greater, GreaterEqual, Equal, Less, LessEqual, NotEqual, Contains, NotContains, IsEmpty, IsNotEmpty };

// A comparison as the grids offer it: its caption, the symbol the grids keep beside it in a hidden
// column, and what it compares.
struct Comparison
{
    QString caption;
    QString symbol;
    Compare compare;
};

// The comparisons of a field type in the order of the grids' drop-down lists; none for None.
const QList<Comparison> &comparisons(FieldType type);
// The comparison of a caption among those of the type (captions match exactly).
std::optional<Compare> comparisonOf(FieldType type, const QString &caption);

inline const QString ConnectorAnd = QStringLiteral("与");
inline const QString ConnectorOr = QStringLiteral("或");
// The first entry of the field lists: no field.
inline const QString NoField = QStringLiteral("无");

// One row of a criteria grid as the user left it.
struct Criterion
{
    QString connector; // 与 or 或; not read in the first row
    QString title;     // the field's caption
    QString fieldName; // the column it compares
    FieldType type = FieldType::None;
    QString comparison; // a caption of comparisons(type)
    QVariant value;     // as the cell holds it: text, a number or a date
    // A date field's empty value stands for no date: 等于 finds the rows without a date (NULL, an
    // empty text or the set's blank date 1900-01-01), 不等于 those with one. Otherwise an empty date is
    // no date, and refused as one.
    bool emptyDateIsNoDate = false;
};

// A number as the criteria and the number boxes take it: a plain decimal ("12", "-3.5", ".5", "7."),
// blanks around allowed. No thousands separator, no exponent, no hexadecimal, nothing that is not a
// finite number (NaN and inf are refused): the same text reads the same everywhere.
std::optional<double> parseNumber(const QString &text);

// Why a row could not be made a condition.
enum class CriteriaError {
    BadField,      // the field name of the definition is no plain column name
    BadComparison, // the comparison is not one of the field type's
    NotANumber,    // the value of a number field is no number (see parseNumber)
    NotADate,      // the value of a date field is no date
};

struct CriteriaFault
{
    CriteriaError error;
    int row = 0; // counted from 1 in the rows handed in
    Criterion criterion;
    QString valueText; // the value as the message shows it
};

// Words a fault as the caller's window has always worded it.
using CriteriaWording = std::function<QString(const CriteriaFault &)>;

// The condition of the rows. A row counts when its connector (taken as present in the first row),
// title and comparison are all given and the title is not 无; other rows are passed over. Counting
// rows join in the order typed with SQL's own precedence (与 binds closer than 或), whatever the
// connector of the first of them; each row's comparison stays whole. Empty when no row counts.
//
// How each type compares:
//   number  the value read by parseNumber (an empty value compares with 0);
//   text    the value as typed (no value compares with the empty text); 包含 and 不包含 find it
//           literally anywhere; 为空 and 不为空 take NULL and the empty text alike and ignore the value;
//   date    whole days (a stored time within the day counts): 等于 is the day, 大于 from the next day;
//           an empty value only where the row takes it as no date (Criterion::emptyDateIsNoDate).
// A row whose field name is no plain column name, whose comparison is not one of its type's, or whose
// value does not read as its type is refused with the text `wording` gives it (a field name as a
// failure of the definition, the others as refusals of the input).
Result<Condition> buildCriteria(const QList<Criterion> &rows, const CriteriaWording &wording);

// One field of a criteria grid: a row of tblFindInfoEntry2 with the kind of its basic-data class.
struct CriteriaField
{
    QString title;      // fTitleName
    QString fieldName;  // fFieldName
    QString numType;    // fNumType: "1" number, "2" text, "3" date
    QString classId;    // fItemClassId: "" or "0" for none
    QString numberName; // fNumberName: "0" or "": a pick gives the code, otherwise the name
    QString classKind;  // fItemType of the class: "0" a class picked in the basic-data list, else a
                        // simple code list ("0" also when the class is not found)
};

// The definition rows of `definitionType` (tblFindInfoEntry2.ftypeid) in fEntryId order, rows without
// a title included, NULL read as empty text; at most `limit` rows (all of them when negative).
Result<QList<CriteriaField>> readCriteriaFields(const QSqlDatabase &db, int definitionType, int limit = -1);

} // namespace Dovrak::Query
