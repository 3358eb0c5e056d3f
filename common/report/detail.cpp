#include "common/report/detail.h"

#include "common/report/columnformats.h"
#include "common/report/compactrows.h"
#include "common/report/recordnames.h"

#include "common/db/dates.h"
#include "common/db/numbers.h"
#include "common/db/prices.h"
#include "common/db/sqlitestatement.h"
#include "common/query/condition.h"
#include "common/stock/billmovements.h"
#include "common/stock/billtypes.h"
#include "common/stock/idplaces.h"

#include <QHash>
#include <QSet>

#include <algorithm>
#include <array>
#include <cstdint>
#include <functional>
#include <limits>
#include <numeric>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace Dovrak::Report {

using namespace Qt::StringLiterals;

namespace {

namespace Col {
enum : int {
    BillId,
    Date,
    BillNo,
    BillType,
    Stock,
    Project,
    ItemCode,
    ItemName,
    Model,
    Memo,
    InUnit,
    InQty,
    InPrice,
    InAmount,
    OutUnit,
    OutQty,
    OutPrice,
    OutAmount,
    Count
};
}

} // namespace

Table detailTable(const DetailSettings &settings)
{
    const Qt::Alignment right = Qt::AlignRight | Qt::AlignVCenter;
    const auto same = [](const QString &title, int width) {
        Column column;
        column.titles = {title, title};
        column.width = width;
        return column;
    };
    const auto side = [&](const QString &group) {
        Column unit{{group, u"计量单位"_s}, 900};
        Column qty{{group, u"数量"_s}, 1000, quantityFormat(settings.quantityDecimals), right, false, PrintType::Number};
        Column price{{group, u"单价"_s}, 1000, priceFormat(settings.priceDecimals), right, false, PrintType::Number};
        Column amount{{group, u"金额"_s}, 1200, amountFormat(), right, false, PrintType::Number};
        return QList<Column>{unit, qty, price, amount};
    };

    QList<Column> columns;
    Column id = same(QString(), 0);
    id.hidden = true;
    columns << id << same(u"日期"_s, 1100) << same(u"单据编号"_s, 1300) << same(u"单据类型"_s, 1100) << same(u"仓库"_s, 1000)
            << same(u"工程"_s, 1000) << same(settings.itemWord + u"代码"_s, 1200) << same(settings.itemWord + u"名称"_s, 1500)
            << same(u"规格型号"_s, 1100) << same(u"备注"_s, 1200);
    columns << side(u"入库"_s) << side(u"出库"_s);

    Table table(columns, 2);
    for (int c = Col::Date; c <= Col::Memo; ++c)
        table.addSpan({0, c, 2, 1});
    table.addSpan({0, Col::InUnit, 1, 4});
    table.addSpan({0, Col::OutUnit, 1, 4});
    return table;
}

namespace {

// What the two lists of bill lines select: the items (a condition on icitem.fnumber), the dates, the
// warehouses and projects (ids; none: every one), the types as the list sides them, the status.
struct DetailSelection
{
    Query::Condition itemCodes;
    QDate from;
    QDate to;
    std::optional<QSet<qint64>> stocks;
    std::optional<QSet<qint64>> projects;
    std::optional<QSet<int>> types;
    bool checkedOnly = false;
    // The detail query's order: date, type, bill id, bill number, item code. Else the drill-down's:
    // date, type, bill number, item code, bill id.
    bool billIdBeforeNumber = false;
    // Rows that agree up to the item code go by batch number.
    bool batchAfterCode = false;
};

} // namespace

namespace {

// An item of the selection: where its texts (code, name, model, unit) stand among the UTF-8 bytes of the
// items read. A list shows few of a set's items on a short span of dates: their texts become QStrings only
// once a line shows them.
struct DetailItem
{
    enum Text { Number, Name, Model, Unit, Texts };
    std::array<std::uint32_t, Texts> start{};
    std::array<std::uint32_t, Texts> size{};
};

// The rank of each key's id (from -1 to `ids` - 1) in the order of the keys' texts, alike texts ranked
// alike: ranks[id + 1]. An id without a key ranks 0.
std::vector<qint32> detailRanks(std::vector<std::pair<QString, qint32>> keys, qint32 ids)
{
    std::sort(keys.begin(), keys.end(), [](const auto &a, const auto &b) { return a.first < b.first; });
    std::vector<qint32> ranks(size_t(ids) + 1, 0);
    qint32 rank = 0;
    for (size_t k = 0; k < keys.size(); ++k) {
        if (k > 0 && keys[k - 1].first != keys[k].first)
            ++rank;
        ranks[size_t(keys[k].second + 1)] = rank;
    }
    return ranks;
}

// detailRanks of every text of `texts`, its id its index.
std::vector<qint32> detailRanks(const QStringList &texts)
{
    std::vector<std::pair<QString, qint32>> keys;
    keys.reserve(size_t(texts.size()));
    for (qint32 t = 0; t < qint32(texts.size()); ++t)
        keys.emplace_back(texts.at(t), t);
    return detailRanks(std::move(keys), qint32(texts.size()));
}

// The order of the case-folded forms of `a` and `b` (QString::toCaseFolded), compared unit by unit, a
// text that begins the other first: below, at or above 0. Texts of ASCII letters, digits and signs (bill
// numbers mostly are) are folded unit by unit as they are compared, without a folded copy of either;
// where either holds a unit beyond ASCII both are folded whole.
int compareFolded(QStringView a, QStringView b)
{
    const qsizetype common = std::min(a.size(), b.size());
    for (qsizetype i = 0; i < common; ++i) {
        char16_t x = a[i].unicode();
        char16_t y = b[i].unicode();
        if (x >= 0x80 || y >= 0x80)
            return QString::compare(a.toString().toCaseFolded(), b.toString().toCaseFolded(), Qt::CaseSensitive);
        if (x >= u'A' && x <= u'Z')
            x = char16_t(x + (u'a' - u'A'));
        if (y >= u'A' && y <= u'Z')
            y = char16_t(y + (u'a' - u'A'));
        if (x != y)
            return x < y ? -1 : 1;
    }
    // The shorter text is ASCII and folds to a beginning of the longer one's folded form.
    return a.size() == b.size() ? 0 : (a.size() < b.size() ? -1 : 1);
}

// An item's code as the list orders codes: regardless of case, as its case-folded text compared unit
// by unit (compareFolded). A code of ASCII is kept as its stored bytes and folded as it is compared; a
// code beyond ASCII as its folded text.
struct FoldedCode
{
    std::string_view ascii;
    QString folded;
    bool isAscii = true;

    static FoldedCode of(std::string_view stored)
    {
        if (std::all_of(stored.cbegin(), stored.cend(), [](char c) { return static_cast<unsigned char>(c) < 0x80; }))
            return {stored, QString(), true};
        return {{}, QString::fromUtf8(stored.data(), qsizetype(stored.size())).toCaseFolded(), false};
    }

    qsizetype size() const { return isAscii ? qsizetype(ascii.size()) : folded.size(); }
    char16_t unit(qsizetype i) const
    {
        if (!isAscii)
            return folded.at(i).unicode();
        const char c = ascii[size_t(i)];
        return char16_t(c >= 'A' && c <= 'Z' ? c + ('a' - 'A') : c);
    }

    static int compare(const FoldedCode &a, const FoldedCode &b)
    {
        const qsizetype common = std::min(a.size(), b.size());
        for (qsizetype i = 0; i < common; ++i) {
            const char16_t x = a.unit(i);
            const char16_t y = b.unit(i);
            if (x != y)
                return x < y ? -1 : 1;
        }
        return a.size() == b.size() ? 0 : (a.size() < b.size() ? -1 : 1);
    }
};

// The texts of records by id (warehouses, projects, units), each kept once: a table by id for the small
// ids of basic data, a hash for others. A list names one of a few records on every line.
class RecordTexts
{
public:
    // The index kept for `id`, or null when there is none yet.
    qint32 *find(qint64 id)
    {
        if (id >= 0 && id < SmallIds) {
            if (size_t(id) < m_small.size() && m_small[size_t(id)] != Unknown)
                return &m_small[size_t(id)];
            return nullptr;
        }
        const auto found = m_large.find(id);
        return found != m_large.end() ? &*found : nullptr;
    }
    void insert(qint64 id, qint32 index)
    {
        if (id >= 0 && id < SmallIds) {
            if (size_t(id) >= m_small.size())
                m_small.resize(size_t(id) + 1, Unknown);
            m_small[size_t(id)] = index;
            return;
        }
        m_large.insert(id, index);
    }

private:
    static constexpr qint64 SmallIds = 1 << 16;
    static constexpr qint32 Unknown = -2;
    std::vector<qint32> m_small;
    QHash<qint64, qint32> m_large;
};

// The bill sides read, by bill id: a bill, and apart from it a transfer's sending half. One table by
// `id - firstId` where the ids are dense (as bill ids are, given out one after the other), which a list
// of a category needs for nearly every line (its lines come item by item, each of a bill of its own); a
// hash while the bills are few (a list of one item: a few bills anywhere among the ids), and for good
// once the ids are found to spread too far for a table.
class BillSides
{
public:
    enum Half { Bill, Sent };

    // The index kept for `half` of bill `id`, or -1.
    qint32 find(qint64 id, Half half) const
    {
        if (m_table.empty())
            return m_hash.value(id, {-1, -1})[half];
        const quint64 at = quint64(id) - quint64(m_firstId);
        return at < m_table.size() ? m_table[size_t(at)][half] : -1;
    }

    void insert(qint64 id, Half half, qint32 index)
    {
        ++m_count;
        if (!m_table.empty() && !cover(id))
            toHash();
        if (m_table.empty()) {
            auto sides = m_hash.find(id);
            if (sides == m_hash.end())
                sides = m_hash.insert(id, {-1, -1});
            (*sides)[half] = index;
            if (m_count == DenseFrom && !m_spread)
                toTable();
            return;
        }
        m_table[size_t(id - m_firstId)][half] = index;
    }

private:
    using Sides = std::array<qint32, 2>;
    static constexpr qint64 DenseFrom = 4096;
    // The most ids the table spans for each bill held.
    static constexpr qint64 SpanPerBill = 16;

    bool spanFits(qint64 first, qint64 last) const
    {
        return first >= 0 && quint64(last) - quint64(first) < quint64(SpanPerBill * m_count);
    }

    // Widens the table to take `id`, by half its span again on that side; false where that would spread
    // the ids too far.
    bool cover(qint64 id)
    {
        const qint64 last = m_firstId + qint64(m_table.size()) - 1;
        if (id >= m_firstId && id <= last)
            return true;
        if (!spanFits(std::min(id, m_firstId), std::max(id, last)))
            return false;
        // The ids of the table are 0 or more, and what it spans fits: no sum below runs over.
        const qint64 room = qint64(m_table.size()) / 2 + 1;
        const qint64 first = id < m_firstId ? std::max<qint64>(0, std::min(id, m_firstId - room)) : m_firstId;
        const qint64 end = id > last ? std::max(id, last + std::min(room, std::numeric_limits<qint64>::max() - last)) : last;
        std::vector<Sides> table(size_t(end - first + 1), {-1, -1});
        std::copy(m_table.cbegin(), m_table.cend(), table.begin() + (m_firstId - first));
        m_table = std::move(table);
        m_firstId = first;
        return true;
    }

    // The table in place of the hash, where the ids of the bills held are dense; else the hash for good.
    void toTable()
    {
        const auto [first, last] = std::minmax_element(m_hash.keyBegin(), m_hash.keyEnd());
        if (!spanFits(*first, *last)) {
            m_spread = true;
            return;
        }
        m_firstId = *first;
        m_table.assign(size_t(*last - *first + 1), {-1, -1});
        for (auto entry = m_hash.cbegin(); entry != m_hash.cend(); ++entry)
            m_table[size_t(entry.key() - m_firstId)] = entry.value();
        m_hash.clear();
    }

    // The hash in place of the table, for good: the ids spread too far.
    void toHash()
    {
        for (size_t at = 0; at < m_table.size(); ++at) {
            if (m_table[at] != Sides{-1, -1})
                m_hash.insert(m_firstId + qint64(at), m_table[at]);
        }
        m_table.clear();
        m_spread = true;
    }

    QHash<qint64, Sides> m_hash;
    std::vector<Sides> m_table; // by id from m_firstId, where the ids are dense
    qint64 m_firstId = 0;
    qint64 m_count = 0;
    bool m_spread = false; // the ids were found to spread too far for the table
};

} // namespace

// Builds the compact rows of a detail list: what a bill's lines share kept once per bill and side, texts
// kept once each, looked up by what they belong to.
class DetailRowsBuilder
{
    static_assert(HugePageBlocks<DetailRows::Line>::onHugePages(size_t(1) << 18));
    static_assert(HugePageBlocks<DetailRows::Bill>::onHugePages(size_t(1) << 18));

public:
    DetailRowsBuilder(DetailRows &rows, const QSqlDatabase &db, const DetailSelection &selection)
        : m_rows(rows), m_db(db), m_selection(selection), m_stocks(db, u"tblStock"_s), m_projects(db, u"tblGC"_s),
          m_units(db, u"tblMeasureUnit"_s)
    {
        if (selection.types) {
            for (const int type : *selection.types) {
                if (type >= 0 && type < 64)
                    m_listedTypes |= quint64(1) << type;
            }
        }
    }

    Result<DetailRows> fill(const DetailSettings &settings);

private:
    qint32 text(const QString &text)
    {
        if (text.isEmpty())
            return -1;
        m_rows.m_texts.append(text);
        return qint32(m_rows.m_texts.size() - 1);
    }
    // A text of `item` (a DetailItem::Text).
    QString itemText(const DetailItem &item, int which) const
    {
        return QString::fromUtf8(m_itemBytes.data() + item.start[size_t(which)], qsizetype(item.size[size_t(which)]));
    }
    // The index of a text kept once by its key.
    template<typename Key> qint32 textOnce(QHash<Key, qint32> &seen, const Key &key, const QString &value)
    {
        const auto found = seen.constFind(key);
        if (found != seen.cend())
            return *found;
        const qint32 index = text(value);
        seen.insert(key, index);
        return index;
    }
    // The name of record `id` read through `names`, its text kept once in `seen`, into `index`; false
    // (the failure kept) when the name could not be read.
    bool nameOnce(RecordTexts &seen, RecordNames &names, qint64 id, qint32 &index)
    {
        if (const qint32 *found = seen.find(id)) {
            index = *found;
            return true;
        }
        const Result<QString> name = names.name(id);
        if (!name) {
            m_failed = Status(name.problem());
            return false;
        }
        index = text(*name);
        seen.insert(id, index);
        return true;
    }

    Status readItems();
    Status readTypeNames();
    qint32 itemRank(qint64 id);
    bool typeListed(int type) const
    {
        if (type >= 0 && type < 64)
            return (m_listedTypes >> type) & 1u;
        return m_selection.types->contains(type);
    }
    bool addMovement(const Stock::Movement &movement);
    qint32 billOf(const Stock::Movement &movement);
    qint32 newBill(const Stock::Movement &movement);
    qint32 typeText(int type);
    std::vector<qint32> billGroups(qint32 &groups) const;
    void order();
    void addTotal(const DetailSettings &settings);

    DetailRows &m_rows;
    QSqlDatabase m_db;
    const DetailSelection &m_selection;
    RecordNames m_stocks;
    RecordNames m_projects;
    RecordNames m_units;
    Status m_failed;

    // The selection's items by their rank by code, by which the lines are ordered. A line's item is found
    // by its id's place among the items read (a bit and a count by id where ids are dense, as item ids
    // are) and the rank at that place: a hash of every item's id cost the year's list of every item a
    // look-up far from the last on each of its million lines. Items no longer in the basic data are
    // ranked by id apart.
    std::vector<DetailItem> m_items;
    std::string m_itemBytes; // the texts of m_items
    Stock::IdPlaces m_itemPlaces;
    std::vector<qint32> m_rankAtPlace;
    QHash<qint64, qint32> m_missingItemRanks;
    std::vector<bool> m_itemTextsKept; // by item rank
    QHash<int, QString> m_typeNames;   // the numbering rules' names by bill type
    quint64 m_listedTypes = 0;         // the types below 64 the selection lists, a bit each

    // The bills read (by id; a transfer's sending halves apart), and the last of each again without a
    // look-up: a transfer's line moves both its halves one after the other, so that one last bill for
    // both missed on every line of a transfer.
    struct LastBill
    {
        qint64 billId = -1;
        int type = -1;
        qint32 index = -1;
    };
    BillSides m_billSides;
    LastBill m_lastBills[2]; // of the bills, of the sending halves

    // Texts by what they belong to; each kept once.
    QHash<QString, qint32> m_storedDates; // the stored date → its index among m_storedDateTexts
    QStringList m_storedDateTexts;
    QList<qint32> m_shownDateOf; // by stored date index
    QHash<int, qint32> m_typeTexts;
    RecordTexts m_stockTexts;
    RecordTexts m_projectTexts;
    RecordTexts m_unitTexts;
    QHash<qint64, qint32> m_itemUnitTexts;
    QHash<QString, qint32> m_memos;
    QHash<QString, qint32> m_batchIndexes; // a batch number (case folded) → its index among m_batchTexts
    QStringList m_batchTexts;
    // By line as read: its number on its bill, and (where the list orders by batch) its batch's rank.
    // On huge pages, as the rows' lines are.
    using LineFigures = BlockVector<qint32, 19, HugePageBlocks<qint32>, 10>;
    LineFigures m_lineIds;
    LineFigures m_batchRanks;
};

Status DetailRowsBuilder::readItems()
{
    // The items whose code the selection takes, through the item-code index. Read on the connection's
    // SQLite handle, as the lines are, without a variant per value: one item's drill-down takes well
    // under a millisecond, of which the Qt driver's statements took a good part.
    const Query::Condition &codes = m_selection.itemCodes;
    Db::SqliteStatement query(m_db);
    if (const Status prepared = query.prepare(u"SELECT fitemid, fnumber, fname, fmodel, funit FROM icitem"_s + codes.where());
        !prepared)
        return prepared;
    if (const Status bound = query.bind(0, codes.values()); !bound)
        return bound;
    std::vector<std::pair<qint64, DetailItem>> items;
    int stepped = SQLITE_ROW;
    while ((stepped = query.step()) == SQLITE_ROW) {
        DetailItem item;
        for (int t = 0; t < DetailItem::Texts; ++t) {
            const std::string_view bytes = query.text(t + 1);
            item.start[size_t(t)] = std::uint32_t(m_itemBytes.size());
            item.size[size_t(t)] = std::uint32_t(bytes.size());
            m_itemBytes.append(bytes);
        }
        items.emplace_back(query.integer(0), item);
    }
    if (stepped != SQLITE_DONE)
        return query.failure();
    // Items are ranked by code once, so that rows compare by numbers: by their codes regardless of case
    // (their case-folded texts compared unit by unit, which order as the codes do without regard to
    // case), then by id. A code of ASCII (as most are) is compared on its stored bytes, folded as it is
    // compared; only a code beyond ASCII is folded beforehand, into a text of its own.
    std::vector<FoldedCode> foldedCodes;
    foldedCodes.reserve(items.size());
    for (const auto &[id, item] : items)
        foldedCodes.push_back(
            FoldedCode::of(std::string_view(m_itemBytes).substr(item.start[DetailItem::Number], item.size[DetailItem::Number])));
    std::vector<size_t> byCode(items.size());
    std::iota(byCode.begin(), byCode.end(), size_t(0));
    std::sort(byCode.begin(), byCode.end(), [&](size_t a, size_t b) {
        const int order = FoldedCode::compare(foldedCodes[a], foldedCodes[b]);
        return order != 0 ? order < 0 : items[a].first < items[b].first;
    });
    std::vector<qint64> ids;
    ids.reserve(items.size());
    for (const auto &[id, item] : items)
        ids.push_back(id);
    const std::vector<size_t> places = m_itemPlaces.assign(std::move(ids));
    m_rankAtPlace.resize(items.size());
    m_items.reserve(items.size());
    for (const size_t k : byCode) {
        m_rankAtPlace[places[k]] = qint32(m_items.size());
        m_items.push_back(items[k].second);
    }
    m_rows.m_items.assign(m_items.size(), {});
    m_itemTextsKept.assign(m_items.size(), false);
    return {};
}

Status DetailRowsBuilder::readTypeNames()
{
    Db::SqliteStatement names(m_db);
    if (const Status prepared = names.prepare(u"SELECT ftypeid, fNewBillName FROM tblMaxBillNo"_s); !prepared)
        return prepared;
    int stepped = SQLITE_ROW;
    while ((stepped = names.step()) == SQLITE_ROW)
        m_typeNames.insert(int(names.integer(0)), names.textOf(1));
    return stepped == SQLITE_DONE ? Status() : names.failure();
}

qint32 DetailRowsBuilder::itemRank(qint64 id)
{
    if (const qint64 place = m_itemPlaces.find(id); place >= 0)
        return m_rankAtPlace[size_t(place)];
    qint32 &rank = m_missingItemRanks[id];
    if (rank == 0) {
        // A line of an item no longer in the basic data: no texts, after the items that have a code
        // (kept counted from 1, so that 0 is none yet).
        m_items.emplace_back();
        m_rows.m_items.emplace_back();
        m_itemTextsKept.push_back(false);
        rank = qint32(m_items.size());
    }
    return rank - 1;
}

Result<DetailRows> DetailRowsBuilder::fill(const DetailSettings &settings)
{
    if (const Status items = readItems(); !items)
        return Result<DetailRows>(items.problem());
    if (m_items.empty())
        return std::move(m_rows);
    if (const Status names = readTypeNames(); !names)
        return Result<DetailRows>(names.problem());

    Stock::MovementQuery query;
    // Every item: the lines are read by date rather than item by item.
    if (!m_selection.itemCodes.isEmpty())
        query.items.ids = QList<qint64>(m_itemPlaces.ids().cbegin(), m_itemPlaces.ids().cend());
    query.from = m_selection.from;
    query.to = m_selection.to;
    query.checkedOnly = m_selection.checkedOnly;
    query.withDetail = true;
    // The list shows no sales amount, and a batch number only orders the lines of an item's drill-down.
    query.withBatchAndTax = m_selection.batchAfterCode;
    // The stored types that no component writes (2, 4, 6, 7, 8) stand on their sides as well.
    query.sidedTypes = true;
    const Status read = Stock::forEachMovement(m_db, query,
                                               [this](const Stock::Movement &movement) { return addMovement(movement); });
    if (!read)
        return Result<DetailRows>(read.problem());
    if (!m_failed)
        return Result<DetailRows>(m_failed.problem());

    order();
    if (!m_rows.m_lines.empty())
        addTotal(settings);
    return std::move(m_rows);
}

bool DetailRowsBuilder::addMovement(const Stock::Movement &movement)
{
    if (m_selection.types && !typeListed(movement.type))
        return true;
    if (m_selection.stocks && !m_selection.stocks->contains(movement.stockId))
        return true;
    if (m_selection.projects && !m_selection.projects->contains(movement.projectId))
        return true;
    DetailRows::Line line;
    line.bill = billOf(movement);
    if (line.bill < 0)
        return false;
    line.item = itemRank(movement.itemId);
    m_lineIds.push_back(qint32(movement.lineId));
    const DetailItem &lineItem = m_items[size_t(line.item)];
    if (!m_itemTextsKept[size_t(line.item)]) {
        m_itemTextsKept[size_t(line.item)] = true;
        m_rows.m_items[size_t(line.item)] = {text(itemText(lineItem, DetailItem::Number)),
                                             text(itemText(lineItem, DetailItem::Name)),
                                             text(itemText(lineItem, DetailItem::Model))};
    }
    if (!movement.memo.isEmpty())
        line.memo = textOnce(m_memos, movement.memo, movement.memo);
    if (m_selection.batchAfterCode) {
        const QString batch = movement.batchNo.toCaseFolded();
        auto batchIndex = m_batchIndexes.constFind(batch);
        if (batchIndex == m_batchIndexes.cend()) {
            batchIndex = m_batchIndexes.insert(batch, qint32(m_batchTexts.size()));
            m_batchTexts.append(batch);
        }
        m_batchRanks.push_back(*batchIndex); // the batch's index until the ranks are known
    }

    // The layer signs what leaves a warehouse negative; the list shows each line as the bill stores it,
    // on its side.
    const std::int8_t side = m_rows.m_bills[size_t(line.bill)].side;
    if (side != 0) {
        qint32 unit = -1;
        if (!nameOnce(m_unitTexts, m_units, movement.unitId, unit))
            return false;
        const bool receive = side == 1;
        line.unit = unit >= 0 ? unit : textOnce(m_itemUnitTexts, movement.itemId, itemText(lineItem, DetailItem::Unit));
        line.qty = receive ? movement.qty : -movement.qty;
        line.price = movement.price;
        line.amount = receive ? movement.amount : -movement.amount;
    }
    m_rows.m_lines.push_back(line);
    return true;
}

qint32 DetailRowsBuilder::billOf(const Stock::Movement &movement)
{
    // The lines of a bill mostly come one after another.
    const bool sent = movement.type == Stock::BillTypeId::TransferSending;
    LastBill &last = m_lastBills[sent ? 1 : 0];
    if (movement.billId == last.billId && movement.type == last.type)
        return last.index;
    const BillSides::Half half = sent ? BillSides::Sent : BillSides::Bill;
    qint32 index = m_billSides.find(movement.billId, half);
    if (index < 0) {
        index = newBill(movement);
        if (index < 0)
            return -1;
        m_billSides.insert(movement.billId, half, index);
    }
    last = {movement.billId, movement.type, index};
    return index;
}

qint32 DetailRowsBuilder::newBill(const Stock::Movement &movement)
{
    DetailRows::Bill bill;
    bill.billId = movement.billId;
    bill.type = std::int8_t(movement.type);
    auto storedDate = m_storedDates.constFind(movement.date);
    if (storedDate == m_storedDates.cend()) {
        storedDate = m_storedDates.insert(movement.date, qint32(m_storedDateTexts.size()));
        m_storedDateTexts.append(movement.date);
        m_shownDateOf.append(text(Db::shownDate(movement.date)));
    }
    bill.storedDate = *storedDate;
    bill.date = m_shownDateOf.at(*storedDate);
    // A transfer's two halves show the bill's one number.
    const bool sent = movement.type == Stock::BillTypeId::TransferSending;
    const qint32 otherHalf = sent || movement.type == Stock::BillTypeId::Transfer
        ? m_billSides.find(movement.billId, sent ? BillSides::Bill : BillSides::Sent)
        : -1;
    bill.billNo = otherHalf >= 0 ? m_rows.m_bills[size_t(otherHalf)].billNo : text(movement.billNo);
    bill.typeName = typeText(movement.type);
    // A bill's side names one warehouse (a transfer's halves each their own) and the bill's project.
    if (!nameOnce(m_stockTexts, m_stocks, movement.stockId, bill.stock)
        || !nameOnce(m_projectTexts, m_projects, movement.projectId, bill.project))
        return -1;
    const Stock::BillSide side = Stock::billType(movement.type).side;
    bill.side = side == Stock::BillSide::Receive ? 1 : (side == Stock::BillSide::Issue ? 2 : 0);
    m_rows.m_bills.push_back(bill);
    return qint32(m_rows.m_bills.size() - 1);
}

qint32 DetailRowsBuilder::typeText(int type)
{
    const auto found = m_typeTexts.constFind(type);
    if (found != m_typeTexts.cend())
        return *found;
    const QString typeName = m_typeNames.value(type);
    const qint32 index = text(typeName.isEmpty() ? u"调拨单"_s : typeName);
    m_typeTexts.insert(type, index);
    return index;
}

std::vector<qint32> DetailRowsBuilder::billGroups(qint32 &groups) const
{
    // The bills by date, bill type, and bill id (the list) or bill number regardless of case (the
    // drill-down); bills alike in all of them form one group. Each bill's number is a text of its own:
    // the numbers are compared only between bills of one date and type, folded as they are compared,
    // never folded and ranked all beforehand.
    const std::vector<qint32> dateRanks = detailRanks(m_storedDateTexts);
    const bool billIdFirst = m_selection.billIdBeforeNumber;
    const auto &bills = m_rows.m_bills;
    // A key holds what it is compared by (the number as a view of its text), so that a comparison
    // reaches no further than the two keys and, of the drill-down's, the numbers' texts.
    struct BillKey
    {
        quint64 dateAndType; // the date's rank, then the type
        qint64 billId;       // 0 unless the bill id comes before the number
        QStringView billNo;  // empty unless the number comes first
        qint32 bill;         // into m_bills
    };
    std::vector<BillKey, HugePageBlocks<BillKey>> keys;
    keys.reserve(HugePageBlocks<BillKey>::reservation(bills.size()));
    for (qint32 b = 0; b < qint32(bills.size()); ++b) {
        const DetailRows::Bill &bill = bills[size_t(b)];
        const quint64 dateAndType = (quint64(dateRanks[size_t(bill.storedDate + 1)]) << 8) | quint64(bill.type + 128);
        const QStringView billNo = billIdFirst || bill.billNo < 0 ? QStringView() : QStringView(m_rows.m_texts.at(bill.billNo));
        keys.push_back({dateAndType, billIdFirst ? bill.billId : 0, billNo, b});
    }
    const auto compare = [&](const BillKey &a, const BillKey &b) {
        if (a.dateAndType != b.dateAndType)
            return a.dateAndType < b.dateAndType ? -1 : 1;
        if (billIdFirst)
            return a.billId < b.billId ? -1 : (a.billId > b.billId ? 1 : 0);
        return compareFolded(a.billNo, b.billNo);
    };
    std::sort(keys.begin(), keys.end(), [&](const BillKey &a, const BillKey &b) { return compare(a, b) < 0; });
    std::vector<qint32> groupOf(bills.size());
    qint32 group = 0;
    for (size_t k = 0; k < keys.size(); ++k) {
        if (k > 0 && compare(keys[k - 1], keys[k]) != 0)
            ++group;
        groupOf[size_t(keys[k].bill)] = group;
    }
    groups = keys.empty() ? 0 : group + 1;
    return groupOf;
}

void DetailRowsBuilder::order()
{
    // The lines come bill by bill (or item by item), so they are not sorted whole: each line is put at
    // the next place of its bill's group (the groups counted out first), as read within its group, and
    // then the lines of each group by item code, (batch number,) bill and line; a group of one bill's
    // lines mostly holds a few.
    qint32 groups = 0;
    const std::vector<qint32> groupOf = billGroups(groups);
    const auto &bills = m_rows.m_bills;
    const auto &lines = m_rows.m_lines;
    const bool byBatch = m_selection.batchAfterCode;
    if (byBatch) {
        const std::vector<qint32> batchRanks = detailRanks(m_batchTexts);
        for (qint32 &rank : m_batchRanks)
            rank = batchRanks[size_t(rank + 1)];
    }
    // ends[g + 1] counts the lines of group g, then (summed) ends[g] is where group g begins, and once
    // every line is placed where it ends.
    std::vector<qint32> ends(size_t(groups) + 1, 0);
    for (const DetailRows::Line &line : std::as_const(lines))
        ++ends[size_t(groupOf[size_t(line.bill)]) + 1];
    std::partial_sum(ends.begin(), ends.end(), ends.begin());
    auto &order = m_rows.m_order;
    order.reserve(HugePageBlocks<qint32>::reservation(lines.size()));
    order.resize(lines.size());
    qint32 index = 0;
    for (const DetailRows::Line &line : std::as_const(lines))
        order[size_t(ends[size_t(groupOf[size_t(line.bill)])]++)] = index++;

    const auto before = [&](qint32 a, qint32 b) {
        const DetailRows::Line &x = lines[size_t(a)];
        const DetailRows::Line &y = lines[size_t(b)];
        if (x.item != y.item)
            return x.item < y.item;
        if (byBatch && m_batchRanks[size_t(a)] != m_batchRanks[size_t(b)])
            return m_batchRanks[size_t(a)] < m_batchRanks[size_t(b)];
        if (x.bill != y.bill)
            return bills[size_t(x.bill)].billId < bills[size_t(y.bill)].billId;
        return m_lineIds[size_t(a)] < m_lineIds[size_t(b)];
    };
    qint32 first = 0;
    for (qint32 g = 0; g < groups; ++g) {
        const qint32 last = ends[size_t(g)];
        const auto begin = order.begin() + first;
        const auto end = order.begin() + last;
        if (last - first > 1 && !std::is_sorted(begin, end, before))
            std::sort(begin, end, before);
        first = last;
    }
}

void DetailRowsBuilder::addTotal(const DetailSettings &settings)
{
    // Added up in the list's order.
    double sums[2][2] = {}; // receive, issue: quantity, amount
    for (const qint32 index : m_rows.m_order) {
        const DetailRows::Line &line = m_rows.m_lines[size_t(index)];
        const std::int8_t side = m_rows.m_bills[size_t(line.bill)].side;
        if (side == 0)
            continue;
        sums[side - 1][0] += line.qty;
        sums[side - 1][1] += line.amount;
    }
    m_rows.m_hasTotal = true;
    m_rows.m_totalCaption = text(u"合计"_s);
    for (int side = 0; side < 2; ++side) {
        const double qty = sums[side][0];
        const double amount = sums[side][1];
        using Kind = DetailRows::CellValue::Kind;
        if (!isZero(qty))
            m_rows.m_totals[side][0] = {Kind::Number, qty};
        if (!isZero(qty))
            m_rows.m_totals[side][1] = {Kind::Number, priceCellFigure(amount, qty, settings.priceDecimals)};
        if (!isZero(amount))
            m_rows.m_totals[side][2] = {Kind::Number, amount};
    }
}

DetailRows::DetailRows(const DetailSettings &settings) : m_header(detailTable(settings)) { }

bool DetailRows::rowHidden(int r) const
{
    Q_UNUSED(r);
    return false;
}

DrillKeys DetailRows::drillKeys(int r) const
{
    if (isTotal(r))
        return {};
    return DrillKeys{{}, {}, {}, m_bills[size_t(lineAt(r).bill)].billId};
}

DetailRows::CellValue DetailRows::cell(int r, int c) const
{
    using Kind = CellValue::Kind;
    const auto textCell = [](qint32 index) { return index < 0 ? CellValue{} : CellValue{Kind::Text, 0, index}; };
    if (isTotal(r)) {
        if (c == Col::Date)
            return textCell(m_totalCaption);
        if (c >= Col::InQty && c <= Col::InAmount)
            return m_totals[0][c - Col::InQty];
        if (c >= Col::OutQty && c <= Col::OutAmount)
            return m_totals[1][c - Col::OutQty];
        return {};
    }
    const Line &line = lineAt(r);
    const Bill &bill = m_bills[size_t(line.bill)];
    switch (c) {
    case Col::BillId:
        return CellValue{Kind::Id, 0, -1, bill.billId};
    case Col::Date:
        return textCell(bill.date);
    case Col::BillNo:
        return textCell(bill.billNo);
    case Col::BillType:
        return textCell(bill.typeName);
    case Col::Stock:
        return textCell(bill.stock);
    case Col::Project:
        return textCell(bill.project);
    case Col::ItemCode:
        return textCell(m_items[size_t(line.item)].code);
    case Col::ItemName:
        return textCell(m_items[size_t(line.item)].name);
    case Col::Model:
        return textCell(m_items[size_t(line.item)].model);
    case Col::Memo:
        return textCell(line.memo);
    default:
        break;
    }
    const int first = bill.side == 1 ? Col::InUnit : (bill.side == 2 ? Col::OutUnit : -1);
    if (first < 0 || c < first || c > first + 3)
        return {};
    if (c == first)
        return textCell(line.unit);
    return CellValue{Kind::Number, c == first + 1 ? line.qty : (c == first + 2 ? line.price : line.amount)};
}

QVariant DetailRows::value(int r, int c) const
{
    const CellValue value = cell(r, c);
    switch (value.kind) {
    case CellValue::Kind::Number:
        return value.number;
    case CellValue::Kind::Text:
        return m_texts.at(value.text);
    case CellValue::Kind::Id:
        return QString::number(value.id);
    case CellValue::Kind::Empty:
        break;
    }
    return QVariant();
}

std::optional<double> DetailRows::figure(int r, int c) const
{
    const CellValue value = cell(r, c);
    return value.kind == CellValue::Kind::Number ? std::optional<double>(value.number) : std::nullopt;
}

QString DetailRows::cellText(int r, int c) const
{
    const CellValue value = cell(r, c);
    switch (value.kind) {
    case CellValue::Kind::Number:
        return fifteenDigitText(cleanZero(value.number));
    case CellValue::Kind::Text:
        return m_texts.at(value.text);
    case CellValue::Kind::Id:
        return QString::number(value.id);
    case CellValue::Kind::Empty:
        break;
    }
    return QString();
}

QString DetailRows::displayText(int r, int c) const
{
    const CellValue value = cell(r, c);
    // The list's number columns have number formats only (no date patterns).
    const QString &format = m_header.column(c).format;
    if (value.kind != CellValue::Kind::Number || format.isEmpty())
        return cellText(r, c);
    return heldFigureText(cleanZero(value.number), format);
}

Table DetailRows::toTable() const &
{
    return toTable(m_texts);
}

Table DetailRows::toTable() &&
{
    return toTable(std::move(m_texts));
}

Table DetailRows::toTable(QStringList texts) const
{
    // Most of a line's cells are texts that many lines share (the date, bill number, type, names, codes,
    // memo and unit): the table keeps each once, as the rows do, and a bill's id as a text once a bill,
    // after them. A line's cells are set from its record and its bill's at once, the same cells cell()
    // gives.
    Table table = m_header;
    table.reserveRows(rowCount());
    const auto firstBillId = qint32(texts.size());
    texts.reserve(texts.size() + qsizetype(m_bills.size()));
    for (const Bill &bill : m_bills)
        texts.append(QString::number(bill.billId));
    const qint32 firstText = table.addSharedTexts(std::move(texts));
    const auto setText = [&](int row, int c, qint32 index) {
        if (index >= 0)
            table.setSharedText(row, c, firstText + index);
    };
    for (int r = 0; r < int(m_lines.size()); ++r) {
        const Line &line = lineAt(r);
        const Bill &bill = m_bills[size_t(line.bill)];
        const int row = table.appendRow(RowKind::Data, DrillKeys{{}, {}, {}, bill.billId});
        table.setRowShade(row, LineRowShade);
        table.setSharedText(row, Col::BillId, firstText + firstBillId + line.bill);
        setText(row, Col::Date, bill.date);
        setText(row, Col::BillNo, bill.billNo);
        setText(row, Col::BillType, bill.typeName);
        setText(row, Col::Stock, bill.stock);
        setText(row, Col::Project, bill.project);
        const ItemTexts &item = m_items[size_t(line.item)];
        setText(row, Col::ItemCode, item.code);
        setText(row, Col::ItemName, item.name);
        setText(row, Col::Model, item.model);
        setText(row, Col::Memo, line.memo);
        if (bill.side == 0)
            continue;
        const int first = bill.side == 1 ? Col::InUnit : Col::OutUnit;
        setText(row, first, line.unit);
        table.setNumber(row, first + 1, line.qty);
        table.setNumber(row, first + 2, line.price);
        table.setNumber(row, first + 3, line.amount);
    }
    if (m_hasTotal) {
        const int total = int(m_lines.size());
        const int row = table.appendRow(RowKind::Total, drillKeys(total));
        table.setRowShade(row, rowShade(total));
        for (int c = Col::BillId + 1; c < Col::Count; ++c) {
            const CellValue value = cell(total, c);
            if (value.kind == CellValue::Kind::Number)
                table.setNumber(row, c, value.number);
            else if (value.kind == CellValue::Kind::Text)
                setText(row, c, value.text);
        }
    }
    return table;
}

namespace {

Result<DetailRows> fillDetail(const QSqlDatabase &db, const DetailSelection &selection, const DetailSettings &settings)
{
    DetailRows rows(settings);
    DetailRowsBuilder builder(rows, db, selection);
    return builder.fill(settings);
}

// The rows computed as a Table, their texts taken over by it, or the failure.
Result<Table> detailTableOf(Result<DetailRows> rows)
{
    if (!rows)
        return Result<Table>(rows.problem());
    return std::move(*rows).toTable();
}

} // namespace

Result<DetailRows> getDetailRows(const QSqlDatabase &db, const QDate &from, const QDate &to, const QString &key,
                                 const DetailSettings &settings)
{
    const QString prefix = key.trimmed();
    if (prefix.isEmpty())
        return DetailRows(settings);
    DetailSelection selection;
    selection.itemCodes = Query::startsWith(u"fnumber"_s, prefix);
    selection.from = from;
    selection.to = to;
    return fillDetail(db, selection, settings);
}

Result<Table> getDetail(const QSqlDatabase &db, const QDate &from, const QDate &to, const QString &key,
                        const DetailSettings &settings)
{
    return detailTableOf(getDetailRows(db, from, to, key, settings));
}

Result<Table> getItemDetail(const QSqlDatabase &db, const QDate &from, const QDate &to, const QString &code,
                            const DetailSettings &settings, bool byBatch)
{
    const QString whole = code.trimmed();
    if (whole.isEmpty())
        return detailTable(settings);
    DetailSelection selection;
    selection.itemCodes = Query::CodeRange{whole, whole}.condition(u"fnumber"_s, Query::CodeRangeForm::WholeCode);
    selection.from = from;
    selection.to = to;
    selection.batchAfterCode = byBatch;
    return detailTableOf(fillDetail(db, selection, settings));
}

QList<int> DetailCriteria::types() const
{
    QList<int> types;
    if (receipts)
        types << Stock::BillTypeId::Receipt;
    if (stocktakes)
        types << Stock::BillTypeId::Stocktake;
    if (issues)
        types << Stock::BillTypeId::Issue;
    if (transfers)
        types << Stock::BillTypeId::Transfer << Stock::BillTypeId::TransferSending;
    return types;
}

Result<DetailRows> listDetailRows(const QSqlDatabase &db, const DetailCriteria &criteria, const DetailSettings &settings)
{
    const QList<int> types = criteria.types();
    if (types.isEmpty())
        return DetailRows(settings);
    DetailSelection selection;
    selection.itemCodes = criteria.items.condition(u"fnumber"_s, Query::CodeRangeForm::PrefixInclusive);
    selection.from = criteria.from;
    selection.to = criteria.to;
    selection.types = QSet<int>(types.cbegin(), types.cend());
    selection.checkedOnly = criteria.checkedOnly;
    selection.billIdBeforeNumber = true;
    if (!criteria.warehouses.isEmpty()) {
        Result<QSet<qint64>> stocks = recordIdsInRange(db, u"tblStock"_s, criteria.warehouses);
        if (!stocks)
            return Result<DetailRows>(stocks.problem());
        selection.stocks = std::move(*stocks);
    }
    if (!criteria.projects.isEmpty()) {
        Result<QSet<qint64>> projects = recordIdsInRange(db, u"tblGC"_s, criteria.projects);
        if (!projects)
            return Result<DetailRows>(projects.problem());
        selection.projects = std::move(*projects);
    }
    return fillDetail(db, selection, settings);
}

Result<Table> listDetail(const QSqlDatabase &db, const DetailCriteria &criteria, const DetailSettings &settings)
{
    return detailTableOf(listDetailRows(db, criteria, settings));
}

} // namespace Dovrak::Report
