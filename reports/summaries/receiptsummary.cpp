#include "reports/summaries/receiptsummary.h"

#include "reports/summaries/summaryrows.h"

#include "common/db/query.h"
#include "common/report/columnformats.h"
#include "common/stock/billmovements.h"

#include <QHash>
#include <QSqlError>
#include <QSqlQuery>

#include <algorithm>
#include <vector>

namespace Dovrak::Summaries {

namespace {

constexpr int ReceiptBillType = 1;

enum ReceiptColumn { ReceiptKey = 0, ReceiptQuantity = 6, ReceiptPrice = 7, ReceiptAmount = 8 };

struct ReceiptGroup
{
    qint64 projectId = 0;
    qint64 itemId = 0;
    double qty = 0;
    double amount = 0;
};

struct ReceiptItem
{
    QString code;
    QString name;
    QString model;
    QString unit;
};

struct ReceiptProject
{
    QString code;
    QString name;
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

Result<QHash<qint64, ReceiptItem>> receiptItems(const QSqlDatabase &db, const QList<qint64> &ids)
{
    QHash<qint64, ReceiptItem> items;
    QSqlQuery query(db);
    if (!query.prepare(QStringLiteral("SELECT fnumber, fname, fmodel, funit FROM icitem WHERE fitemid = ?")))
        return Result<QHash<qint64, ReceiptItem>>::failure(query.lastError().text());
    for (const qint64 id : ids) {
        query.bindValue(0, id);
        if (!query.exec())
            return Result<QHash<qint64, ReceiptItem>>::failure(query.lastError().text());
        ReceiptItem item;
        if (query.next())
            item = {query.value(0).toString(), query.value(1).toString(), query.value(2).toString(), query.value(3).toString()};
        items.insert(id, item);
    }
    return items;
}

Result<QHash<qint64, ReceiptProject>> receiptProjects(const QSqlDatabase &db, const QList<qint64> &ids)
{
    QHash<qint64, ReceiptProject> projects;
    QSqlQuery query(db);
    if (!query.prepare(QStringLiteral("SELECT fnumber, fname FROM tblGC WHERE fitemid = ?")))
        return Result<QHash<qint64, ReceiptProject>>::failure(query.lastError().text());
    for (const qint64 id : ids) {
        ReceiptProject project;
        if (id != 0) {
            query.bindValue(0, id);
            if (!query.exec())
                return Result<QHash<qint64, ReceiptProject>>::failure(query.lastError().text());
            if (query.next())
                project = {query.value(0).toString(), query.value(1).toString()};
        }
        projects.insert(id, project);
    }
    return projects;
}

} // namespace

Result<Report::Table> receiptSummary(const QSqlDatabase &db, const Reports::SummaryQuery &query, ReceiptGrouping grouping,
                                     const SummarySettings &settings)
{
    Result<CodeFilter> suppliers = codeFilter(db, QStringLiteral("tblSupply"), query.range(1));
    Result<CodeFilter> stocks = suppliers ? codeFilter(db, QStringLiteral("tblStock"), query.range(2))
                                          : Result<CodeFilter>(suppliers.problem());
    Result<CodeFilter> projects = stocks ? codeFilter(db, QStringLiteral("tblGC"), query.range(3))
                                         : Result<CodeFilter>(stocks.problem());
    if (!projects)
        return Result<Report::Table>(projects.problem());

    Stock::MovementQuery movements;
    movements.items.codes = query.range(0);
    movements.items.form = Query::CodeRangeForm::WholeCode;
    movements.from = query.dates.from;
    movements.to = query.dates.to;
    movements.checkedOnly = query.checkedOnly();
    movements.withDetail = true;

    const bool byProject = grouping == ReceiptGrouping::ByProject;
    QHash<std::pair<qint64, qint64>, int> groupOf;
    std::vector<ReceiptGroup> groups;
    const Status read = Stock::forEachMovement(db, movements, [&](const Stock::Movement &m) {
        if (m.type != ReceiptBillType || !suppliers->passes(m.supplierId) || !stocks->passes(m.stock1)
            || !projects->passes(m.projectId))
            return true;
        const qint64 project = byProject ? m.projectId : 0;
        const auto key = std::pair(project, m.itemId);
        auto found = groupOf.constFind(key);
        if (found == groupOf.constEnd()) {
            found = groupOf.insert(key, int(groups.size()));
            groups.push_back({project, m.itemId, 0, 0});
        }
        ReceiptGroup &group = groups[size_t(*found)];
        group.qty += m.qty;
        group.amount += m.amount;
        return true;
    });
    if (!read)
        return Result<Report::Table>(read.problem());

    QList<qint64> itemIds;
    QList<qint64> projectIds;
    {
        QSet<qint64> seenItems;
        QSet<qint64> seenProjects;
        for (const ReceiptGroup &group : groups) {
            if (!seenItems.contains(group.itemId)) {
                seenItems.insert(group.itemId);
                itemIds.append(group.itemId);
            }
            if (!seenProjects.contains(group.projectId)) {
                seenProjects.insert(group.projectId);
                projectIds.append(group.projectId);
            }
        }
    }
    const Result<QHash<qint64, ReceiptItem>> items = receiptItems(db, itemIds);
    if (!items)
        return Result<Report::Table>(items.problem());
    const Result<QHash<qint64, ReceiptProject>> projectNames = receiptProjects(db, projectIds);
    if (!projectNames)
        return Result<Report::Table>(projectNames.problem());

    // By project code, then item code (codes compare as stored, without regard to case); the lines
    // without a project come first, under the empty code. The codes are looked up once per group.
    struct ReceiptOrder
    {
        const QString *project;
        const QString *item;
        const ReceiptGroup *group;
    };
    std::vector<ReceiptOrder> order;
    order.reserve(groups.size());
    for (const ReceiptGroup &group : groups)
        order.push_back({&projectNames->find(group.projectId).value().code, &items->find(group.itemId).value().code, &group});
    std::sort(order.begin(), order.end(), [](const ReceiptOrder &a, const ReceiptOrder &b) {
        if (a.group->projectId != b.group->projectId) {
            const int byCode = compareCodes(*a.project, *b.project);
            return byCode != 0 ? byCode < 0 : a.group->projectId < b.group->projectId;
        }
        const int byCode = compareCodes(*a.item, *b.item);
        return byCode != 0 ? byCode < 0 : a.group->itemId < b.group->itemId;
    });
    std::vector<ReceiptGroup> sorted;
    sorted.reserve(groups.size());
    for (const ReceiptOrder &o : order)
        sorted.push_back(*o.group);
    groups = std::move(sorted);

    Report::Table table(receiptColumns(grouping, settings));
    table.reserveRows(int(groups.size()) * (byProject ? 2 : 1) + 1, 6);
    double totalQty = 0;
    double totalAmount = 0;
    QString previousCode;
    for (size_t i = 0; i < groups.size(); ++i) {
        const ReceiptGroup &group = groups[i];
        const ReceiptItem &item = items->find(group.itemId).value();
        const int row = table.appendRow(Report::RowKind::Data, {.code = item.code});
        table.setText(row, ReceiptKey, item.code);
        if (byProject) {
            const bool firstOfProject = i == 0 || groups[i - 1].projectId != group.projectId;
            if (firstOfProject)
                table.setText(row, 1, projectNames->find(group.projectId).value().name);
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
            table.setText(subtotal, 1, projectNames->find(group.projectId).value().name + QStringLiteral("(小计)"));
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
    return table;
}

} // namespace Dovrak::Summaries
