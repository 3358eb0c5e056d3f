#include "selfreport/windows/reportfill.h"

#include "common/print/defaulttemplates.h"
#include "common/print/pagination.h"
#include "common/print/recordfeed.h"
#include "common/print/report.h"

namespace Dovrak::SelfReport {

namespace {

// Whether the first value of the column that is not null is a number.
bool resultColumnIsNumeric(const QueryResult &result, int column)
{
    for (const QVariantList &row : result.rows) {
        const QVariant &value = row.at(column);
        if (value.isNull())
            continue;
        const int type = value.metaType().id();
        return type == QMetaType::LongLong || type == QMetaType::Int || type == QMetaType::Double;
    }
    return false;
}

// The template the records print with: its own table, or the default layout of one column.
Print::Template printedLayout(const Print::Template &layout)
{
    if (!layout.table.columns.isEmpty())
        return layout;
    return Print::defaultTemplateForColumns(ReportTitle, {{QStringLiteral("f1"), QStringLiteral("f1"), 20, 1, false}});
}

} // namespace

qsizetype recordsWithinPages(const Print::Template &layout, int pages)
{
    const Print::Template printed = printedLayout(layout);
    // The pages grow with the records: the most that fit is found by halving.
    qsizetype fits = 0;
    qsizetype beyond = ResultLimits().rows + 1;
    while (beyond - fits > 1) {
        const qsizetype middle = fits + (beyond - fits) / 2;
        if (Print::paginate(printed, int(middle)).size() <= pages)
            fits = middle;
        else
            beyond = middle;
    }
    return fits;
}

int reportPageCount(const Print::Report &report)
{
    return int(Print::paginate(report.layout(), report.records().count()).size());
}

void fillReport(Print::Report &report, const QueryResult &result)
{
    if (report.layout().table.columns.isEmpty()) {
        QList<Print::ColumnSpec> columns;
        for (int c = 0; c < result.columns.size(); ++c) {
            const bool numeric = resultColumnIsNumeric(result, c);
            columns.append({result.columns.at(c), result.columns.at(c), 20, numeric ? 3 : 1, numeric});
        }
        report.setTemplate(Print::defaultTemplateForColumns(ReportTitle, columns));
    }
    report.setTitle(ReportTitle);
    report.records().clear();
    Print::fetchRecordsFromRows(report.records(), result.columns, result.rows);
}

} // namespace Dovrak::SelfReport
