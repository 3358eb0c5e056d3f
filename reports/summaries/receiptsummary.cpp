#include "reports/summaries/receiptsummary.h"

#include "reports/summaries/summaryrows.h"

#include "common/db/numbers.h"
#include "common/db/prices.h"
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

// The parts of the summary (in a namespace of their own, since ReceiptRows::Data holds some).
namespace ReceiptParts {

enum ReceiptColumn { ReceiptKey = 0, ReceiptUnit = 5, ReceiptQuantity = 6, ReceiptPrice = 7, ReceiptAmount = 8 };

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
    movements.withLineId = false;
    movements.billTypes = {Stock::BillTypeId::Receipt};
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
    // An item's groups mostly follow each other (the lines mostly come item by item): put in once.
    for (size_t i = 0; i < groups.size(); ++i) {
        if (i == 0 || groups[i].itemId != groups[i - 1].itemId)
            items.insert(groups[i].itemId, {});
    }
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

// A row of the summary: a group's item, project and sums, or a project's subtotal.
struct ReceiptRow
{
    Report::RowKind kind = Report::RowKind::Data;
    const ReceiptRecord *item = nullptr;    // a data row's
    const ReceiptRecord *project = nullptr; // by project: the row's project
    double qty = 0;
    double amount = 0;
    bool firstOfGroup = false; // the first row of its project (by project) or of its item code (by item)
};

// The rows of the groups (in the order listed): the data rows, by project a subtotal after each
// project's.
std::vector<ReceiptRow> receiptRows(const std::vector<ReceiptGroup> &groups, bool byProject,
                                    const QHash<qint64, ReceiptRecord> &items, const QHash<qint64, ReceiptRecord> &projects)
{
    std::vector<ReceiptRow> rows;
    rows.reserve(groups.size() * (byProject ? 2 : 1));
    ReceiptRow subtotal{.kind = Report::RowKind::Subtotal};
    const ReceiptRecord *item = nullptr;
    const ReceiptRecord *project = nullptr;
    for (size_t i = 0; i < groups.size(); ++i) {
        const ReceiptGroup &group = groups[i];
        // A group of the item or project of the one before it takes the same record, looked up once.
        const bool sameItem = i > 0 && groups[i - 1].itemId == group.itemId;
        const bool sameProject = i > 0 && groups[i - 1].projectId == group.projectId;
        item = sameItem ? item : &items.find(group.itemId).value();
        project = sameProject ? project : &projects.find(group.projectId).value();
        const bool first = byProject ? i == 0 || groups[i - 1].projectId != group.projectId
                                     : rows.empty() || item->code != rows.back().item->code;
        rows.push_back({Report::RowKind::Data, item, project, group.qty, group.amount, first});
        if (!byProject)
            continue;
        subtotal.project = project;
        subtotal.qty += group.qty;
        subtotal.amount += group.amount;
        if (i + 1 == groups.size() || groups[i + 1].projectId != group.projectId) {
            rows.push_back(subtotal);
            subtotal.qty = 0;
            subtotal.amount = 0;
        }
    }
    return rows;
}

} // namespace ReceiptParts

struct ReceiptRows::Data
{
    Report::Table header; // the columns, without rows
    bool byProject = false;
    int priceDecimals = 2;
    QHash<qint64, ReceiptParts::ReceiptRecord> items;
    QHash<qint64, ReceiptParts::ReceiptRecord> projects;
    std::vector<ReceiptParts::ReceiptRow> rows; // in the order listed; the total row follows
    double totalQty = 0;                        // the data rows' added up
    double totalAmount = 0;
};

ReceiptRows::ReceiptRows(std::shared_ptr<const Data> data) : RowsWithTotal(data), m_data(std::move(data)) { }

Report::RowKind ReceiptRows::listedKind(int r) const
{
    return m_data->rows[size_t(r)].kind;
}

Report::DrillKeys ReceiptRows::dataKeys(int r) const
{
    return {.code = m_data->rows[size_t(r)].item->code};
}

std::optional<double> ReceiptRows::number(int r, int c) const
{
    using namespace ReceiptParts;
    const bool total = isTotal(r);
    const double qty = total ? m_data->totalQty : m_data->rows[size_t(r)].qty;
    const double amount = total ? m_data->totalAmount : m_data->rows[size_t(r)].amount;
    std::optional<double> value;
    switch (c) {
    case ReceiptQuantity:
        value = qty;
        break;
    case ReceiptAmount:
        value = amount;
        break;
    case ReceiptPrice:
        // The amount ÷ the quantity, rounded, where there is a quantity; the total row has none.
        if (!total && !isZero(qty))
            value = priceCellFigure(amount, qty, m_data->priceDecimals);
        break;
    default:
        break;
    }
    // Cells that would read 0 are empty.
    if (value && isZero(*value))
        return std::nullopt;
    return value;
}

QString ReceiptRows::text(int r, int c) const
{
    using namespace ReceiptParts;
    if (isTotal(r))
        return c == 1 ? QStringLiteral("合计") : QString();
    const ReceiptRow &row = m_data->rows[size_t(r)];
    if (row.kind == Report::RowKind::Subtotal)
        return c == 1 ? row.project->name + QStringLiteral("(小计)") : QString();
    const ReceiptRecord &item = *row.item;
    if (c == ReceiptKey)
        return item.code;
    if (c == ReceiptUnit)
        return item.unit;
    // By project the project's name on its first row and every row's item; by item the item's texts on
    // the first row of its code.
    const int first = m_data->byProject ? 2 : 1;
    if (m_data->byProject && c == 1)
        return row.firstOfGroup ? row.project->name : QString();
    if (!m_data->byProject && !row.firstOfGroup)
        return QString();
    if (c == first)
        return item.code;
    if (c == first + 1)
        return item.name;
    if (c == first + 2)
        return item.model;
    return QString();
}

Result<ReceiptRows> receiptSummaryRows(const QSqlDatabase &db, const Reports::SummaryQuery &query, ReceiptGrouping grouping,
                                       const SummarySettings &settings)
{
    using namespace ReceiptParts;
    const Result<ReceiptFilters> filters = receiptFilters(db, query);
    if (!filters)
        return Result<ReceiptRows>(filters.problem());
    const bool byProject = grouping == ReceiptGrouping::ByProject;
    std::vector<ReceiptGroup> groups;
    if (const Status read = sumReceipts(db, query, byProject, *filters, groups); !read)
        return Result<ReceiptRows>(read.problem());
    Result<QHash<qint64, ReceiptRecord>> items = receiptItems(db, groups);
    if (!items)
        return Result<ReceiptRows>(items.problem());
    Result<QHash<qint64, ReceiptRecord>> projects = receiptProjects(db, groups);
    if (!projects)
        return Result<ReceiptRows>(projects.problem());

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

    auto data = std::make_shared<ReceiptRows::Data>();
    data->header = Report::Table(receiptColumns(grouping, settings));
    data->byProject = byProject;
    data->priceDecimals = settings.priceDecimals;
    data->items = std::move(*items);
    data->projects = std::move(*projects);
    data->rows = receiptRows(groups, byProject, data->items, data->projects);
    for (const ReceiptGroup &group : groups) {
        data->totalQty += group.qty;
        data->totalAmount += group.amount;
    }
    return ReceiptRows(std::move(data));
}

Result<Report::Table> receiptSummary(const QSqlDatabase &db, const Reports::SummaryQuery &query, ReceiptGrouping grouping,
                                     const SummarySettings &settings)
{
    return Report::tableOf(receiptSummaryRows(db, query, grouping, settings));
}

} // namespace Dovrak::Summaries
