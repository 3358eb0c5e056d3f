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

// Ids as small numbers 0, 1, 2 … in the order they are first seen: a year's lines name some ten
// thousand items, a few warehouses and projects, and the groups are kept by these numbers. Ids below
// DirectIds (record counters start at 1) are looked up in a plain list, others in a hash.
class BillSumNumbering
{
public:
    quint32 numberOf(qint64 id)
    {
        if (m_hasLast && id == m_lastId)
            return m_last;
        m_hasLast = true;
        m_lastId = id;
        if (id >= 0 && id < DirectIds) {
            if (size_t(id) >= m_direct.size())
                m_direct.resize(size_t(id) + 1, 0);
            quint32 &held = m_direct[size_t(id)];
            if (held == 0)
                held = newNumber(id) + 1;
            m_last = held - 1;
            return m_last;
        }
        auto found = m_numbers.constFind(id);
        if (found == m_numbers.cend())
            found = m_numbers.insert(id, newNumber(id));
        m_last = *found;
        return m_last;
    }
    const std::vector<qint64> &ids() const { return m_ids; }

private:
    static constexpr qint64 DirectIds = 1 << 20;

    quint32 newNumber(qint64 id)
    {
        m_ids.push_back(id);
        return quint32(m_ids.size() - 1);
    }

    std::vector<quint32> m_direct; // by id: its number + 1, or 0 when not seen
    QHash<qint64, quint32> m_numbers;
    std::vector<qint64> m_ids;
    bool m_hasLast = false;
    qint64 m_lastId = 0;
    quint32 m_last = 0;
};

// The numbers of a line's item, warehouse and project, mixed into 64 bits.
struct BillSumKeyHash
{
    quint64 operator()(const BillSumRows::RowKey &key) const
    {
        quint64 h = (quint64(quint32(key.item)) << 32 | quint32(key.stock)) * 0x9E3779B97F4A7C15ULL;
        h ^= (h >> 29) ^ (quint64(quint32(key.project)) * 0xC2B2AE3D27D4EB4FULL);
        return h * 0x94D049BB133111EBULL;
    }
};

// One line to be summed, on its side.
struct BillSumLine
{
    BillSumRows::RowKey key;
    bool received = false;
    double qty = 0;
    double amount = 0;
};

// The sums of the lines by the numbers of their item, warehouse and project, summed while they stream
// by; its entries later become the rows. Half a million groups are far more than the caches hold, and
// the lines come in no order of them: the lines are added in batches.
using BillSumGroups = Report::SumTable<BillSumRows::RowKey, BillSumRows::RowSums, BillSumKeyHash, Report::SumEntryLayout::Packed>;

// Records (items, warehouses, projects), given by their numbers 0 … n − 1, ranked by the texts a row
// shows of them: records whose texts agree as the account set compares them share a rank, ranks follow
// the order of the texts, and each rank shows the member texts that sort first as they are. The rows
// then group and sort by numbers.
template<size_t N> class BillSumRanks
{
public:
    using Texts = std::array<QString, N>;

    explicit BillSumRanks(size_t count) { m_members.reserve(count); }
    // Record `number`'s texts; records are added in the order of their numbers.
    void add(const Texts &texts) { m_members.push_back({int(m_members.size()), texts, folded(texts)}); }

    // Ranks the records; returns the texts each rank shows, in rank order.
    std::vector<Texts> rank()
    {
        std::vector<Texts> shown;
        m_rankOf.assign(m_members.size(), 0);
        std::sort(m_members.begin(), m_members.end(), [](const Member &a, const Member &b) { return order(a, b) < 0; });
        for (size_t k = 0; k < m_members.size(); ++k) {
            const Member &member = m_members[k];
            if (k == 0 || order(m_members[k - 1], member) != 0) {
                shown.push_back(member.texts);
            } else {
                Texts &first = shown.back();
                for (size_t t = 0; t < N; ++t) {
                    if (QString::compare(member.texts[t], first[t]) < 0)
                        first[t] = member.texts[t];
                }
            }
            m_rankOf[size_t(member.number)] = int(shown.size()) - 1;
        }
        m_members.clear();
        return shown;
    }

    int rankOf(int number) const { return m_rankOf[size_t(number)]; }

private:
    struct Member
    {
        int number = 0;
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
    std::vector<int> m_rankOf;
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

// The names of the records of `table` (warehouses, projects) with the given ids, as one-text records.
Result<std::vector<std::array<QString, 1>>> readBillSumNames(const QSqlDatabase &db, const QString &table,
                                                             const std::vector<qint64> &ids, bool named)
{
    using Names = std::vector<std::array<QString, 1>>;
    Names names;
    names.reserve(ids.size());
    Report::RecordNames records(db, table);
    for (const qint64 id : ids) {
        const Result<QString> name = named ? records.name(id) : Result<QString>(QString());
        if (!name)
            return Result<Names>(name.problem());
        names.push_back({*name});
    }
    return names;
}

bool isBillSumNumberColumn(int c)
{
    return c >= BillSumCol::InQty && c <= BillSumCol::OutAmount;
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

Result<BillSumRows> billSumRows(const QSqlDatabase &db, const BillSumCriteria &criteria, const LedgerSettings &settings)
{
    using Rows = Result<BillSumRows>;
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

    Stock::MovementQuery query;
    query.items.codes = criteria.items;
    query.items.form = Query::CodeRangeForm::PrefixInclusive;
    query.from = criteria.from;
    query.to = criteria.to;
    // A line's project is its bill's, read with the bill.
    query.withBillFields = split;
    BillSumNumbering itemNumbers;
    BillSumNumbering stockNumbers;
    BillSumNumbering projectNumbers;
    BillSumGroups summing;
    auto adding = summing.batches<BillSumLine>([](BillSumRows::RowSums &sums, const BillSumLine &line) {
        if (line.received) {
            sums.inQty += line.qty;
            sums.inAmount += line.amount;
        } else {
            sums.outQty += line.qty;
            sums.outAmount += line.amount;
        }
    });
    const Status read = Stock::forEachMovement(db, query, [&](const Stock::Movement &m) {
        const qint64 project = m.projectId;
        if (stocks && !stocks->contains(m.stockId))
            return true;
        if (projects && !projects->contains(project))
            return true;
        const Stock::BillSide side = Stock::billType(m.type).side;
        if (side == Stock::BillSide::None)
            return true;
        // The layer signs what leaves a warehouse negative; the summary adds each line as the bill
        // stores it, on its side.
        const bool received = side == Stock::BillSide::Receive;
        const BillSumRows::RowKey key{int(itemNumbers.numberOf(m.itemId)), int(stockNumbers.numberOf(split ? m.stockId : 0)),
                                      int(projectNumbers.numberOf(split ? project : 0))};
        adding.add({key, received, received ? m.qty : -m.qty, received ? m.amount : -m.amount});
        return true;
    });
    if (!read)
        return Rows(read.problem());
    adding.flush();
    std::vector<BillSumRows::Row> groups = summing.take();

    BillSumRows rows(settings);
    if (groups.empty())
        return rows;

    // The names of what was summed, ranked.
    BillSumRanks<4> itemRanks(itemNumbers.ids().size());
    {
        const Result<QHash<qint64, std::array<QString, 4>>> items = readBillSumItems(db);
        if (!items)
            return Rows(items.problem());
        // An item no longer in the basic data shows empty texts.
        for (const qint64 id : itemNumbers.ids())
            itemRanks.add(items->value(id));
    }
    rows.m_items = itemRanks.rank();
    BillSumRanks<1> stockRanks(stockNumbers.ids().size());
    BillSumRanks<1> projectRanks(projectNumbers.ids().size());
    const auto rankNames = [&](BillSumRanks<1> &ranks, const QString &table, const BillSumNumbering &numbers,
                               std::vector<QString> &shown) {
        const Result<std::vector<std::array<QString, 1>>> names = readBillSumNames(db, table, numbers.ids(), split);
        if (!names)
            return Status(names.problem());
        for (const std::array<QString, 1> &name : *names)
            ranks.add(name);
        for (std::array<QString, 1> &name : ranks.rank())
            shown.push_back(std::move(name[0]));
        return Status();
    };
    if (const Status named = rankNames(stockRanks, QStringLiteral("tblStock"), stockNumbers, rows.m_stocks); !named)
        return Rows(named.problem());
    if (const Status named = rankNames(projectRanks, QStringLiteral("tblGC"), projectNumbers, rows.m_projects); !named)
        return Rows(named.problem());

    // Groups whose ranks agree are one row, in the order of the ranks.
    for (BillSumRows::Row &group : groups) {
        group.key.item = itemRanks.rankOf(group.key.item);
        group.key.stock = stockRanks.rankOf(group.key.stock);
        group.key.project = projectRanks.rankOf(group.key.project);
    }
    const auto byRanks = [](const BillSumRows::Row &a, const BillSumRows::Row &b) {
        return std::tie(a.key.item, a.key.stock, a.key.project) < std::tie(b.key.item, b.key.stock, b.key.project);
    };
    std::sort(groups.begin(), groups.end(), byRanks);
    size_t kept = 0;
    for (size_t k = 0; k < groups.size(); ++k) {
        const BillSumRows::Row &group = groups[k];
        if (kept > 0 && !byRanks(groups[kept - 1], group)) {
            BillSumRows::Row &row = groups[kept - 1];
            row.sums.inQty += group.sums.inQty;
            row.sums.inAmount += group.sums.inAmount;
            row.sums.outQty += group.sums.outQty;
            row.sums.outAmount += group.sums.outAmount;
        } else {
            groups[kept++] = group;
        }
    }
    groups.resize(kept);

    // Quantities as the rows show them; the total adds what the rows show: rounded quantities, amounts
    // as summed.
    const int decimals = settings.quantityDecimals;
    BillSumRows::Row &total = rows.m_total;
    for (BillSumRows::Row &row : groups) {
        row.sums.inQty = cleanZero(Round(row.sums.inQty, decimals));
        row.sums.outQty = cleanZero(Round(row.sums.outQty, decimals));
        total.sums.inQty += row.sums.inQty;
        total.sums.inAmount += row.sums.inAmount;
        total.sums.outQty += row.sums.outQty;
        total.sums.outAmount += row.sums.outAmount;
    }
    rows.m_rows = std::move(groups);
    return rows;
}

Result<Report::Table> billSum(const QSqlDatabase &db, const BillSumCriteria &criteria, const LedgerSettings &settings)
{
    return Report::tableOf(billSumRows(db, criteria, settings));
}

BillSumRows::BillSumRows(const LedgerSettings &settings)
    : m_header(billSumTable(settings)), m_priceDecimals(settings.priceDecimals)
{ }

Report::RowKind BillSumRows::rowKind(int r) const
{
    return isTotal(r) ? Report::RowKind::Total : Report::RowKind::Data;
}

bool BillSumRows::rowHidden(int) const
{
    return false;
}

Report::DrillKeys BillSumRows::drillKeys(int r) const
{
    // Data rows drill down to their item code, the total row nowhere.
    if (isTotal(r))
        return {};
    return Report::DrillKeys{m_items[size_t(rowAt(r).key.item)][0], {}, {}, 0};
}

std::optional<double> BillSumRows::number(int r, int c) const
{
    using namespace BillSumCol;
    if (!isBillSumNumberColumn(c))
        return std::nullopt;
    const Row &row = rowAt(r);
    const bool in = c <= InAmount;
    const double qty = in ? row.sums.inQty : row.sums.outQty;
    const double amount = cleanZero(in ? row.sums.inAmount : row.sums.outAmount);
    double value = 0;
    if (c == InQty || c == OutQty) {
        value = qty;
    } else if (c == InAmount || c == OutAmount) {
        value = amount;
    } else if (!isZero(qty)) {
        // The price from the quantity the row shows.
        value = cleanZero(Round(amount / qty, m_priceDecimals));
    }
    // Every 0 is left empty.
    if (isZero(value))
        return std::nullopt;
    return value;
}

QString BillSumRows::text(int r, int c) const
{
    using namespace BillSumCol;
    if (isTotal(r))
        return c == Warehouse ? QStringLiteral("合计") : QString();
    const Row &row = rowAt(r);
    switch (c) {
    case Key:
    case ItemCode:
        return m_items[size_t(row.key.item)][0];
    case Warehouse:
        return m_stocks[size_t(row.key.stock)];
    case Project:
        return m_projects[size_t(row.key.project)];
    case ItemName:
        return m_items[size_t(row.key.item)][1];
    case Model:
        return m_items[size_t(row.key.item)][2];
    case Unit:
        return m_items[size_t(row.key.item)][3];
    default:
        return QString();
    }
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
