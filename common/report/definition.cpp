#include "common/report/definition.h"

namespace Dovrak::Report {

using namespace Qt::StringLiterals;

const QList<Kind> &kinds()
{
    static const QList<Kind> table = [] {
        QList<Kind> list{
            {60, u"即时库存"_s, 60},
            {61, u"即时库存"_s, 61},
            {62, u"收发单据汇总表"_s, 62},
            {63, u"收发存明细表"_s, 63},
            {64, u"存量比较表"_s, 64},
            {65, u"存量比较表"_s, 65},
            {66, u"收发存日报表"_s, 66},
            {67, u"收发存日报表"_s, 67},
            {68, u"收发存汇总表"_s, 68},
            {70, u"收发存时间段报表"_s, 70},
            {71, u"收发存时间段报表"_s, 71},
            {74, u"库存台账"_s, 74},
            {100, u"供应商采购汇总表"_s, 100},
            {102, u"入库汇总表"_s, 102},
            {106, u"客户产品销售汇总表"_s, 106},
            {108, u"产品销售汇总表"_s, 108},
            {110, u"入库汇总表"_s, 110},
            {111, u"产品销售汇总表"_s, 111},
            // The issue summary by project, by department and by both prints with one template.
            {200, u"领料汇总表"_s, 200},
            {201, u"领料汇总表"_s, 200},
            {202, u"领料汇总表"_s, 200},
        };
        return list;
    }();
    return table;
}

const Kind *kind(int code)
{
    for (const Kind &k : kinds()) {
        if (k.code == code)
            return &k;
    }
    return nullptr;
}

int templateKind(int code)
{
    const Kind *k = kind(code);
    return k ? k->templateKind : code;
}

namespace {

// Header controls 2–5 of the first header band take criteria texts 1–4.
QList<HeaderText> standardHeaderTexts()
{
    return {{2, 1, false}, {3, 2, false}, {4, 3, false}, {5, 4, false}};
}

Definition standardMember(const QString &name, const QString &title, QList<int> kindCodes, const QString &queryWindow)
{
    Definition d;
    d.name = name;
    d.title = title;
    d.kinds = std::move(kindCodes);
    d.widthKey = u"R"_s + name;
    d.lockColsKey = u"ReportA711"_s;
    d.queryWindow = queryWindow;
    d.headerTexts = standardHeaderTexts();
    return d;
}

} // namespace

const QList<Definition> &definitions()
{
    static const QList<Definition> members = [] {
        QList<Definition> list;
        list.append(standardMember(u"frmResult1"_s, u"供应商采购汇总表"_s, {100}, u"frmFind1"_s));
        // The receipt summary's tip also names its warehouse and project ranges: controls 6 and 7
        // print them.
        Definition receipt = standardMember(u"frmResult3"_s, u"入库汇总表"_s, {102, 110}, u"frmFind3"_s);
        receipt.headerTexts += {{6, 5, false}, {7, 6, false}};
        list.append(receipt);

        // The issue summary: grid column k feeds field fk, hidden columns too; the printed project or
        // department column is made invisible by kind.
        Definition issue = standardMember(u"frmResult5"_s, u"领料汇总表"_s, {200, 201, 202}, u"frmFind5"_s);
        issue.fieldMap = FieldMap::ByPosition;
        issue.hiddenDetailColumnByKind = {{200, 2}, {201, 1}};
        list.append(issue);

        // The receive-issue-stock summary: two header rows of its own height, a fixed list of printed
        // columns, shown rows only, and per-row date ranges for the drill-down.
        Definition summary;
        summary.name = u"ItemInOutDateResult"_s;
        summary.title = u"收发存汇总表"_s;
        summary.kinds = {68};
        summary.widthKey = u"RItemInOutDateResult"_s;
        summary.lockColsKey = u"ReportA7"_s;
        summary.queryWindow = u"ItemInOutDateFind"_s;
        summary.firstHeaderRowHeight = 0;
        summary.headerTexts = {{2, 1, false}, {3, 2, true}};
        summary.fieldMap = FieldMap::Listed;
        summary.fieldColumns = {1, 2, 3, 4, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19};
        summary.printHiddenRows = false;
        summary.hiddenDetailColumnUnlessByWarehouse = 1;
        summary.drillDown = DrillDown::RowDates;
        list.append(summary);

        // The daily and date-range receive-issue-stock reports: one header row, every column printed
        // from column 0 (f1 the item code, f2 the date), the criteria texts 2–4 (daily) or 1–4.
        const auto inOut = [](const QString &name, const QString &title, QList<int> kindCodes, const QString &lockKey,
                              const QString &queryWindow) {
            Definition d;
            d.name = name;
            d.title = title;
            d.kinds = std::move(kindCodes);
            d.widthKey = name;
            d.lockColsKey = lockKey;
            d.queryWindow = queryWindow;
            d.fieldMap = FieldMap::Listed;
            d.fieldColumns = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12};
            return d;
        };
        Definition daily = inOut(u"frmInOutDailyReportResult"_s, u"收发存日报表"_s, {66, 67}, u"ReportA4"_s,
                                 u"frmInOutDailyReportFind"_s);
        daily.headerTexts = {{2, 2, false}, {3, 3, false}, {4, 4, false}};
        list.append(daily);
        Definition range = inOut(u"frmInOutDateReportResult"_s, u"收发存时间段报表"_s, {70, 71}, u"ReportA10"_s,
                                 u"frmInOUtDateReportFind"_s);
        range.headerTexts = standardHeaderTexts();
        list.append(range);
        return list;
    }();
    return members;
}

void Run::setCriteria(const QStringList &labels, const QStringList &texts)
{
    for (qsizetype i = 0; i < qsizetype(criteriaTexts.size()); ++i) {
        const bool given = i < texts.size();
        criteriaTexts[size_t(i)] = given ? texts.at(i) : QString();
        criteriaLabels[size_t(i)] = given ? labels.value(i).trimmed() : QString();
    }
}

const Definition *definition(const QString &name)
{
    for (const Definition &d : definitions()) {
        if (d.name == name)
            return &d;
    }
    return nullptr;
}

} // namespace Dovrak::Report
