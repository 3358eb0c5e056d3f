/*
 * Builds the words the design canvas shows for one item. Fields, parameters and summaries become
 * bracketed names after the item's own text, and the remaining kinds go through itemContent.
 */
#include "common/print/designer/designtext.h"

#include "common/platform/clock.h"
#include "common/print/itemcontent.h"

namespace Dovrak::Print {

namespace {

QString functionName(SummaryFunction function)
{
    switch (function) {
    case SummaryFunction::Sum:
        return QStringLiteral("合计");
    case SummaryFunction::Count:
        return QStringLiteral("计数");
    case SummaryFunction::Avg:
        return QStringLiteral("平均");
    case SummaryFunction::Min:
        return QStringLiteral("最小");
    case SummaryFunction::Max:
        return QStringLiteral("最大");
    }
    // Reached only by a value outside the enumerators above; designText would then show the field
    // with no function name, as in "[(famount)]".
    return {};
}

} // namespace

QString designText(const Item &item, const Template &tmpl)
{
    switch (item.kind) {
    case ItemKind::Field:
        return item.text + u'[' + item.field + u']';
    case ItemKind::Parameter:
        // The title parameter shows the template's real title, whatever the case of its name; with
        // an empty title it falls back to the bracketed name.
        if (item.parameter.compare(TitleParameter, Qt::CaseInsensitive) == 0 && !tmpl.title.isEmpty())
            return item.text + tmpl.title;
        return item.text + u'[' + item.parameter + u']';
    case ItemKind::Summary:
        return item.text + u'[' + functionName(item.function) + u'(' + item.field + u")]";
    default: {
        ItemContext context;
        context.tmpl = &tmpl;
        context.today = Clock::today();
        return itemContent(item, context);
    }
    }
}

} // namespace Dovrak::Print
