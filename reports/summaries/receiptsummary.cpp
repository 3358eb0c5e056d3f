#include "reports/summaries/receiptsummary.h"

#include "reports/summaries/summaryrows.h"

#include "common/db/query.h"
#include "common/report/coderanks.h"
#include "common/report/columnformats.h"
#include "common/report/itemrecords.h"
#include "common/stock/billmovements.h"
#include "common/stock/billtypes.h"

#include <QHash>
#include <QSqlError>
#include <QSqlQuery>

#include <algorithm>
#include <tuple>
#include <vector>

namespace Dovrak::Summaries {

namespace {

enum ReceiptColumn { ReceiptKey = 0, ReceiptQuantity = 6, ReceiptPrice = 7, ReceiptAmount = 8 };

struct ReceiptGroup
{
    qint64 projectId = 0;
    qint64 itemId = 0;
    double qty = 0;
    double amount = 0;
    quint32 projectRank = 0; // the ranks of the codes, once they are ranked
    quint32 itemRank = 0;
};

// An item or a project as the rows show it (a project has a code and a name alone), and its rank by
// code among those of the rows (coderanks.h).
struct ReceiptRecord
{
    QString code;
    QString name;
    QString model;
    QString unit;
    quint32 rank = 0;
};

QList<Report::Column> receiptColumns(ReceiptGrouping grouping, const SummarySettings &settings)
{
    const auto text = [](const QString &title, bool hidden = false) {
        Report::Column column = Report::textColumn({title});
        column.hidden = hidden;
        return column;
    };
    const auto number = [](const QString &title, const QString &format) { return Report::numberColumn({title}, format); };
    QList<Report::Column> columns{text(QStringLiteral("flevel"))};
    if (grouping == ReceiptGrouping::ByProject) {
        columns << text(QStringLiteral("工程")) << text(settings.itemWord + QStringLiteral("代码"))
                << text(settings.itemWord + QStringLiteral("名称")) << text(QStringLiteral("规格型号"));
    } else {
        columns << text(settings.itemWord + QStringLiteral("代码")) << text(settings.itemWord + QStringLiteral("名称"))
                << text(QStringLiteral("规格型号")) << text(QStringLiteral("供应商"), true);
    }
    columns << text(QStringLiteral("计量单位"))
            << number(QStringLiteral("数量"), Report::quantityFormat(settings.quantityDecimals))
            << number(QStringLiteral("单价"), Report::priceFormat(settings.priceDecimals))
            << number(QStringLiteral("金额"), QStringLiteral("#,###0.00"));
    return columns;
}

// The code ranges of the bill's supplier, receiving warehouse and project.
struct ReceiptFilters
{
    CodeFilter suppliers;
    CodeFilter stocks;
    CodeFilter projects;
};

Result<ReceiptFilters> receiptFilters(const QSqlDatabase &db, const Reports::SummaryQuery &query)
{
    ReceiptFilters filters;
    for (const auto &[filter, table, range] : {std::tuple{&filters.suppliers, QStringLiteral("tblSupply"), 1},
                                               std::tuple{&filters.stocks, QStringLiteral("tblStock"), 2},
                                               std::tuple{&filters.projects, QStringLiteral("tblGC"), 3}}) {
        Result<CodeFilter> read = codeFilter(db, table, query.range(range));
        if (!read)
            return Result<ReceiptFilters>(read.problem());
        *filter = std::move(*read);
    }
    return filters;
}

// The receipts (bill type 1) of the query, summed by project (by item: all under 0) and item in the
// order first met, as the lines stream by.
Status sumReceipts(const QSqlDatabase &db, const Reports::SummaryQuery &query, bool byProject, const ReceiptFilters &filters,
                   std::vector<ReceiptGroup> &groups)
{
    Stock::MovementQuery movements;
    movements.items.codes = query.range(0);
    movements.items.form = Query::CodeRangeForm::WholeCode;
    movements.from = query.dates.from;
    movements.to = query.dates.to;
    movements.checkedOnly = query.checkedOnly();
    // Of the receipts alone, with the bill's supplier and project where a range or the rows ask for them.
    movements.withBillFields = byProject || !filters.suppliers.all() || !filters.projects.all();
    movements.withDate = false;
    movements.bills = Query::Condition(QStringLiteral("a.ftrantype = ?"), {Stock::BillTypeId::Receipt}, {},
                                       Query::Condition::Form::Term);
    // Each item's groups in a short list of its projects and their places in `groups`. An item's lines
    // mostly come one after another, so the item is looked for once for them all.
    using ItemGroups = std::vector<std::pair<qint64, size_t>>;
    QHash<qint64, ItemGroups> groupsOfItem;
    ItemGroups *itemGroups = nullptr;
    qint64 lastItem = 0;
    return Stock::forEachMovement(db, movements, [&](const Stock::Movement &m) {
        if (!filters.suppliers.passes(m.supplierId) || !filters.stocks.passes(m.stock1) || !filters.projects.passes(m.projectId))
            return true;
        if (!itemGroups || m.itemId != lastItem) {
            itemGroups = &groupsOfItem[m.itemId];
            lastItem = m.itemId;
        }
        const qint64 project = byProject ? m.projectId : 0;
        auto found = std::find_if(itemGroups->cbegin(), itemGroups->cend(),
                                  [project](const auto &g) { return g.first == project; });
        if (found == itemGroups->cend()) {
            itemGroups->push_back({project, groups.size()});
            groups.push_back({project, m.itemId, 0, 0, 0, 0});
            found = itemGroups->cend() - 1;
        }
        ReceiptGroup &group = groups[found->second];
        group.qty += m.qty;
        group.amount += m.amount;
        return true;
    });
}

// The items of `groups`, each ranked by its code among them; an id without a record has no texts.
Result<QHash<qint64, ReceiptRecord>> receiptItems(const QSqlDatabase &db, const std::vector<ReceiptGroup> &groups)
{
    QHash<qint64, ReceiptRecord> items;
    for (const ReceiptGroup &group : groups)
        items.insert(group.itemId, {});
    const Status read = Report::forEachItemRecord(db, [&](const Report::ItemRecord &record) {
        const auto found = items.find(record.id);
        if (found != items.end())
            *found = {record.code, record.name, record.model, record.unit};
    });
    if (!read)
        return Result<QHash<qint64, ReceiptRecord>>(read.problem());
    Report::rankAllByCode(items);
    return items;
}

// The projects of `groups`, each ranked by its code among them; none (0) and an id without a record
// have no texts.
Result<QHash<qint64, ReceiptRecord>> receiptProjects(const QSqlDatabase &db, const std::vector<ReceiptGroup> &groups)
{
    QHash<qint64, ReceiptRecord> projects;
    QSqlQuery query(db);
    if (!query.prepare(QStringLiteral("SELECT fnumber, fname FROM tblGC WHERE fitemid = ?")))
        return Result<QHash<qint64, ReceiptRecord>>::failure(query.lastError().text());
    for (const ReceiptGroup &group : groups) {
        const qint64 id = group.projectId;
        if (projects.contains(id))
            continue;
        ReceiptRecord project;
        if (id != 0) {
            query.bindValue(0, id);
            if (!query.exec())
                return Result<QHash<qint64, ReceiptRecord>>::failure(query.lastError().text());
            if (query.next())
                project = {query.value(0).toString(), query.value(1).toString(), {}, {}};
        }
        projects.insert(id, project);
    }
    Report::rankAllByCode(projects);
    return projects;
}

// The rows of the groups (in the order listed) into `table`: the data rows, a subtotal after each
// project, the prices, the total row.
void fillReceiptTable(Report::Table &table, const std::vector<ReceiptGroup> &groups, bool byProject,
                      const QHash<qint64, ReceiptRecord> &items, const QHash<qint64, ReceiptRecord> &projects,
                      const SummarySettings &settings)
{
    table.reserveRows(int(groups.size()) * (byProject ? 2 : 1) + 1, 6);
    double totalQty = 0;
    double totalAmount = 0;
    QString previousCode;
    for (size_t i = 0; i < groups.size(); ++i) {
        const ReceiptGroup &group = groups[i];
        const ReceiptRecord &item = items.find(group.itemId).value();
        const int row = table.appendRow(Report::RowKind::Data, {.code = item.code});
        table.setText(row, ReceiptKey, item.code);
        if (byProject) {
            const bool firstOfProject = i == 0 || groups[i - 1].projectId != group.projectId;
            if (firstOfProject)
                table.setText(row, 1, projects.find(group.projectId).value().name);
            table.setText(row, 2, item.code);
            table.setText(row, 3, item.name);
            table.setText(row, 4, item.model);
        } else {
            if (i == 0 || item.code != previousCode) {
                table.setText(row, 1, item.code);
                table.setText(row, 2, item.name);
                table.setText(row, 3, item.model);
            }
            previousCode = item.code;
        }
        table.setText(row, 5, item.unit);
        table.setNumber(row, ReceiptQuantity, group.qty);
        table.setNumber(row, ReceiptAmount, group.amount);
        totalQty += group.qty;
        totalAmount += group.amount;

        if (byProject && (i + 1 == groups.size() || groups[i + 1].projectId != group.projectId)) {
            double qty = 0;
            double amount = 0;
            for (size_t j = i + 1; j-- > 0 && groups[j].projectId == group.projectId;) {
                qty += groups[j].qty;
                amount += groups[j].amount;
            }
            const int subtotal = table.appendRow(Report::RowKind::Subtotal);
            table.setText(subtotal, 1, projects.find(group.projectId).value().name + QStringLiteral("(小计)"));
            table.setNumber(subtotal, ReceiptQuantity, qty);
            table.setNumber(subtotal, ReceiptAmount, amount);
        }
    }
    for (int row = 0; row < table.rowCount(); ++row)
        Reports::setSummaryPrice(table, row, {.quantity = ReceiptQuantity, .price = ReceiptPrice, .amount = ReceiptAmount},
                                 settings.priceDecimals);
    if (table.rowCount() > 0) {
        const int total = table.appendRow(Report::RowKind::Total);
        table.setText(total, 1, QStringLiteral("合计"));
        table.setNumber(total, ReceiptQuantity, totalQty);
        table.setNumber(total, ReceiptAmount, totalAmount);
    }
    Reports::blankZeroCells(table, {ReceiptQuantity, ReceiptPrice, ReceiptAmount});
}

} // namespace

Result<Report::Table> receiptSummary(const QSqlDatabase &db, const Reports::SummaryQuery &query, ReceiptGrouping grouping,
                                     const SummarySettings &settings)
{
    const Result<ReceiptFilters> filters = receiptFilters(db, query);
    if (!filters)
        return Result<Report::Table>(filters.problem());
    const bool byProject = grouping == ReceiptGrouping::ByProject;
    std::vector<ReceiptGroup> groups;
    if (const Status read = sumReceipts(db, query, byProject, *filters, groups); !read)
        return Result<Report::Table>(read.problem());
    const Result<QHash<qint64, ReceiptRecord>> items = receiptItems(db, groups);
    if (!items)
        return Result<Report::Table>(items.problem());
    const Result<QHash<qint64, ReceiptRecord>> projects = receiptProjects(db, groups);
    if (!projects)
        return Result<Report::Table>(projects.problem());

    // By project code, then item code, ties by id (codes compare as the code columns do); the lines
    // without a project come first, under the empty code.
    for (ReceiptGroup &group : groups) {
        group.projectRank = projects->find(group.projectId)->rank;
        group.itemRank = items->find(group.itemId)->rank;
    }
    std::sort(groups.begin(), groups.end(), [](const ReceiptGroup &a, const ReceiptGroup &b) {
        return std::tie(a.projectRank, a.projectId, a.itemRank, a.itemId)
            < std::tie(b.projectRank, b.projectId, b.itemRank, b.itemId);
    });

    Report::Table table(receiptColumns(grouping, settings));
    fillReceiptTable(table, groups, byProject, *items, *projects, settings);
    return table;
}

} // namespace Dovrak::Summaries
