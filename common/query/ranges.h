#pragma once

#include "common/query/condition.h"

#include <QDate>
#include <QString>

namespace Dovrak::Query {

// The two ways the report query windows read a range of codes. Codes compare as text without regard to
// letter case, as the code columns are declared.
enum class CodeRangeForm {
    // From the lower code up to every code that begins with the upper one: codes >= from, and codes
    // <= to or beginning with `to` (an upper code 01 takes in 0105: a category's code covers the
    // codes below it).
    PrefixInclusive,
    // Whole codes: from <= code <= to (0105 lies above 01 and is left out).
    WholeCode,
};

// A range of codes as two boxes give it; either end may be empty, which leaves that side open. The
// ends are taken trimmed, so a box holding only blanks counts as empty.
//
//   const Query::CodeRange items{txt0->text(), txt1->text()};
//   Query::Condition c = items.condition(u"fItemNumber"_s, Query::CodeRangeForm::PrefixInclusive);
//   gCriteriaText3 = items.text();                     // " 全部", " 大于等于01", "01--02" …
struct CodeRange
{
    QString from;
    QString to;

    QString lower() const { return from.trimmed(); }
    QString upper() const { return to.trimmed(); }
    bool isEmpty() const { return lower().isEmpty() && upper().isEmpty(); }

    // The codes of `column` in the range; empty when both ends are.
    Condition condition(const QString &column, CodeRangeForm form) const;

    // The criteria text the reports print for the range: " 全部" with no ends, " 小于等于" and the
    // upper code with only that, " 大于等于" and the lower code with only that, and with both the lower
    // code, "--" and the upper code (no leading blank).
    QString text() const;
};

// A range of whole days, both ends included. Stored dates may carry a time, so the range is compared
// as column >= from AND column < the day after `to`. An invalid end leaves that side open.
struct DateRange
{
    QDate from;
    QDate to;

    // The start does not lie after the end (the report windows refuse the range otherwise).
    bool isOrdered() const { return !from.isValid() || !to.isValid() || from <= to; }

    Condition condition(const QString &column) const;

    // "日期：" (full-width colon), the start, "至", the end, each as year-month-day.
    QString text() const;
};

// A date as the criteria texts write it: year-month-day ("2024-03-05"); empty for an invalid date.
QString dateText(const QDate &date);

// The column is within the range (for callers that build one side of a join by hand).
inline Condition dateRange(const QString &column, const QDate &from, const QDate &to)
{
    return DateRange{from, to}.condition(column);
}

} // namespace Dovrak::Query
