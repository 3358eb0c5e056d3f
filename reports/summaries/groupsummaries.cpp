#include "reports/summaries/groupsummaries.h"

#include "reports/summaries/summaryrecords.h"
#include "reports/summaries/summaryrows.h"

#include "common/db/numbers.h"
#include "common/db/prices.h"
#include "common/report/columnformats.h"
#include "common/stock/billmovements.h"
#include "common/stock/billtypes.h"

#include <algorithm>
#include <tuple>
#include <vector>

namespace Dovrak::Summaries {

// The parts of the grouped summaries (in a namespace of their own, since GroupRows::Data holds some).
namespace GroupParts {

// One record class of a summary: its records, the entry a line without a record groups under (that
// of id 0: none, which lists as an empty code), and whether the range of codes (codeFilter) takes in
// each entry.
class GroupClass
{
public:
    GroupClass() = default;

    Status read(const QSqlDatabase &db, const QString &table, const Query::CodeRange &range)
    {
        Result<SummaryRecords> records = readSummaryRecords(db, table);
        if (!records)
            return records.problem();
        m_records = std::move(*records);
        m_none = m_records.find(0);
        if (m_none < 0)
            m_none = m_records.add(0);
        m_records.place();
        Result<CodeFilter> filter = codeFilter(db, table, range);
        if (!filter)
            return filter.problem();
        m_inRange.assign(m_records.size(), 0);
        for (size_t entry = 0; entry < m_records.size(); ++entry)
            m_inRange[entry] = filter->passes(m_records[qint32(entry)].id);
        return {};
    }

    // The entry a line of record `id` groups under: its record's, or none's (id 0, or an id with no
    // record).
    qint32 key(qint64 id) const
    {
        const qint32 entry = m_records.find(id);
        return entry >= 0 ? entry : m_none;
    }

    bool inRange(qint32 key) const { return m_inRange[size_t(key)] != 0; }

    const SummaryRecord &record(qint32 key) const { return m_records[key]; }
    // The place of `key` in the order the summary lists its records by.
    quint32 place(qint32 key) const { return m_records[key].place; }
    // The places of the entries, by entry.
    std::vector<quint32> places() const
    {
        std::vector<quint32> places(m_records.size());
        for (size_t entry = 0; entry < places.size(); ++entry)
            places[entry] = m_records[qint32(entry)].place;
        return places;
    }

private:
    SummaryRecords m_records;
    qint32 m_none = 0;
    std::vector<char> m_inRange; // by entry
};

// The entries of a line's records: the group the subtotals follow, a further record listed on every
// row (the department of kind 202; none's entry otherwise), and the item.
struct GroupKey
{
    qint32 group = 0;
    qint32 second = 0;
    qint32 item = 0;
    friend bool operator==(const GroupKey &, const GroupKey &) = default;
};

struct GroupSums
{
    double qty = 0;
    double amount = 0;
    double sales = 0;
};

// Where a summary writes what.
struct GroupLayout
{
    int groupName = 1;   // the group's name on its first row, and its subtotal label
    int secondName = -1; // the second record's name on every row
    int code = 2;        // item code, name, model, unit (-1: none)
    int name = 3;
    int model = 4;
    int unit = -1;
    int qty = 5;
    int price = 6;
    int amount = 7;
    int salesPrice = -1; // sales price, sales amount and profit (-1: none)
    int salesAmount = -1;
    int profit = -1;
    QList<int> totalLabels{1};  // the columns that read "合计"
    QList<int> numberColumns{}; // emptied where they hold 0
};

// A detail row (a grouped line) or a subtotal row (a group's sums, key.group its record). The flags
// stand beside the key, in the room the sums' alignment leaves there: 40 bytes a row, not 48.
struct GroupRow
{
    GroupKey key;
    bool subtotal = false;
    bool firstOfGroup = false; // a detail row that opens its group: it shows the group's name
    GroupSums sums;
};
static_assert(sizeof(GroupRow) == 40);

} // namespace GroupParts

struct GroupRows::Data
{
    Report::Table header; // the columns, without rows
    GroupParts::GroupLayout layout;
    int priceDecimals = 2;
    SummaryRecords items;
    GroupParts::GroupClass groups;
    std::optional<GroupParts::GroupClass> second;
    std::vector<GroupParts::GroupRow> rows; // detail and subtotal rows in order; the total row follows
    GroupParts::GroupSums grand;
};

namespace GroupParts {

// The lines of one bill type in the criteria, read through the movement layer, summed per key.
struct GroupReading
{
    int billType = 0;
    QDate from;
    QDate to;
    Query::CodeRange items{};
    Reports::SummaryStatus status = Reports::SummaryStatus::All;
    bool withSales = false;
};

// The stored quantity and amount of a line: the movement layer signs them as they move the warehouse,
// and a receipt is the only type here that adds.
double groupStoredSign(int billType)
{
    return billType == Stock::BillTypeId::Receipt ? 1.0 : -1.0;
}

// The sums of one item's lines by their groups (the group's and the second record's entries), in the
// order first met: an item has a few dozen groups at most, and its lines mostly come one after another,
// so a short list searched in the processor's nearest cache takes them.
struct GroupedSums
{
    qint32 group = 0;
    qint32 second = 0;
    GroupSums sums;
};
using ItemGroupSums = std::vector<GroupedSums>;

// Sums the lines of `reading` into `sums` by the item's entry among `items` (those the lines name
// without a record added to them) and the groups keyOf gives the line, or refuses it with false.
template<typename KeyOf>
Status readGroupLines(const QSqlDatabase &db, const GroupReading &reading, const KeyOf &keyOf, SummaryRecords &items,
                      std::vector<ItemGroupSums> &sums)
{
    Stock::MovementQuery query;
    query.items.codes = reading.items;
    query.items.form = Query::CodeRangeForm::WholeCode;
    query.from = reading.from;
    query.to = reading.to;
    query.checkedOnly = reading.status == Reports::SummaryStatus::Checked;
    // Of a line its bill's records (supplier, project, department, …), and its sales amount where the
    // summary shows it: the lines are then read through the covering item index unless they must be.
    query.withBillFields = true;
    query.withAmountTax = reading.withSales;
    query.withDate = false;
    query.withLineId = false;
    query.sidedTypes = !Stock::billType(reading.billType).movesStock();
    query.billTypes = {reading.billType};
    const double sign = groupStoredSign(reading.billType);
    sums.resize(items.size());
    ItemGroupSums *itemSums = nullptr;
    qint64 lastItem = 0;
    GroupSums *last = nullptr;
    GroupKey lastKey;
    return Stock::forEachMovement(db, query, [&](const Stock::Movement &movement) {
        GroupKey key;
        if (!keyOf(movement, key))
            return true;
        // The lines of one item mostly follow each other, and so do those of one key.
        if (!itemSums || movement.itemId != lastItem) {
            lastItem = movement.itemId;
            const size_t entry = size_t(items.entryOf(lastItem));
            if (entry >= sums.size())
                sums.resize(entry + 1);
            itemSums = &sums[entry];
            last = nullptr;
        }
        if (!last || key.group != lastKey.group || key.second != lastKey.second) {
            auto found = std::find_if(itemSums->begin(), itemSums->end(), [&key](const GroupedSums &grouped) {
                return grouped.group == key.group && grouped.second == key.second;
            });
            if (found == itemSums->end())
                found = itemSums->insert(itemSums->end(), {key.group, key.second, {}});
            last = &found->sums;
            lastKey = key;
        }
        GroupSums &sum = *last;
        sum.qty += sign * movement.qty;
        sum.amount += sign * movement.amount;
        if (reading.withSales)
            sum.sales += movement.amountTax;
        return true;
    });
}

// The rows listed, from the sums of each item's lines: detail rows by the group's code, the second
// record's code, the item's code, each tie by id, and a subtotal row after each group (counted by rows
// read, so that the lines without the record form the first group); the sums of the detail rows for
// the total row. Each line becomes its detail row once, in a list with room for the subtotals, and the
// list is sorted and spread out for them where it lies, so that a year's lines (over a million rows by
// project and department) are held no more than twice over at once: as sums and as rows.
void listGroupRows(GroupRows::Data &data, std::vector<ItemGroupSums> &&sums)
{
    SummaryRecords &items = data.items;
    items.place();
    std::vector<quint32> itemPlaces(items.size());
    for (size_t entry = 0; entry < itemPlaces.size(); ++entry)
        itemPlaces[entry] = items[qint32(entry)].place;
    const std::vector<quint32> groupPlaces = data.groups.places();
    const std::vector<quint32> secondPlaces = data.second ? data.second->places() : std::vector<quint32>();

    size_t count = 0;
    std::vector<char> grouped(groupPlaces.size(), 0);
    for (const ItemGroupSums &item : sums) {
        count += item.size();
        for (const GroupedSums &line : item)
            grouped[size_t(line.group)] = 1;
    }
    const auto groupCount = size_t(std::count(grouped.begin(), grouped.end(), 1));
    std::vector<GroupRow> &rows = data.rows;
    rows.reserve(count + groupCount);
    for (size_t entry = 0; entry < sums.size(); ++entry) {
        for (const GroupedSums &line : sums[entry])
            rows.push_back(GroupRow{{line.group, line.second, qint32(entry)}, false, false, line.sums});
        ItemGroupSums().swap(sums[entry]);
    }
    sums = {};
    const auto placesOf = [&](const GroupRow &row) {
        return std::tuple(groupPlaces[size_t(row.key.group)], secondPlaces.empty() ? 0u : secondPlaces[size_t(row.key.second)],
                          itemPlaces[size_t(row.key.item)]);
    };
    std::sort(rows.begin(), rows.end(), [&](const GroupRow &a, const GroupRow &b) { return placesOf(a) < placesOf(b); });

    // Each group's sums, added up in the order listed, and the rows that open a group.
    std::vector<GroupSums> groupSums;
    groupSums.reserve(groupCount);
    for (size_t i = 0; i < rows.size(); ++i) {
        GroupRow &row = rows[i];
        row.firstOfGroup = i == 0 || row.key.group != rows[i - 1].key.group;
        if (row.firstOfGroup)
            groupSums.emplace_back();
        GroupSums &group = groupSums.back();
        group.qty += row.sums.qty;
        group.amount += row.sums.amount;
        group.sales += row.sums.sales;
        data.grand.qty += row.sums.qty;
        data.grand.amount += row.sums.amount;
        data.grand.sales += row.sums.sales;
    }
    // The rows moved back to their places from the last on, a group's subtotal row after its rows;
    // each row is read before a row is written over it.
    const size_t detail = rows.size();
    rows.resize(detail + groupSums.size());
    size_t to = rows.size();
    size_t group = groupSums.size();
    for (size_t from = detail; from-- > 0;) {
        const GroupRow row = rows[from];
        const bool lastOfGroup = from + 1 == detail || rows[to].key.group != row.key.group;
        if (lastOfGroup) {
            GroupRow subtotal;
            subtotal.key.group = row.key.group;
            subtotal.subtotal = true;
            subtotal.sums = groupSums[--group];
            rows[--to] = subtotal;
        }
        rows[--to] = row;
    }
}

const QString GroupAmountFormat = QStringLiteral("#,###0.00");

// The columns of a summary: the hidden level column, a text column for each of `texts`, then 数量,
// 单价 and 金额, then `more`.
Report::Table groupHeader(const QStringList &texts, const SummarySettings &settings, const QList<Report::Column> &more = {})
{
    QList<Report::Column> columns{Report::textColumn({QStringLiteral("flevel")})};
    for (const QString &text : texts)
        columns.append(Report::textColumn({text}));
    columns << Report::numberColumn({QStringLiteral("数量")}, Report::quantityFormat(settings.quantityDecimals))
            << Report::numberColumn({QStringLiteral("单价")}, Report::priceFormat(settings.priceDecimals))
            << Report::numberColumn({QStringLiteral("金额")}, GroupAmountFormat) << more;
    Report::Table table(columns);
    table.column(0).hidden = true;
    return table;
}

// The rows of a summary: the lines of `reading` summed per key (keyOf fills a line's groups, or refuses
// the line), listed in order under the header, the layout and the record classes `data` holds.
template<typename KeyOf>
Result<GroupRows> sumGroupRows(const QSqlDatabase &db, const GroupReading &reading, const KeyOf &keyOf, SummaryRecords &&items,
                               std::shared_ptr<GroupRows::Data> data, const SummarySettings &settings)
{
    std::vector<ItemGroupSums> sums;
    if (const Status done = readGroupLines(db, reading, keyOf, items, sums); !done)
        return Result<GroupRows>(done.problem());
    data->priceDecimals = settings.priceDecimals;
    data->items = std::move(items);
    listGroupRows(*data, std::move(sums));
    return GroupRows(std::move(data));
}

// A summary grouped by the records of one class (`table`, those in `range`), a line's record being the
// bill's (`recordOf`); the header and layout are the summary's own.
Result<GroupRows> oneClassRows(const QSqlDatabase &db, const GroupReading &reading, const QString &table,
                               const Query::CodeRange &range, qint64 Stock::Movement::*recordOf, Report::Table header,
                               const GroupLayout &layout, const SummarySettings &settings)
{
    Result<SummaryRecords> items = readSummaryItems(db);
    if (!items)
        return Result<GroupRows>(items.problem());
    auto data = std::make_shared<GroupRows::Data>();
    const GroupClass &records = data->groups;
    if (const Status read = data->groups.read(db, table, range); !read)
        return Result<GroupRows>(read.problem());
    data->header = std::move(header);
    data->layout = layout;
    const auto keyOf = [&records, recordOf](const Stock::Movement &movement, GroupKey &key) {
        key.group = records.key(movement.*recordOf);
        return records.inRange(key.group);
    };
    return sumGroupRows(db, reading, keyOf, std::move(*items), std::move(data), settings);
}

} // namespace GroupParts

Result<GroupRows> supplierPurchaseRows(const QSqlDatabase &db, const SupplierPurchaseCriteria &criteria,
                                       const SummarySettings &settings)
{
    using namespace GroupParts;
    GroupLayout layout;
    layout.numberColumns = {5, 6, 7};
    return oneClassRows(db, {Stock::BillTypeId::Receipt, criteria.from, criteria.to, criteria.items, criteria.status},
                        QStringLiteral("tblSupply"), criteria.suppliers, &Stock::Movement::supplierId,
                        groupHeader({QStringLiteral("供应商"), settings.itemWord + QStringLiteral("代码"),
                                     settings.itemWord + QStringLiteral("名称"), QStringLiteral("规格型号")},
                                    settings),
                        layout, settings);
}

Result<Report::Table> supplierPurchase(const QSqlDatabase &db, const SupplierPurchaseCriteria &criteria,
                                       const SummarySettings &settings)
{
    return Report::tableOf(supplierPurchaseRows(db, criteria, settings));
}

Result<GroupRows> materialIssueRows(const QSqlDatabase &db, const MaterialIssueCriteria &criteria,
                                    const SummarySettings &settings)
{
    using namespace GroupParts;
    using TableResult = Result<GroupRows>;
    Result<SummaryRecords> items = readSummaryItems(db);
    if (!items)
        return TableResult(items.problem());
    GroupClass projects;
    GroupClass departments;
    GroupClass warehouses;
    for (const auto &[target, table, range] : {std::tuple{&projects, QStringLiteral("tblGC"), criteria.projects},
                                               std::tuple{&departments, QStringLiteral("tblDepartment"), criteria.departments},
                                               std::tuple{&warehouses, QStringLiteral("tblStock"), criteria.warehouses}}) {
        if (const Status read = target->read(db, table, range); !read)
            return TableResult(read.problem());
    }

    const IssueGrouping grouping = criteria.grouping;
    const GroupClass &groups = grouping == IssueGrouping::ByDepartment ? departments : projects;
    const GroupClass *second = grouping == IssueGrouping::ByProjectAndDepartment ? &departments : nullptr;
    auto data = std::make_shared<GroupRows::Data>();
    data->header = groupHeader({QStringLiteral("工程"), QStringLiteral("部门"), settings.itemWord + QStringLiteral("代码"),
                                settings.itemWord + QStringLiteral("名称"), QStringLiteral("规格型号"),
                                QStringLiteral("计量单位")},
                               settings);
    data->header.column(1).hidden = grouping == IssueGrouping::ByDepartment;
    data->header.column(2).hidden = grouping == IssueGrouping::ByProject;
    GroupLayout &layout = data->layout;
    layout.groupName = grouping == IssueGrouping::ByDepartment ? 2 : 1;
    layout.secondName = second ? 2 : -1;
    layout.code = 3;
    layout.name = 4;
    layout.model = 5;
    layout.unit = 6;
    layout.qty = 7;
    layout.price = 8;
    layout.amount = 9;
    // Where 工程 is hidden the total's label shows in 部门 as well.
    layout.totalLabels = grouping == IssueGrouping::ByDepartment ? QList<int>{1, 2} : QList<int>{1};
    layout.numberColumns = {7, 8, 9};
    data->groups = groups;
    if (second)
        data->second = *second;

    const GroupReading reading{Stock::BillTypeId::Issue, criteria.from, criteria.to, criteria.items, criteria.status};
    const auto keyOf = [&](const Stock::Movement &movement, GroupKey &key) {
        const qint32 project = projects.key(movement.projectId);
        const qint32 department = departments.key(movement.departmentId);
        if (!projects.inRange(project) || !departments.inRange(department)
            || !warehouses.inRange(warehouses.key(movement.stockId)))
            return false;
        key.group = grouping == IssueGrouping::ByDepartment ? department : project;
        key.second = second ? department : 0;
        return true;
    };
    return sumGroupRows(db, reading, keyOf, std::move(*items), std::move(data), settings);
}

Result<Report::Table> materialIssue(const QSqlDatabase &db, const MaterialIssueCriteria &criteria,
                                    const SummarySettings &settings)
{
    return Report::tableOf(materialIssueRows(db, criteria, settings));
}

Result<GroupRows> customerSalesRows(const QSqlDatabase &db, const CustomerSalesCriteria &criteria,
                                    const SummarySettings &settings)
{
    using namespace GroupParts;
    GroupLayout layout;
    layout.salesPrice = 8;
    layout.salesAmount = 9;
    layout.profit = 10;
    layout.numberColumns = {5, 6, 7, 8, 9, 10};
    GroupReading reading{Stock::BillTypeId::SalesIssue, criteria.from, criteria.to, criteria.items, criteria.status};
    reading.withSales = true;
    return oneClassRows(
        db, reading, QStringLiteral("tblOrganization"), criteria.customers, &Stock::Movement::customerId,
        groupHeader({QStringLiteral("客户"), QStringLiteral("产品代码"), QStringLiteral("产品名称"), QStringLiteral("规格型号")},
                    settings,
                    {Report::numberColumn({QStringLiteral("销售单价")}, GroupAmountFormat),
                     Report::numberColumn({QStringLiteral("销售金额")}, GroupAmountFormat),
                     Report::numberColumn({QStringLiteral("毛利润")}, GroupAmountFormat)}),
        layout, settings);
}

Result<Report::Table> customerSales(const QSqlDatabase &db, const CustomerSalesCriteria &criteria,
                                    const SummarySettings &settings)
{
    return Report::tableOf(customerSalesRows(db, criteria, settings));
}

GroupRows::GroupRows(std::shared_ptr<const Data> data) : RowsWithTotal(data), m_data(std::move(data)) { }

Report::RowKind GroupRows::listedKind(int r) const
{
    return m_data->rows[size_t(r)].subtotal ? Report::RowKind::Subtotal : Report::RowKind::Data;
}

Report::DrillKeys GroupRows::dataKeys(int r) const
{
    return Report::DrillKeys{m_data->items[m_data->rows[size_t(r)].key.item].code};
}

std::optional<double> GroupRows::number(int r, int c) const
{
    const GroupParts::GroupLayout &layout = m_data->layout;
    const bool total = isTotal(r);
    const GroupParts::GroupSums &sums = total ? m_data->grand : m_data->rows[size_t(r)].sums;
    // The price of a detail or subtotal row: amount ÷ quantity where the quantity is not 0; the
    // sales price to 2 decimals.
    const auto price = [&sums, total](double amount, int decimals) -> std::optional<double> {
        if (total || isZero(sums.qty))
            return std::nullopt;
        return priceCellFigure(amount, sums.qty, decimals);
    };
    std::optional<double> value;
    if (c == layout.qty)
        value = sums.qty;
    else if (c == layout.amount)
        value = sums.amount;
    else if (c == layout.price)
        value = price(sums.amount, m_data->priceDecimals);
    else if (layout.salesAmount >= 0 && c == layout.salesAmount)
        value = sums.sales;
    else if (layout.profit >= 0 && c == layout.profit)
        value = sums.sales - sums.amount;
    else if (layout.salesPrice >= 0 && c == layout.salesPrice)
        value = price(sums.sales, 2);
    // Cells that would read 0 are empty.
    if (value && isZero(*value) && layout.numberColumns.contains(c))
        return std::nullopt;
    return value;
}

QString GroupRows::text(int r, int c) const
{
    const GroupParts::GroupLayout &layout = m_data->layout;
    if (isTotal(r))
        return layout.totalLabels.contains(c) ? QStringLiteral("合计") : QString();
    const GroupParts::GroupRow &row = m_data->rows[size_t(r)];
    if (row.subtotal)
        return c == layout.groupName ? m_data->groups.record(row.key.group).name + QStringLiteral("(小计)") : QString();
    if (c == layout.groupName && row.firstOfGroup)
        return m_data->groups.record(row.key.group).name;
    if (c == layout.secondName && m_data->second)
        return m_data->second->record(row.key.second).name;
    const SummaryRecord &item = m_data->items[row.key.item];
    if (c == 0 || c == layout.code)
        return item.code;
    if (c == layout.name)
        return item.name;
    if (c == layout.model)
        return item.model;
    if (c == layout.unit)
        return item.unit;
    return QString();
}

} // namespace Dovrak::Summaries
