#include "selfreport/windows/reportfill.h"

#include "common/platform/processstate.h"
#include "common/print/defaulttemplates.h"
#include "common/print/pagination.h"
#include "common/print/recordfeed.h"
#include "common/print/report.h"

#include <memory>
#include <optional>

namespace Dovrak::SelfReport {

namespace {

// How a column of the result prints without a template of its own.
enum class ResultColumnKind { Text, WholeNumbers, Figures };

bool isIntegerValue(const QVariant &value)
{
    const int type = value.metaType().id();
    return type == QMetaType::LongLong || type == QMetaType::Int;
}

// A column is numeric when every value of it that is not null is a number: a column that holds any
// text (a "case" that gives 'n/a' beside figures) prints every value as it is, numbers as the
// statement gives them. It holds whole numbers when SQLite gives every value of it that is not null
// as an integer (a year, an id, a code, a count): such a column prints its numbers as the statement
// gives them, without thousands separators, and figures with decimals (any real among them) print
// grouped. The rows are read in their order, every column of a row at once: the values of one column
// lie a row apart in memory, and reading them column by column takes a trip to memory for each.
QList<ResultColumnKind> resultColumnKinds(const QueryResult &result)
{
    const qsizetype columns = result.columns.size();
    QList<bool> any(columns, false);
    QList<bool> text(columns, false);
    QList<bool> whole(columns, true);
    for (const QVariantList &row : result.rows) {
        for (qsizetype c = 0; c < columns; ++c) {
            const QVariant &value = row.at(c);
            if (text.at(c) || value.isNull())
                continue;
            const bool integer = isIntegerValue(value);
            if (!integer && value.metaType().id() != QMetaType::Double) {
                text[c] = true;
                continue;
            }
            any[c] = true;
            whole[c] = whole.at(c) && integer;
        }
    }
    QList<ResultColumnKind> kinds;
    for (qsizetype c = 0; c < columns; ++c) {
        if (text.at(c) || !any.at(c))
            kinds.append(ResultColumnKind::Text);
        else
            kinds.append(whole.at(c) ? ResultColumnKind::WholeNumbers : ResultColumnKind::Figures);
    }
    return kinds;
}

// The default layout of the result's columns: texts to the left, numbers to the right, figures
// grouped and whole numbers as they are (as text, so that an id of more than fifteen digits keeps
// every digit).
Print::Template resultLayout(const QueryResult &result)
{
    QList<Print::ColumnSpec> columns;
    const QList<ResultColumnKind> kinds = resultColumnKinds(result);
    for (int c = 0; c < result.columns.size(); ++c) {
        const ResultColumnKind kind = kinds.at(c);
        const QString &name = result.columns.at(c);
        columns.append({name, name, 20, kind == ResultColumnKind::Figures ? 3 : 1, kind != ResultColumnKind::Text});
    }
    Print::Template layout = Print::defaultTemplateForColumns(ReportTitle, columns);
    for (int c = 0; c < kinds.size() && c < layout.table.columns.size(); ++c) {
        if (kinds.at(c) == ResultColumnKind::WholeNumbers)
            layout.table.columns[c].format.clear();
    }
    return layout;
}

// The template the records print with: its own table, or the default layout of one column.
Print::Template printedLayout(const Print::Template &layout)
{
    if (!layout.table.columns.isEmpty())
        return layout;
    return Print::defaultTemplateForColumns(ReportTitle, {{QStringLiteral("f1"), QStringLiteral("f1"), 20, 1, false}});
}

// The report footer's control that takes the user's name, as in the result windows' layouts.
constexpr int FooterUserControl = 2;

// The layout, the title and the user's name a result prints with; no records yet.
void layOutReport(Print::Report &report, const QueryResult &result, const QString &userName)
{
    if (report.layout().table.columns.isEmpty())
        report.setTemplate(resultLayout(result));
    report.setTitle(ReportTitle);
    if (!userName.isEmpty())
        report.appendControlText(Print::BandKind::ReportFooter, FooterUserControl, userName);
    report.records().clear();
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

Status checkReportPageRoom(const Print::Template &layout)
{
    return Print::checkPageRoom(printedLayout(layout));
}

int reportPageCount(const Print::Report &report, qsizetype records)
{
    return int(Print::paginate(report.layout(), int(records)).size());
}

void fillReport(Print::Report &report, const QueryResult &result, const QString &userName)
{
    layOutReport(report, result, userName);
    Print::fetchRecordsFromRows(report.records(), result.columns, result.rows);
}

void fillReportInSteps(Print::Report &report, QueryResult result, const QString &userName)
{
    layOutReport(report, result, userName);
    auto rows = std::make_shared<QueryResult>(std::move(result));
    // The records once made: they share their values with the report's, and hold nothing more.
    auto made = std::make_shared<std::optional<Print::RecordSet>>();
    report.onFetchRecordsInSteps = [rows, made](Print::RecordSet &records, const Print::StepProgress &progress) {
        if (*made) {
            records = **made;
            return true;
        }
        if (!Print::fetchRecordsFromRows(records, rows->columns, rows->rows, progress))
            return false;
        *made = records;
        // The rows are as large as their records: their memory goes back while the pages are laid out.
        *rows = QueryResult();
        releaseFreedMemory();
        return true;
    };
}

} // namespace Dovrak::SelfReport
