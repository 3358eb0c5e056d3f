/*
 * Describes to the shared result window how to show the two sales summaries. One builder fills in
 * what both have in common, and the product summary then turns on text export for itself. Each
 * definition is built on the first call and kept until the program ends, so callers may hold on to
 * the reference.
 */
#include "reports/summaries/summarydefinitions.h"

namespace Dovrak::Summaries {

namespace {

Report::Definition salesResultMember(const QString &name, const QString &title, QList<int> kinds, const QString &queryWindow)
{
    Report::Definition member;
    member.name = name;
    member.title = title;
    member.kinds = std::move(kinds);
    member.widthKey = QStringLiteral("R") + name;
    member.lockColsKey = QStringLiteral("ReportA711");
    member.queryWindow = queryWindow;
    // Header controls 2–5 take the start and end date and the two code-range texts.
    member.headerTexts = {{2, 1, false}, {3, 2, false}, {4, 3, false}, {5, 4, false}};
    member.fieldMap = Report::FieldMap::VisibleColumns;
    member.drillDown = Report::DrillDown::None;
    return member;
}

} // namespace

const Report::Definition &productSalesResultDefinition()
{
    // Built in a lambda so that the one differing field can be set before the object becomes
    // const.
    static const Report::Definition member = [] {
        Report::Definition d = salesResultMember(QStringLiteral("frmResult9"), QStringLiteral("产品销售汇总表"), {108, 111},
                                                 QStringLiteral("frmFind9"));
        d.exportCellsAsText = true;
        return d;
    }();
    return member;
}

const Report::Definition &customerSalesResultDefinition()
{
    static const Report::Definition member = salesResultMember(QStringLiteral("frmResult7"), QStringLiteral("客户产品销售汇总表"),
                                                               {106}, QStringLiteral("frmFind7"));
    return member;
}

} // namespace Dovrak::Summaries
