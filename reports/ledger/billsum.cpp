#include "reports/ledger/billsum.h"

#include "common/db/numbers.h"
#include "common/db/query.h"
#include "common/report/columnformats.h"
#include "common/report/recordnames.h"
#include "common/stock/billmovements.h"
#include "common/stock/billtypes.h"

#include <QHash>
#include <QSet>
#include <QSqlError>
#include <QSqlQuery>

#include <algorithm>
#include <array>
#include <optional>
#include <vector>

namespace Dovrak::Ledger {

namespace {

// What the lines are summed by while they stream by.
struct BillSumIds
{
    qint64 item = 0;
    qint64 stock = 0;
    qint64 project = 0;
    friend bool operator==(const BillSumIds &, const BillSumIds &) = default;
};

size_t qHash(const BillSumIds &key, size_t seed = 0)
{
    return qHashMulti(seed, key.item, key.stock, key.project);
}

struct BillSumSums
{
    double inQty = 0;
    double inAmount = 0;
    double outQty = 0;
    double outAmount = 0;

    BillSumSums &operator+=(const BillSumSums &other)
    {
        inQty += other.inQty;
        inAmount += other.inAmount;
        outQty += other.outQty;
        outAmount += other.outAmount;
        return *this;
    }
};

struct BillSumItem
{
    QString code;
    QString name;
    QString model;
    QString unit;
};

// The six texts a row is grouped and ordered by: item code, name, model, unit, warehouse name,
// project name.
using BillSumTexts = std::array<QString, 6>;

// Texts as the account set compares them (NOCASE): ASCII letters without their case.
QString billSumFolded(const QString &text)
{
    const auto upper = [](QChar c) { return c >= u'A' && c <= u'Z'; };
    // Most texts hold no capital: they are shared, not copied.
    if (std::none_of(text.cbegin(), text.cend(), upper))
        return text;
    QString folded = text;
    for (QChar &c : folded) {
        if (upper(c))
            c = QChar(c.unicode() + (u'a' - u'A'));
    }
    return folded;
}

struct BillSumGroup
{
    BillSumTexts folded; // the key
    BillSumTexts shown;  // of the group's members, the texts that sort first as they are
    BillSumSums sums;
};

// The ids of the records of `table` whose code lies in the range (prefix-inclusive), the codes bound.
Result<QSet<qint64>> billSumIdsInRange(const QSqlDatabase &db, const QString &table, const Query::CodeRange &range)
{
    const Query::Condition codes = range.condition(QStringLiteral("fnumber"), Query::CodeRangeForm::PrefixInclusive);
    Result<QSqlQuery> query = Db::select(db, QStringLiteral("SELECT fitemid FROM ") + table + codes.where(), codes.values());
    if (!query)
        return Result<QSet<qint64>>(query.problem());
    QSet<qint64> ids;
    while (query->next())
        ids.insert(query->value(0).toLongLong());
    if (query->lastError().isValid())
        return Result<QSet<qint64>>::failure(query->lastError().text());
    return ids;
}

Result<QHash<qint64, BillSumItem>> readBillSumItems(const QSqlDatabase &db)
{
    Result<QSqlQuery> query = Db::select(db, QStringLiteral("SELECT fitemid, fnumber, fname, fmodel, funit FROM icitem"));
    if (!query)
        return Result<QHash<qint64, BillSumItem>>(query.problem());
    QHash<qint64, BillSumItem> items;
    while (query->next()) {
        BillSumItem &item = items[query->value(0).toLongLong()];
        item.code = query->value(1).toString();
        item.name = query->value(2).toString();
        item.model = query->value(3).toString();
        item.unit = query->value(4).toString();
    }
    if (query->lastError().isValid())
        return Result<QHash<qint64, BillSumItem>>::failure(query->lastError().text());
    return items;
}

// A quantity or amount cell; a value that counts as zero is written as 0 (blanked at the end).
void putBillSumNumber(Report::Table &table, int r, int c, double value)
{
    table.setNumber(r, c, cleanZero(value));
}

} // namespace

Report::Table billSumTable(const LedgerSettings &settings)
{
    using namespace BillSumCol;
    const auto text = [](const QString &title, int width) {
        Report::Column column;
        column.titles = {title, title};
        column.width = width;
        return column;
    };
    const auto number = [](const QString &group, const QString &below, int width, const QString &format) {
        Report::Column column;
        column.titles = {group, below};
        column.width = width;
        column.format = format;
        column.alignment = Qt::AlignRight | Qt::AlignVCenter;
        column.printType = Report::PrintType::Number;
        return column;
    };
    const QString qty = Report::quantityFormat(settings.quantityDecimals);
    const QString price = Report::priceFormat(settings.priceDecimals);
    const QString amount = Report::amountFormat();

    QList<Report::Column> columns;
    columns << text(QString(), 900) << text(QStringLiteral("仓库"), 900) << text(QStringLiteral("工程"), 900)
            << text(settings.itemWord + QStringLiteral("代码"), 1350) << text(settings.itemWord + QStringLiteral("名称"), 1395)
            << text(QStringLiteral("规格型号"), 1650) << text(QStringLiteral("计量单位"), 900);
    columns[Key].hidden = true;
    columns << number(QStringLiteral("入库"), QStringLiteral("数量"), 1155, qty)
            << number(QStringLiteral("入库"), QStringLiteral("单价"), 1215, price)
            << number(QStringLiteral("入库"), QStringLiteral("金额"), 1380, amount)
            << number(QStringLiteral("出库"), QStringLiteral("数量"), 1260, qty)
            << number(QStringLiteral("出库"), QStringLiteral("单价"), 1140, price)
            << number(QStringLiteral("出库"), QStringLiteral("金额"), 1170, amount);

    Report::Table table(columns, 2);
    for (int c = Key; c <= Unit; ++c)
        table.addSpan({0, c, 2, 1});
    table.addSpan({0, InQty, 1, 3});
    table.addSpan({0, OutQty, 1, 3});
    return table;
}

Result<Report::Table> billSum(const QSqlDatabase &db, const BillSumCriteria &criteria, const LedgerSettings &settings)
{
    using namespace BillSumCol;
    using Rows = Result<Report::Table>;
    const bool split = criteria.byWarehouseAndProject;

    std::optional<QSet<qint64>> stocks;
    std::optional<QSet<qint64>> projects;
    if (split && !criteria.warehouses.isEmpty()) {
        Result<QSet<qint64>> ids = billSumIdsInRange(db, QStringLiteral("tblStock"), criteria.warehouses);
        if (!ids)
            return Rows(ids.problem());
        stocks = std::move(*ids);
    }
    if (split && !criteria.projects.isEmpty()) {
        Result<QSet<qint64>> ids = billSumIdsInRange(db, QStringLiteral("tblGC"), criteria.projects);
        if (!ids)
            return Rows(ids.problem());
        projects = std::move(*ids);
    }

    Stock::MovementQuery query;
    query.items.codes = criteria.items;
    query.items.form = Query::CodeRangeForm::PrefixInclusive;
    query.from = criteria.from;
    query.to = criteria.to;
    // The project is the bill's: read with the detail fields.
    query.withDetail = split;
    QHash<BillSumIds, BillSumSums> byIds;
    const Status read = Stock::forEachMovement(db, query, [&](const Stock::Movement &m) {
        if (stocks && !stocks->contains(m.stockId))
            return true;
        if (projects && !projects->contains(m.projectId))
            return true;
        const Stock::BillSide side = Stock::billType(m.type).side;
        if (side == Stock::BillSide::None)
            return true;
        BillSumSums &sums = byIds[split ? BillSumIds{m.itemId, m.stockId, m.projectId} : BillSumIds{m.itemId, 0, 0}];
        // The layer signs what leaves a warehouse negative; the summary adds each line as the bill
        // stores it, on its side.
        if (side == Stock::BillSide::Receive) {
            sums.inQty += m.qty;
            sums.inAmount += m.amount;
        } else {
            sums.outQty -= m.qty;
            sums.outAmount -= m.amount;
        }
        return true;
    });
    if (!read)
        return Rows(read.problem());

    const Result<QHash<qint64, BillSumItem>> items = readBillSumItems(db);
    if (!items)
        return Rows(items.problem());
    Report::RecordNames stockNames(db, QStringLiteral("tblStock"));
    Report::RecordNames projectNames(db, QStringLiteral("tblGC"));

    // Ids whose six texts agree are one row: the rows in the order of their folded texts, neighbours
    // with the same texts merged.
    std::vector<BillSumGroup> entries;
    entries.reserve(size_t(byIds.size()));
    const BillSumItem unknownItem;
    for (auto it = byIds.cbegin(); it != byIds.cend(); ++it) {
        const auto found = items->constFind(it.key().item);
        const BillSumItem &item = found != items->cend() ? *found : unknownItem;
        BillSumGroup entry{{}, {item.code, item.name, item.model, item.unit, QString(), QString()}, it.value()};
        if (split) {
            const Result<QString> stock = stockNames.name(it.key().stock);
            if (!stock)
                return Rows(stock.problem());
            const Result<QString> project = projectNames.name(it.key().project);
            if (!project)
                return Rows(project.problem());
            entry.shown[4] = *stock;
            entry.shown[5] = *project;
        }
        for (size_t k = 0; k < entry.folded.size(); ++k)
            entry.folded[k] = billSumFolded(entry.shown[k]);
        entries.push_back(std::move(entry));
    }
    byIds.clear();
    const auto foldedOrder = [](const BillSumGroup &a, const BillSumGroup &b) {
        for (size_t k = 0; k < a.folded.size(); ++k) {
            if (const int order = QString::compare(a.folded[k], b.folded[k]); order != 0)
                return order;
        }
        return 0;
    };
    std::sort(entries.begin(), entries.end(),
              [&](const BillSumGroup &a, const BillSumGroup &b) { return foldedOrder(a, b) < 0; });
    std::vector<BillSumGroup> groups;
    groups.reserve(entries.size());
    for (BillSumGroup &entry : entries) {
        if (groups.empty() || foldedOrder(groups.back(), entry) != 0) {
            groups.push_back(std::move(entry));
            continue;
        }
        BillSumGroup &group = groups.back();
        group.sums += entry.sums;
        for (size_t k = 0; k < entry.shown.size(); ++k) {
            if (QString::compare(entry.shown[k], group.shown[k]) < 0)
                group.shown[k] = entry.shown[k];
        }
    }
    entries.clear();

    Report::Table table = billSumTable(settings);
    if (groups.empty())
        return table;
    table.reserveRows(int(groups.size()) + 1, 7);
    const int decimals = settings.quantityDecimals;
    double totalInQty = 0;
    double totalInAmount = 0;
    double totalOutQty = 0;
    double totalOutAmount = 0;
    for (const BillSumGroup &group : groups) {
        const QString &code = group.shown[0];
        const int r = table.appendRow(Report::RowKind::Data, Report::DrillKeys{code, {}, {}, 0});
        table.setText(r, Key, code);
        table.setText(r, Warehouse, group.shown[4]);
        table.setText(r, Project, group.shown[5]);
        table.setText(r, ItemCode, code);
        table.setText(r, ItemName, group.shown[1]);
        table.setText(r, Model, group.shown[2]);
        table.setText(r, Unit, group.shown[3]);
        const double inQty = cleanZero(Round(group.sums.inQty, decimals));
        const double outQty = cleanZero(Round(group.sums.outQty, decimals));
        putBillSumNumber(table, r, InQty, inQty);
        putBillSumNumber(table, r, InAmount, group.sums.inAmount);
        putBillSumNumber(table, r, OutQty, outQty);
        putBillSumNumber(table, r, OutAmount, group.sums.outAmount);
        // The total adds what the rows show: rounded quantities, amounts as summed.
        totalInQty += inQty;
        totalInAmount += group.sums.inAmount;
        totalOutQty += outQty;
        totalOutAmount += group.sums.outAmount;
    }
    const int total = table.appendRow(Report::RowKind::Total);
    table.setText(total, Warehouse, QStringLiteral("合计"));
    putBillSumNumber(table, total, InQty, totalInQty);
    putBillSumNumber(table, total, InAmount, totalInAmount);
    putBillSumNumber(table, total, OutQty, totalOutQty);
    putBillSumNumber(table, total, OutAmount, totalOutAmount);

    // Prices from the quantity a row shows, the total row's from its totals; then every 0 is left empty.
    for (int r = 0; r < table.rowCount(); ++r) {
        for (const int qtyColumn : {InQty, OutQty}) {
            const double qty = table.number(r, qtyColumn);
            if (!isZero(qty))
                table.setNumber(r, qtyColumn + 1, cleanZero(Round(table.number(r, qtyColumn + 2) / qty, settings.priceDecimals)));
        }
        for (int c = InQty; c <= OutAmount; ++c) {
            if (table.cell(r, c).type() == Report::Cell::Type::Number && isZero(table.number(r, c)))
                table.clear(r, c);
        }
    }
    return table;
}

QStringList billSumCriteriaTexts(const BillSumCriteria &criteria)
{
    return {Query::dateText(criteria.from), Query::dateText(criteria.to), criteria.items.text()};
}

QString billSumTip(const BillSumCriteria &criteria, const QString &itemWord)
{
    const QStringList texts = billSumCriteriaTexts(criteria);
    return QStringLiteral("起始日期：") + texts.at(0) + QStringLiteral("截止日期： ") + texts.at(1) + QStringLiteral("\r\n")
        + itemWord + QStringLiteral("代码：") + texts.at(2);
}

} // namespace Dovrak::Ledger
