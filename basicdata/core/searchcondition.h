#pragma once

#include "common/platform/result.h"
#include "common/query/criteria.h"

#include <QList>
#include <QSqlDatabase>
#include <QString>

namespace Dovrak::BasicData {

// The kind of a search field (tblFindInfoEntry2.fNumType).
using SearchKind = Query::FieldType;

// A field offered in the search row; entry 0 is always the choice "无".
struct SearchField
{
    QString title;
    QString fieldName;
    QString kind;       // "1" number, "2" text, "3" date, "" for "无"
    QString classId;    // class whose codes or names the field holds; "" or "0" for a plain field
    QString numberName; // "0" code, "1" name
    QString classKind;  // fItemType of that class

    SearchKind searchKind() const;
    bool holdsClassValues() const { return !classId.isEmpty() && classId != u"0"; }
};

inline const QString NoSearchField = QStringLiteral("无");

// The search fields of a class (list type class id + 6000), "无" first, then every titled row in
// fEntryId order whose field is not hidden.
Result<QList<SearchField>> readSearchFields(const QSqlDatabase &db, int classId);

// The comparisons of a kind: their captions as the user sees them and the operators they stand for,
// from the one table of Query::comparisons.
inline const QList<Query::Comparison> &comparisonsFor(SearchKind kind)
{
    return Query::comparisons(kind);
}

// The one row of the search grid, columns 2 to 10.
struct SearchRow
{
    QString title;      // 2 名称
    QString fieldName;  // 3 字段名称
    QString kind;       // 4 字段类型
    QString comparison; // 5 比较关系
    QString op;         // 6 比较关系的值
    QString value;      // 7 数值
    QString classId;    // 8
    QString numberName; // 9
    QString classKind;  // 10

    void setField(const SearchField &field);
    friend bool operator==(const SearchRow &, const SearchRow &) = default;
};

// The row as the INI file keeps it ("JCZL" & class id in section "Dovrax") and back.
QString searchRowSaveText(const SearchRow &row);
SearchRow searchRowFromSaveText(const QString &text);
QString searchRowIniKey(int classId);
inline const QString SearchIniSection = QStringLiteral("Dovrax");

// The condition of the row (Query::buildCriteria), empty when the row holds no complete condition.
// The operator comes from the comparison shown, never from text stored with the row; the value is
// bound. A date field 等于 an empty value finds the records without a date, 不等于 one those with a
// date. A number that is not a plain decimal number (MsgNotANumber), a date that is no date
// (MsgNotADate, also an empty one compared otherwise) and a comparison the field's kind does not
// offer (MsgNotAComparison) are refused.
Result<Query::Condition> buildSeekSQL(const SearchRow &row);

inline const QString MsgNotAComparison = QStringLiteral("比较关系不正确!");

} // namespace Dovrak::BasicData
