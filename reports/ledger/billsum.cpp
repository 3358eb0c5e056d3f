#include "reports/ledger/billsum.h"

#include "common/db/numbers.h"
#include "common/db/prices.h"
#include "common/db/query.h"
#include "common/report/columnformats.h"
#include "common/report/itemrecords.h"
#include "common/report/recordnames.h"
#include "common/stock/billmovements.h"
#include "common/stock/billtypes.h"

#include <QHash>
#include <QSet>
#include <QSqlError>
#include <QSqlQuery>

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <numeric>
#include <optional>
#include <tuple>
#include <utility>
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
    // The number of `id`, or nothing when it was never seen.
    std::optional<quint32> find(qint64 id) const
    {
        if (id >= 0 && id < DirectIds) {
            if (size_t(id) < m_direct.size() && m_direct[size_t(id)] != 0)
                return m_direct[size_t(id)] - 1;
            return std::nullopt;
        }
        const auto found = m_numbers.constFind(id);
        return found != m_numbers.cend() ? std::optional<quint32>(*found) : std::nullopt;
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

// A line's place, its warehouse and project given by their numbers, as one small number in the order
// the places are first seen. Warehouses and projects among the first Side of each are looked up in a
// square table, others in a hash.
class BillSumPlaces
{
public:
    struct Place
    {
        quint32 stock = 0;
        quint32 project = 0;
    };

    BillSumPlaces() : m_square(size_t(Side) * Side, 0) { }

    quint32 numberOf(quint32 stock, quint32 project)
    {
        quint32 *held = nullptr;
        if (stock < Side && project < Side)
            held = &m_square[size_t(stock) * Side + project];
        else
            held = &m_numbers[quint64(stock) << 32 | project];
        if (*held == 0) {
            m_places.push_back({stock, project});
            *held = quint32(m_places.size());
        }
        return *held - 1;
    }
    // The places by number.
    const std::vector<Place> &places() const { return m_places; }

private:
    static constexpr quint32 Side = 256;

    std::vector<quint32> m_square; // by warehouse and project: the place's number + 1, or 0
    QHash<quint64, quint32> m_numbers;
    std::vector<Place> m_places;
};

// The sums of the lines by the numbers of their item and place, made into sides of rows an item at a
// time. A year's lines come item by item (the movement layer reads them through the covering item
// index), and an item has rows at a few dozen places: the places of the item whose lines go by are
// summed in a short list, each found through a list by place number that only the item's own places
// touch, and the short list becomes the sides of the item's rows when the next item comes. So the sums
// being added stay in the nearest caches, and each side is written once, one after the other, into
// blocks that never move. Where an item's lines come again later (a month's lines come bill by bill),
// the item gets sides again; sides of one item, place and side are added together once they are sorted.
class BillSumItemRows
{
public:
    using Side = BillSumRows::Side;

    explicit BillSumItemRows(BillSumRows::SideBlocks &sides) : m_sides(sides) { }

    // Adds a line of item `item` at place `place` to what it received or issued.
    void add(quint32 item, quint32 place, bool received, double qty, double amount)
    {
        if (item != m_item) {
            flush();
            m_item = item;
        }
        if (place >= m_entryOfPlace.size())
            m_entryOfPlace.resize(size_t(place) + 1, 0);
        quint32 &entry = m_entryOfPlace[place];
        if (entry == 0) {
            m_itemRows.push_back(ItemRow{place, {}, {}});
            entry = quint32(m_itemRows.size());
        }
        ItemRow &row = m_itemRows[entry - 1];
        std::optional<Side> &side = received ? row.received : row.issued;
        if (!side.has_value())
            side = Side{{int(item), place, received ? 0U : 1U}, 0, 0};
        side->qty += qty;
        side->amount += amount;
    }

    // Hands the sides of the item summed last on; the sides are complete after this.
    void flush()
    {
        for (const ItemRow &row : m_itemRows) {
            if (row.received)
                m_sides.push_back(*row.received);
            if (row.issued)
                m_sides.push_back(*row.issued);
            m_entryOfPlace[row.place] = 0;
        }
        m_itemRows.clear();
    }

private:
    // A row of the item summed now: its sides that lines stand on.
    struct ItemRow
    {
        quint32 place = 0;
        std::optional<Side> received;
        std::optional<Side> issued;
    };
    BillSumRows::SideBlocks &m_sides;
    std::vector<ItemRow> m_itemRows;     // the rows of the item summed now, in the order first met
    std::vector<quint32> m_entryOfPlace; // by place number: its row's entry in m_itemRows + 1, or 0
    quint32 m_item = 0;
};

// Records (items, warehouses, projects), given by their numbers 0 … n − 1, ranked by the texts a row
// shows of them: records whose texts agree as the account set compares them share a rank, ranks follow
// the order of the texts, and each rank shows the member texts that sort first as they are. The rows
// then group and sort by numbers. A month's summary ranks some ten thousand items: the texts are
// compared without folded copies, and put in rank order within their own list, so that ranking touches
// no memory of the size of the texts besides theirs (each fresh page a fault, which on a virtual machine
// costs more than the comparisons).
template<size_t N> class BillSumRanks
{
public:
    using Texts = std::array<QString, N>;

    // `count` records, each with empty texts until it is given its own.
    explicit BillSumRanks(size_t count) : m_texts(count) { }
    void setTexts(size_t number, Texts texts) { m_texts[number] = std::move(texts); }

    // Ranks the records; returns the texts each rank shows, in rank order.
    std::vector<Texts> rank()
    {
        const auto order = [](const Texts &a, const Texts &b) {
            for (size_t t = 0; t < N; ++t) {
                if (const int byText = Report::compareCodes(a[t], b[t]); byText != 0)
                    return byText;
            }
            return 0;
        };
        std::vector<quint32> sorted(m_texts.size());
        std::iota(sorted.begin(), sorted.end(), quint32(0));
        std::sort(sorted.begin(), sorted.end(), [&](quint32 a, quint32 b) { return order(m_texts[a], m_texts[b]) < 0; });
        putInOrder(sorted);

        // The texts now stand in sorted order; each run of agreeing texts becomes one rank, kept where
        // the rank's place is (never after the run's first texts), showing the least member texts.
        m_rankOf.assign(m_texts.size(), 0);
        size_t ranks = 0;
        for (size_t k = 0; k < m_texts.size(); ++k) {
            Texts &texts = m_texts[k];
            if (k == 0 || order(m_texts[ranks - 1], texts) != 0) {
                if (ranks != k)
                    m_texts[ranks] = std::move(texts);
                ++ranks;
            } else {
                Texts &first = m_texts[ranks - 1];
                for (size_t t = 0; t < N; ++t) {
                    if (QString::compare(texts[t], first[t]) < 0)
                        first[t] = std::move(texts[t]);
                }
            }
            m_rankOf[sorted[k]] = int(ranks) - 1;
        }
        m_texts.resize(ranks);
        return std::move(m_texts);
    }

    int rankOf(size_t number) const { return m_rankOf[number]; }

private:
    // Moves the texts of number sorted[k] to place k, for every k, along the cycles of that order.
    void putInOrder(const std::vector<quint32> &sorted)
    {
        std::vector<bool> placed(sorted.size(), false);
        for (size_t start = 0; start < sorted.size(); ++start) {
            if (placed[start] || sorted[start] == start)
                continue;
            Texts held = std::move(m_texts[start]);
            size_t at = start;
            for (size_t from = sorted[at]; from != start; from = sorted[at]) {
                m_texts[at] = std::move(m_texts[from]);
                placed[at] = true;
                at = from;
            }
            m_texts[at] = std::move(held);
            placed[at] = true;
        }
    }

    std::vector<Texts> m_texts;
    std::vector<int> m_rankOf;
};

// The four texts (code, name, model and unit) of the items met, by their numbers; an item no longer in
// the basic data keeps empty texts.
Status readBillSumItems(const QSqlDatabase &db, const BillSumNumbering &items, BillSumRanks<4> &ranks)
{
    return Report::forEachItemRecord(db, [&](const Report::ItemRecord &item) {
        if (const std::optional<quint32> number = items.find(item.id))
            ranks.setTexts(*number, {item.code, item.name, item.model, item.unit});
    });
}

// The names of the records of `table` (warehouses, projects) with the given ids, ranked; the names
// each rank shows go to `shown`. Without `named` every record has the empty name.
Status rankBillSumNames(const QSqlDatabase &db, const QString &table, const std::vector<qint64> &ids, bool named,
                        BillSumRanks<1> &ranks, std::vector<QString> &shown)
{
    Report::RecordNames records(db, table);
    for (size_t k = 0; named && k < ids.size(); ++k) {
        const Result<QString> name = records.name(ids[k]);
        if (!name)
            return name.problem();
        ranks.setTexts(k, {*name});
    }
    for (std::array<QString, 1> &name : ranks.rank())
        shown.push_back(std::move(name[0]));
    return {};
}

// Puts the sides in the order of their keys, by item rank, place rank and side, in place: each side is
// moved straight into the run of its item (the sides of a year come mostly in the order of their items
// already), then each item's few sides are sorted by place and side.
void sortBillSumSides(BillSumRows::SideBlocks &sides, size_t items)
{
    using Side = BillSumRows::Side;
    // starts[i]: where the run of item rank i begins; next[i]: its first side not yet in place.
    std::vector<size_t> starts(items + 1, 0);
    for (const Side &side : sides)
        ++starts[size_t(side.key.item) + 1];
    std::partial_sum(starts.begin(), starts.end(), starts.begin());
    std::vector<size_t> next(starts.begin(), starts.end() - 1);
    for (size_t item = 0; item < items; ++item) {
        while (next[item] < starts[item + 1]) {
            Side &side = sides[next[item]];
            const auto home = size_t(side.key.item);
            if (home == item)
                ++next[item];
            else
                std::swap(side, sides[next[home]++]);
        }
    }
    for (size_t item = 0; item < items; ++item) {
        std::sort(sides.begin() + std::ptrdiff_t(starts[item]), sides.begin() + std::ptrdiff_t(starts[item + 1]),
                  [](const Side &a, const Side &b) {
                      return std::pair(a.key.place, a.key.issued) < std::pair(b.key.place, b.key.issued);
                  });
    }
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

namespace {

// What the lines of the criteria summed to: the sides of the rows by the numbers of their item and place, and the
// ids those numbers stand for.
struct BillSumGroupsOfLines
{
    BillSumNumbering items;
    BillSumNumbering stocks;
    BillSumNumbering projects;
    BillSumPlaces places;
    BillSumRows::SideBlocks sides;
};

// The ids of the records of `table` whose code lies in `range`, or nothing when the range is open.
Result<std::optional<QSet<qint64>>> billSumRecordsInRange(const QSqlDatabase &db, const QString &table,
                                                          const Query::CodeRange &range)
{
    if (range.isEmpty())
        return std::optional<QSet<qint64>>();
    Result<QSet<qint64>> ids = Report::recordIdsInRange(db, table, range);
    if (!ids)
        return ids.problem();
    return std::optional<QSet<qint64>>(std::move(*ids));
}

Status sumBillSumLines(const QSqlDatabase &db, const BillSumCriteria &criteria, BillSumGroupsOfLines &summed)
{
    const bool split = criteria.byWarehouseAndProject;
    std::optional<QSet<qint64>> stocks;
    std::optional<QSet<qint64>> projects;
    if (split) {
        Result<std::optional<QSet<qint64>>> inRange = billSumRecordsInRange(db, QStringLiteral("tblStock"), criteria.warehouses);
        if (!inRange)
            return inRange.problem();
        stocks = std::move(*inRange);
        inRange = billSumRecordsInRange(db, QStringLiteral("tblGC"), criteria.projects);
        if (!inRange)
            return inRange.problem();
        projects = std::move(*inRange);
    }

    Stock::MovementQuery query;
    query.items.codes = criteria.items;
    query.items.form = Query::CodeRangeForm::PrefixInclusive;
    query.from = criteria.from;
    query.to = criteria.to;
    // A line's project is its bill's, read with the bill.
    query.withBillFields = split;
    // Neither the date nor the line's id is shown: each is a field less to hand on with every line.
    query.withDate = false;
    query.withLineId = false;
    BillSumItemRows adding(summed.sides);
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
        const quint32 place = summed.places.numberOf(summed.stocks.numberOf(split ? m.stockId : 0),
                                                     summed.projects.numberOf(split ? project : 0));
        adding.add(summed.items.numberOf(m.itemId), place, received, received ? m.qty : -m.qty, received ? m.amount : -m.amount);
        return true;
    });
    if (!read)
        return read;
    adding.flush();
    return {};
}

// The texts the rows show, by rank, and their places.
struct BillSumTexts
{
    std::vector<std::array<QString, 4>> items;
    std::vector<QString> stocks;
    std::vector<QString> projects;
    std::vector<BillSumRows::Place> places;
};

// Gives the sides the ranks of their items and places among the texts found; returns those texts and
// places.
Result<BillSumTexts> rankBillSumGroups(const QSqlDatabase &db, bool named, BillSumGroupsOfLines &summed)
{
    BillSumTexts texts;
    BillSumRanks<4> itemRanks(summed.items.ids().size());
    if (const Status read = readBillSumItems(db, summed.items, itemRanks); !read)
        return read.problem();
    texts.items = itemRanks.rank();
    BillSumRanks<1> stockRanks(summed.stocks.ids().size());
    if (const Status ranked = rankBillSumNames(db, QStringLiteral("tblStock"), summed.stocks.ids(), named, stockRanks,
                                               texts.stocks);
        !ranked)
        return ranked.problem();
    BillSumRanks<1> projectRanks(summed.projects.ids().size());
    if (const Status ranked = rankBillSumNames(db, QStringLiteral("tblGC"), summed.projects.ids(), named, projectRanks,
                                               texts.projects);
        !ranked)
        return ranked.problem();

    // A place's rank follows the ranks of its warehouse and project; places whose ranks agree share one.
    using Place = BillSumRows::Place;
    const std::vector<BillSumPlaces::Place> &places = summed.places.places();
    std::vector<std::pair<Place, size_t>> byPlace;
    byPlace.reserve(places.size());
    for (size_t k = 0; k < places.size(); ++k)
        byPlace.push_back({{stockRanks.rankOf(places[k].stock), projectRanks.rankOf(places[k].project)}, k});
    const auto before = [](const Place &a, const Place &b) {
        return std::tie(a.stock, a.project) < std::tie(b.stock, b.project);
    };
    std::sort(byPlace.begin(), byPlace.end(), [&](const auto &a, const auto &b) { return before(a.first, b.first); });
    std::vector<int> placeRanks(places.size());
    for (const auto &[place, number] : byPlace) {
        if (texts.places.empty() || before(texts.places.back(), place))
            texts.places.push_back(place);
        placeRanks[number] = int(texts.places.size()) - 1;
    }

    for (BillSumRows::Side &side : summed.sides) {
        side.key.item = itemRanks.rankOf(size_t(side.key.item));
        side.key.place = unsigned(placeRanks[size_t(side.key.place)]);
    }
    return texts;
}

} // namespace

Result<BillSumRows> billSumRows(const QSqlDatabase &db, const BillSumCriteria &criteria, const LedgerSettings &settings)
{
    using Rows = Result<BillSumRows>;
    BillSumGroupsOfLines summed;
    if (const Status read = sumBillSumLines(db, criteria, summed); !read)
        return Rows(read.problem());
    BillSumRows rows(settings);
    if (summed.sides.empty())
        return rows;
    Result<BillSumTexts> texts = rankBillSumGroups(db, criteria.byWarehouseAndProject, summed);
    if (!texts)
        return Rows(texts.problem());
    rows.m_items = std::move(texts->items);
    rows.m_stocks = std::move(texts->stocks);
    rows.m_projects = std::move(texts->projects);
    rows.m_places = std::move(texts->places);

    // Sides whose ranks agree are one, in the order of the ranks.
    BillSumRows::SideBlocks &sides = summed.sides;
    sortBillSumSides(sides, rows.m_items.size());
    size_t kept = 0;
    for (size_t k = 0; k < sides.size(); ++k) {
        const BillSumRows::Side &side = sides[k];
        if (kept > 0 && sides[kept - 1].key == side.key) {
            sides[kept - 1].qty += side.qty;
            sides[kept - 1].amount += side.amount;
        } else {
            sides[kept++] = side;
        }
    }
    sides.truncate(kept);

    // Quantities as the rows show them; the total adds what the rows show: rounded quantities, amounts
    // as summed.
    const int decimals = settings.quantityDecimals;
    BillSumRows::RowSums &total = rows.m_total;
    for (BillSumRows::Side &side : sides) {
        side.qty = Round(side.qty, decimals);
        (side.key.issued ? total.outQty : total.inQty) += side.qty;
        (side.key.issued ? total.outAmount : total.inAmount) += side.amount;
    }
    rows.m_sides = std::move(sides);
    rows.indexRows();
    return rows;
}

Result<Report::Table> billSum(const QSqlDatabase &db, const BillSumCriteria &criteria, const LedgerSettings &settings)
{
    return Report::tableOf(billSumRows(db, criteria, settings));
}

BillSumRows::BillSumRows(const LedgerSettings &settings)
    : m_header(billSumTable(settings)), m_priceDecimals(settings.priceDecimals)
{ }

void BillSumRows::indexRows()
{
    m_rowCount = 0;
    for (size_t k = 0; k < m_sides.size(); ++k) {
        const SideKey &key = m_sides[k].key;
        // The issuing side of a row whose receiving side came just before is that row's second side.
        if (k > 0 && key.issued && !m_sides[k - 1].key.issued && m_sides[k - 1].key.item == key.item
            && m_sides[k - 1].key.place == key.place) {
            m_runTwoSided.back() |= quint64(1) << ((m_rowCount - 1) % RunRows);
            continue;
        }
        if (m_rowCount % RunRows == 0) {
            m_runFirstSides.push_back(quint32(k));
            m_runTwoSided.push_back(0);
        }
        ++m_rowCount;
    }
}

size_t BillSumRows::firstSideOf(int r, bool *twoSided) const
{
    const size_t run = size_t(r) >> RunBits;
    const unsigned inRun = unsigned(r) % RunRows;
    const quint64 twoSidedRows = m_runTwoSided[run];
    if (twoSided)
        *twoSided = (twoSidedRows >> inRun & 1) != 0;
    // Each row before it in the run takes one side, or two.
    const quint64 before = twoSidedRows & ((quint64(1) << inRun) - 1);
    return m_runFirstSides[run] + inRun + size_t(std::popcount(before));
}

namespace {

// Puts a side's sums into its row's (a row has a side of each kind at most). Inline, not a member: the
// grid reads every row's sides to fit its columns.
inline void putBillSumSide(BillSumRows::RowSums &sums, const BillSumRows::Side &side)
{
    (side.key.issued ? sums.outQty : sums.inQty) = side.qty;
    (side.key.issued ? sums.outAmount : sums.inAmount) = side.amount;
}

} // namespace

BillSumRows::RowSums BillSumRows::sumsOf(int r) const
{
    if (isTotal(r))
        return m_total;
    bool twoSided = false;
    const size_t first = firstSideOf(r, &twoSided);
    RowSums sums;
    putBillSumSide(sums, m_sides[first]);
    if (twoSided)
        putBillSumSide(sums, m_sides[first + 1]);
    return sums;
}

template<typename Visit> void BillSumRows::forEachRowSums(int first, size_t count, Visit &&visit) const
{
    // The first row's sides are found once; each next row's sides follow the last row's.
    size_t side = first < int(m_rowCount) ? firstSideOf(first, nullptr) : 0;
    for (size_t i = 0; i < count; ++i) {
        const int r = first + int(i);
        if (isTotal(r)) {
            visit(i, m_total);
            continue;
        }
        const bool twoSided = (m_runTwoSided[size_t(r) >> RunBits] >> (unsigned(r) % RunRows) & 1) != 0;
        RowSums sums;
        putBillSumSide(sums, m_sides[side]);
        if (twoSided)
            putBillSumSide(sums, m_sides[side + 1]);
        side += twoSided ? 2 : 1;
        visit(i, sums);
    }
}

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
    return Report::DrillKeys{m_items[size_t(keyOf(r).item)][0], {}, {}, 0};
}

namespace {

using Report::figureOrNone;
using Report::NoFigure;

// Whether a side shows a price: its quantity as shown is not 0.
bool isPriced(double qty)
{
    return std::fabs(qty) >= ZeroTolerance;
}

// The price a side with a quantity shows: its amount ÷ its quantity as shown, rounded; NaN where it is 0.
double priceOf(double qty, double amount, int decimals)
{
    const double shownAmount = std::fabs(amount) < ZeroTolerance ? 0.0 : amount;
    return figureOrNone(priceCellFigure(shownAmount, qty, decimals));
}

// A number column: the side whose sums it shows (入库 or 出库), and which of its three figures.
struct NumberColumn
{
    enum Figure { Quantity, Price, Amount } figure = Quantity;
    double BillSumRows::RowSums::*qty = nullptr;
    double BillSumRows::RowSums::*amount = nullptr;
};

std::optional<NumberColumn> numberColumn(int c)
{
    using namespace BillSumCol;
    using Sums = BillSumRows::RowSums;
    // Each side's columns stand as quantity, price, amount, the order of NumberColumn::Figure.
    static_assert(InPrice == InQty + int(NumberColumn::Price) && InAmount == InQty + int(NumberColumn::Amount));
    static_assert(OutQty == InAmount + 1 && OutAmount == OutQty + int(NumberColumn::Amount));
    if (c < InQty || c > OutAmount)
        return std::nullopt;
    const bool in = c <= InAmount;
    return NumberColumn{NumberColumn::Figure(c - (in ? InQty : OutQty)), in ? &Sums::inQty : &Sums::outQty,
                        in ? &Sums::inAmount : &Sums::outAmount};
}

} // namespace

double BillSumRows::figureOf(const RowSums &sums, int c) const
{
    const std::optional<NumberColumn> column = numberColumn(c);
    if (!column)
        return NoFigure;
    const double qty = sums.*column->qty;
    const double amount = sums.*column->amount;
    switch (column->figure) {
    case NumberColumn::Quantity:
        return figureOrNone(qty);
    case NumberColumn::Price:
        return isPriced(qty) ? priceOf(qty, amount, m_priceDecimals) : NoFigure;
    case NumberColumn::Amount:
        return figureOrNone(amount);
    }
    return NoFigure;
}

std::optional<double> BillSumRows::number(int r, int c) const
{
    const double figure = figureOf(sumsOf(r), c);
    return std::isnan(figure) ? std::nullopt : std::optional<double>(figure);
}

void BillSumRows::figures(int c, int first, std::span<double> into) const
{
    // One loop for the column: its kind is decided once, not a row at a time.
    const std::optional<NumberColumn> column = numberColumn(c);
    if (!column) {
        std::fill(into.begin(), into.end(), NoFigure);
        return;
    }
    if (column->figure != NumberColumn::Price) {
        const double RowSums::*shown = column->figure == NumberColumn::Quantity ? column->qty : column->amount;
        forEachRowSums(first, into.size(), [&](size_t i, const RowSums &sums) { into[i] = figureOrNone(sums.*shown); });
        return;
    }
    // Prices: the rows whose side has a quantity are listed first, without a branch (about half the
    // rows of a side have none, in no order a branch could foresee), and only those are priced.
    std::vector<std::uint32_t> priced(into.size());
    std::vector<std::pair<double, double>> sides(into.size()); // each row's quantity and amount
    size_t count = 0;
    forEachRowSums(first, into.size(), [&](size_t i, const RowSums &sums) {
        sides[i] = {sums.*column->qty, sums.*column->amount};
        priced[count] = std::uint32_t(i);
        count += isPriced(sides[i].first) ? 1 : 0;
        into[i] = NoFigure;
    });
    for (size_t k = 0; k < count; ++k) {
        const auto &[qty, amount] = sides[priced[k]];
        into[priced[k]] = priceOf(qty, amount, m_priceDecimals);
    }
}

QString BillSumRows::text(int r, int c) const
{
    using namespace BillSumCol;
    if (isTotal(r))
        return c == Warehouse ? QStringLiteral("合计") : QString();
    const SideKey &key = keyOf(r);
    switch (c) {
    case Key:
    case ItemCode:
        return m_items[size_t(key.item)][0];
    case Warehouse:
        return m_stocks[size_t(m_places[size_t(key.place)].stock)];
    case Project:
        return m_projects[size_t(m_places[size_t(key.place)].project)];
    case ItemName:
        return m_items[size_t(key.item)][1];
    case Model:
        return m_items[size_t(key.item)][2];
    case Unit:
        return m_items[size_t(key.item)][3];
    default:
        return QString();
    }
}

QStringList billSumCriteriaTexts(const BillSumCriteria &criteria)
{
    return {Query::dateText(criteria.from), Query::dateText(criteria.to), criteria.items.text()};
}

QStringList billSumCriteriaLabels(const QString &itemWord)
{
    return {QStringLiteral("起始日期："), QStringLiteral("截止日期： "), itemWord + QStringLiteral("代码：")};
}

QString billSumTip(const BillSumCriteria &criteria, const QString &itemWord)
{
    const QStringList texts = billSumCriteriaTexts(criteria);
    const QStringList labels = billSumCriteriaLabels(itemWord);
    return labels.at(0) + texts.at(0) + labels.at(1) + texts.at(1) + QStringLiteral("\r\n") + labels.at(2) + texts.at(2);
}

} // namespace Dovrak::Ledger
