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
#include <tuple>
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

// Records (items, warehouses, projects) ranked by the texts a row shows of them: records whose texts
// agree as the account set compares them share a rank, ranks follow the order of the texts, and each
// rank shows the member texts that sort first as they are. The rows then group and sort by numbers.
template<size_t N> class BillSumRanks
{
public:
    using Texts = std::array<QString, N>;

    void add(qint64 id, const Texts &texts) { m_members.push_back({id, texts, folded(texts)}); }

    void rank()
    {
        std::sort(m_members.begin(), m_members.end(), [](const Member &a, const Member &b) { return order(a, b) < 0; });
        for (size_t k = 0; k < m_members.size(); ++k) {
            const Member &member = m_members[k];
            if (k == 0 || order(m_members[k - 1], member) != 0) {
                m_shown.push_back(member.texts);
            } else {
                Texts &shown = m_shown.back();
                for (size_t t = 0; t < N; ++t) {
                    if (QString::compare(member.texts[t], shown[t]) < 0)
                        shown[t] = member.texts[t];
                }
            }
            m_rankOf.insert(member.id, int(m_shown.size()) - 1);
        }
        m_members.clear();
    }

    int rankOf(qint64 id) const { return m_rankOf.value(id); }
    const Texts &shown(int rank) const { return m_shown[size_t(rank)]; }

private:
    struct Member
    {
        qint64 id = 0;
        Texts texts;
        Texts folded;
    };
    static Texts folded(const Texts &texts)
    {
        Texts result;
        for (size_t t = 0; t < N; ++t)
            result[t] = Report::nocaseFolded(texts[t]);
        return result;
    }
    static int order(const Member &a, const Member &b)
    {
        for (size_t t = 0; t < N; ++t) {
            if (const int byText = QString::compare(a.folded[t], b.folded[t]); byText != 0)
                return byText;
        }
        return 0;
    }

    std::vector<Member> m_members;
    std::vector<Texts> m_shown;
    QHash<qint64, int> m_rankOf;
};

// One row: the ranks of its item, warehouse and project, and its sums.
struct BillSumRow
{
    int item = 0;
    int stock = 0;
    int project = 0;
    BillSumSums sums;

    bool sameGroup(const BillSumRow &other) const
    {
        return item == other.item && stock == other.stock && project == other.project;
    }
    bool operator<(const BillSumRow &other) const
    {
        return std::tie(item, stock, project) < std::tie(other.item, other.stock, other.project);
    }
};

// The four texts of every item: code, name, model and unit.
Result<QHash<qint64, std::array<QString, 4>>> readBillSumItems(const QSqlDatabase &db)
{
    using Items = QHash<qint64, std::array<QString, 4>>;
    Result<QSqlQuery> query = Db::select(db, QStringLiteral("SELECT fitemid, fnumber, fname, fmodel, funit FROM icitem"));
    if (!query)
        return Result<Items>(query.problem());
    Items items;
    while (query->next()) {
        items.insert(
            query->value(0).toLongLong(),
            {query->value(1).toString(), query->value(2).toString(), query->value(3).toString(), query->value(4).toString()});
    }
    if (query->lastError().isValid())
        return Result<Items>::failure(query->lastError().text());
    return items;
}

// The projects of the bills of the dates that have one. The movement layer hands a line's project
// only with every detail field of the line, which takes longer than the rest of the pass; the bills'
// own headers give it in one short read.
Result<QHash<qint64, qint64>> readBillSumProjects(const QSqlDatabase &db, const QDate &from, const QDate &to)
{
    using Projects = QHash<qint64, qint64>;
    const Query::Condition dates = Query::DateRange{from, to}.condition(QStringLiteral("fdate"));
    Result<QSqlQuery> query = Db::select(
        db, QStringLiteral("SELECT finterid, fProjectId FROM icstockbill WHERE ifnull(fProjectId, 0) <> 0") + dates.andClause(),
        dates.values());
    if (!query)
        return Result<Projects>(query.problem());
    Projects projects;
    while (query->next())
        projects.insert(query->value(0).toLongLong(), query->value(1).toLongLong());
    if (query->lastError().isValid())
        return Result<Projects>::failure(query->lastError().text());
    return projects;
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
        Report::Column column = Report::textColumn({title, title});
        column.width = width;
        return column;
    };
    const auto number = [](const QString &group, const QString &below, int width, const QString &format) {
        Report::Column column = Report::numberColumn({group, below}, format);
        column.width = width;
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
        Result<QSet<qint64>> ids = Report::recordIdsInRange(db, QStringLiteral("tblStock"), criteria.warehouses);
        if (!ids)
            return Rows(ids.problem());
        stocks = std::move(*ids);
    }
    if (split && !criteria.projects.isEmpty()) {
        Result<QSet<qint64>> ids = Report::recordIdsInRange(db, QStringLiteral("tblGC"), criteria.projects);
        if (!ids)
            return Rows(ids.problem());
        projects = std::move(*ids);
    }

    QHash<qint64, qint64> billProjects;
    if (split) {
        Result<QHash<qint64, qint64>> read = readBillSumProjects(db, criteria.from, criteria.to);
        if (!read)
            return Rows(read.problem());
        billProjects = std::move(*read);
    }

    Stock::MovementQuery query;
    query.items.codes = criteria.items;
    query.items.form = Query::CodeRangeForm::PrefixInclusive;
    query.from = criteria.from;
    query.to = criteria.to;
    QHash<BillSumIds, BillSumSums> byIds;
    // The lines of a bill come together: its project is looked up once.
    qint64 lastBill = -1;
    qint64 project = 0;
    const Status read = Stock::forEachMovement(db, query, [&](const Stock::Movement &m) {
        if (split && m.billId != lastBill) {
            lastBill = m.billId;
            project = billProjects.value(m.billId);
        }
        if (stocks && !stocks->contains(m.stockId))
            return true;
        if (projects && !projects->contains(project))
            return true;
        const Stock::BillSide side = Stock::billType(m.type).side;
        if (side == Stock::BillSide::None)
            return true;
        BillSumSums &sums = byIds[split ? BillSumIds{m.itemId, m.stockId, project} : BillSumIds{m.itemId, 0, 0}];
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
    billProjects.clear();

    // The names of what was summed, ranked.
    BillSumRanks<4> itemRanks;
    BillSumRanks<1> stockRanks;
    BillSumRanks<1> projectRanks;
    {
        const Result<QHash<qint64, std::array<QString, 4>>> items = readBillSumItems(db);
        if (!items)
            return Rows(items.problem());
        Report::RecordNames stockNames(db, QStringLiteral("tblStock"));
        Report::RecordNames projectNames(db, QStringLiteral("tblGC"));
        QSet<qint64> itemIds;
        QSet<qint64> stockIds;
        QSet<qint64> projectIds;
        for (auto it = byIds.cbegin(); it != byIds.cend(); ++it) {
            if (!itemIds.contains(it.key().item)) {
                itemIds.insert(it.key().item);
                // An item no longer in the basic data shows empty texts.
                itemRanks.add(it.key().item, items->value(it.key().item));
            }
            if (!stockIds.contains(it.key().stock)) {
                stockIds.insert(it.key().stock);
                const Result<QString> name = split ? stockNames.name(it.key().stock) : Result<QString>(QString());
                if (!name)
                    return Rows(name.problem());
                stockRanks.add(it.key().stock, {*name});
            }
            if (!projectIds.contains(it.key().project)) {
                projectIds.insert(it.key().project);
                const Result<QString> name = split ? projectNames.name(it.key().project) : Result<QString>(QString());
                if (!name)
                    return Rows(name.problem());
                projectRanks.add(it.key().project, {*name});
            }
        }
    }
    itemRanks.rank();
    stockRanks.rank();
    projectRanks.rank();

    // Ids whose ranks agree are one row, in the order of the ranks.
    std::vector<BillSumRow> entries;
    entries.reserve(size_t(byIds.size()));
    for (auto it = byIds.cbegin(); it != byIds.cend(); ++it) {
        entries.push_back({itemRanks.rankOf(it.key().item), stockRanks.rankOf(it.key().stock),
                           projectRanks.rankOf(it.key().project), it.value()});
    }
    byIds.clear();
    byIds.squeeze();
    std::sort(entries.begin(), entries.end());
    std::vector<BillSumRow> groups;
    groups.reserve(entries.size());
    for (const BillSumRow &entry : entries) {
        if (groups.empty() || !groups.back().sameGroup(entry))
            groups.push_back(entry);
        else
            groups.back().sums += entry.sums;
    }
    entries.clear();
    entries.shrink_to_fit();

    Report::Table table = billSumTable(settings);
    if (groups.empty())
        return table;
    table.reserveRows(int(groups.size()) + 1, 7);
    const int decimals = settings.quantityDecimals;
    double totalInQty = 0;
    double totalInAmount = 0;
    double totalOutQty = 0;
    double totalOutAmount = 0;
    for (const BillSumRow &group : groups) {
        const std::array<QString, 4> &item = itemRanks.shown(group.item);
        const QString &code = item[0];
        const int r = table.appendRow(Report::RowKind::Data, Report::DrillKeys{code, {}, {}, 0});
        table.setText(r, Key, code);
        table.setText(r, Warehouse, stockRanks.shown(group.stock)[0]);
        table.setText(r, Project, projectRanks.shown(group.project)[0]);
        table.setText(r, ItemCode, code);
        table.setText(r, ItemName, item[1]);
        table.setText(r, Model, item[2]);
        table.setText(r, Unit, item[3]);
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
