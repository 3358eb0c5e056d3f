#pragma once

#include "common/platform/result.h"
#include "common/query/condition.h"

#include <QString>

namespace Dovrak::TimeStock {

// Conditions on the detail rows of the current-stock query (before they are summed) are bound
// conditions (Query::Condition): quoted column names that passed the identifier check, operators,
// parentheses and "?" placeholders, with the values bound to them in order. The query checks the
// columns against those its detail rows have. Filters, the find dialog and the condition texts of
// callers all arrive this way, so that no typed value ever becomes SQL text: a filter holding a quote
// simply looks for the quote.

// The condition of the browser's four filter boxes (item code, item name, model, warehouse name): each
// box's text, trimmed, found anywhere in its column; a blank box is left out.
Query::Condition filterCondition(const QString &itemNumber, const QString &itemName, const QString &model,
                                 const QString &stockName);

// The condition texts that callers hand in (clsTimeStock.timeStock2), in the form the windows have
// always written them: clauses joined by "and" / "or", each a comparison of a column with a literal
// (=, <>, <, <=, >, >=, [not] like, is [not] null), grouped in parentheses and negated by "not";
// strings between single quotes (a doubled quote stands for one), numbers, dates between # or quotes.
//
//   " and fItemNumber like '01%' and ( fQty1 > 5 or fStockName = '主仓库' )"
//
// The text is read, never run: columns must be plain names, literals become bound values, and
// anything else (functions, sub-queries, a second statement) is refused with the reason. The
// connector before the first clause joins the text to the query's own conditions, so it is not part
// of the condition: the text as a whole must hold.
Result<Query::Condition> parseConditionText(const QString &text);

inline const QString MsgConditionNotUnderstood = QStringLiteral("查询条件无法识别：");
inline const QString MsgUnknownConditionColumn = QStringLiteral("查询条件中的字段不存在：");

} // namespace Dovrak::TimeStock
