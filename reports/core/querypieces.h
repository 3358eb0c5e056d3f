#pragma once

#include "common/platform/result.h"
#include "common/query/ranges.h"

#include <QDate>
#include <QList>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>

// What every report query window shares without a window: the basic-data classes its code ranges
// pick from, the dates it opens with, the criteria texts it hands to its result window, and the items
// of a code range in code order.
//
// The two ways a report reads a code range are those of Query::CodeRange (common/query/ranges.h), bound
// and compared as the codes are stored (without regard to letter case; ', % and _ are plain):
//   Query::CodeRangeForm::WholeCode        from <= code <= to           (the stock ledger's items)
//   Query::CodeRangeForm::PrefixInclusive  code >= from, and code <= to or beginning with to
//                                          (the detail list and the summaries: "01" takes in "0105")
//
//   const QDate today = Clock::today();
//   dtp0->setDate(Reports::firstOfMonth(today));          // or Reports::monthBack(today)
//   Reports::QueryRanges ranges{{from, to}, items->range(), stocks->range(), projects->range()};
//   run.criteria = ranges.criteriaTexts();                // dates, item, warehouse, project texts
namespace Dovrak::Reports {

// The basic-data classes the code boxes of the report query windows pick from.
namespace CodeClass {
inline constexpr int Items = 3;
inline constexpr int Warehouses = 4;
inline constexpr int Projects = 8;
} // namespace CodeClass

// The first day of the month of `day`: the start date the ledger and the summaries open with.
QDate firstOfMonth(const QDate &day);

// `day` one calendar month back; a day the shorter month lacks gives its last day (31 March gives
// the end of February). The start date of the detail list's query window.
QDate monthBack(const QDate &day);

// The caption of an item code range: the word for "item" and "代码：" ("货品代码：").
QString itemCodeCaption(const QString &itemWord);

// The criteria of a report query window as its boxes give them.
struct QueryRanges
{
    Query::DateRange dates{};
    Query::CodeRange items{};
    Query::CodeRange warehouses{};
    Query::CodeRange projects{};

    // The five criteria texts: the start and end date (year-month-day), then the texts of the item,
    // warehouse and project ranges (Query::CodeRange::text: " 全部", " 小于等于"+to, " 大于等于"+from,
    // from+"--"+to).
    QStringList criteriaTexts() const;
};

// The ids of the items whose codes lie in `range` read in the way `form` says, in code order (ties
// by id), found through the item-code index. An empty range gives every item.
Result<QList<qint64>> itemIdsInCodeOrder(const QSqlDatabase &db, const Query::CodeRange &range, Query::CodeRangeForm form);

} // namespace Dovrak::Reports
