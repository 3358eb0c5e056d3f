#include "common/report/detail.h"

#include "common/report/columnformats.h"
#include "common/report/compactrows.h"
#include "common/report/recordnames.h"

#include "common/db/dates.h"
#include "common/db/numbers.h"
#include "common/db/query.h"
#include "common/query/condition.h"
#include "common/stock/billmovements.h"
#include "common/stock/billtypes.h"

#include <QHash>
#include <QSet>
#include <QSqlError>
#include <QSqlQuery>

#include <algorithm>
#include <functional>
#include <numeric>
#include <optional>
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

struct ItemRow
{
    QString number;
    QString name;
    QString model;
    QString unit;
};

QString shownDate(const QString &stored)
{
    const QDate date = Db::parseDate(stored);
    return date.isValid() ? Db::isoDate(date) : stored;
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

// Builds the compact rows of a detail list: texts kept once each, looked up by what they belong to.
class DetailRowsBuilder
{
public:
    explicit DetailRowsBuilder(DetailRows &rows) : m_rows(rows) { }

    qint32 text(const QString &text)
    {
        if (text.isEmpty())
            return -1;
        m_rows.m_texts.append(text);
        return qint32(m_rows.m_texts.size() - 1);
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

    Result<DetailRows> fill(const QSqlDatabase &db, const DetailSelection &selection, const DetailSettings &settings);

private:
    DetailRows &m_rows;
};

namespace {

// The rank of each of `indexes` (texts of `texts`) in the order `less` gives, alike texts ranked alike.
QHash<qint32, qint32> detailRanks(QList<qint32> indexes, const QStringList &texts,
                                  const std::function<int(const QString &, const QString &)> &compare)
{
    std::sort(indexes.begin(), indexes.end(), [&](qint32 a, qint32 b) { return compare(texts.value(a), texts.value(b)) < 0; });
    QHash<qint32, qint32> ranks;
    ranks.reserve(indexes.size());
    qint32 rank = 0;
    for (qsizetype k = 0; k < indexes.size(); ++k) {
        if (k > 0 && compare(texts.value(indexes.at(k - 1)), texts.value(indexes.at(k))) != 0)
            ++rank;
        ranks.insert(indexes.at(k), rank);
    }
    return ranks;
}

} // namespace

Result<DetailRows> DetailRowsBuilder::fill(const QSqlDatabase &db, const DetailSelection &selection,
                                           const DetailSettings &settings)
{
    // The items whose code the selection takes, through the item-code index.
    const Query::Condition &codes = selection.itemCodes;
    Result<QSqlQuery> itemQuery = Db::select(db, u"SELECT fitemid, fnumber, fname, fmodel, funit FROM icitem"_s + codes.where(),
                                             codes.values());
    if (!itemQuery)
        return Result<DetailRows>(itemQuery.problem());
    QHash<qint64, ItemRow> items;
    QList<qint64> ids;
    while (itemQuery->next()) {
        const qint64 id = itemQuery->value(0).toLongLong();
        ids.append(id);
        items.insert(id,
                     ItemRow{itemQuery->value(1).toString(), itemQuery->value(2).toString(), itemQuery->value(3).toString(),
                             itemQuery->value(4).toString()});
    }
    if (itemQuery->lastError().isValid())
        return Result<DetailRows>::failure(itemQuery->lastError().text());
    itemQuery->finish();
    if (ids.isEmpty())
        return std::move(m_rows);

    // Items are ranked by code once, so that rows compare by numbers.
    QList<qint64> byCode = ids;
    std::sort(byCode.begin(), byCode.end(),
              [&](qint64 a, qint64 b) { return QString::compare(items[a].number, items[b].number, Qt::CaseInsensitive) < 0; });
    QHash<qint64, int> codeRank;
    codeRank.reserve(byCode.size());
    for (int rank = 0; rank < byCode.size(); ++rank)
        codeRank.insert(byCode.at(rank), rank);

    QHash<int, QString> typeNames;
    {
        Result<QSqlQuery> names = Db::select(db, u"SELECT ftypeid, fNewBillName FROM tblMaxBillNo"_s);
        if (!names)
            return Result<DetailRows>(names.problem());
        while (names->next())
            typeNames.insert(names->value(0).toInt(), names->value(1).toString());
    }
    RecordNames stocks(db, u"tblStock"_s);
    RecordNames projects(db, u"tblGC"_s);
    RecordNames units(db, u"tblMeasureUnit"_s);

    Stock::MovementQuery query;
    // Every item: the lines are read by date rather than item by item.
    if (!codes.isEmpty())
        query.items.ids = ids;
    query.from = selection.from;
    query.to = selection.to;
    query.checkedOnly = selection.checkedOnly;
    query.withDetail = true;
    // The stored types that no component writes (2, 4, 6, 7, 8) stand on their sides as well.
    query.sidedTypes = true;

    // Texts by what they belong to; each kept once.
    QHash<QString, qint32> storedDates; // the stored date → its index among storedDateTexts
    QStringList storedDateTexts;
    QList<qint32> shownDateOf; // by stored date index
    QHash<qint64, qint32> billNos;
    QHash<int, qint32> typeTexts;
    QHash<qint64, qint32> stockTexts;
    QHash<qint64, qint32> projectTexts;
    QHash<qint64, qint32> unitTexts;
    QHash<qint64, qint32> itemUnitTexts;
    QHash<QString, qint32> memos;
    QHash<QString, qint32> batchIndexes; // a batch number (case folded) → its index among batchTexts
    QStringList batchTexts;
    QHash<qint64, qint32> itemIndexes;
    Status failed;
    const auto failWith = [&failed](const Problem &problem) {
        failed = Status(problem);
        return false;
    };
    // The name of record `id` read through `names`, its text kept once in `index`; false when the
    // name could not be read.
    const auto nameOnce = [&](QHash<qint64, qint32> &seen, RecordNames &names, qint64 id, qint32 &index) {
        if (!seen.contains(id)) {
            const Result<QString> name = names.name(id);
            if (!name)
                return failWith(name.problem());
            seen.insert(id, text(*name));
        }
        index = seen.value(id);
        return true;
    };

    const Status read = Stock::forEachMovement(db, query, [&](const Stock::Movement &movement) {
        if (selection.types && !selection.types->contains(movement.type))
            return true;
        if (selection.stocks && !selection.stocks->contains(movement.stockId))
            return true;
        if (selection.projects && !selection.projects->contains(movement.projectId))
            return true;
        DetailRows::Line line;
        line.billId = movement.billId;
        line.lineId = movement.lineId;
        line.type = std::int8_t(movement.type);

        auto storedDate = storedDates.constFind(movement.date);
        if (storedDate == storedDates.cend()) {
            storedDate = storedDates.insert(movement.date, qint32(storedDateTexts.size()));
            storedDateTexts.append(movement.date);
            shownDateOf.append(text(shownDate(movement.date)));
        }
        line.dateRank = *storedDate; // the stored date's index until the ranks are known
        line.date = shownDateOf.at(*storedDate);
        line.billNo = textOnce(billNos, movement.billId, movement.billNo);
        if (!typeTexts.contains(movement.type)) {
            const QString typeName = typeNames.value(movement.type);
            typeTexts.insert(movement.type, text(typeName.isEmpty() ? u"调拨单"_s : typeName));
        }
        line.typeName = typeTexts.value(movement.type);
        qint32 unit = -1;
        if (!nameOnce(stockTexts, stocks, movement.stockId, line.stock)
            || !nameOnce(projectTexts, projects, movement.projectId, line.project)
            || !nameOnce(unitTexts, units, movement.unitId, unit))
            return false;
        const ItemRow &item = items[movement.itemId];
        auto itemIndex = itemIndexes.constFind(movement.itemId);
        if (itemIndex == itemIndexes.cend()) {
            itemIndex = itemIndexes.insert(movement.itemId, qint32(m_rows.m_items.size()));
            m_rows.m_items.push_back({text(item.number), text(item.name), text(item.model)});
        }
        line.item = *itemIndex;
        line.codeRank = codeRank.value(movement.itemId);
        if (!movement.memo.isEmpty())
            line.memo = textOnce(memos, movement.memo, movement.memo);
        if (selection.batchAfterCode) {
            const QString batch = movement.batchNo.toCaseFolded();
            auto batchIndex = batchIndexes.constFind(batch);
            if (batchIndex == batchIndexes.cend()) {
                batchIndex = batchIndexes.insert(batch, qint32(batchTexts.size()));
                batchTexts.append(batch);
            }
            line.batchRank = *batchIndex; // the batch's index until the ranks are known
        }

        // The layer signs what leaves a warehouse negative; the list shows each line as the bill
        // stores it, on its side.
        const Stock::BillSide side = Stock::billType(movement.type).side;
        if (side != Stock::BillSide::None) {
            const bool receive = side == Stock::BillSide::Receive;
            line.side = receive ? 1 : 2;
            line.unit = unit >= 0 ? unit : textOnce(itemUnitTexts, movement.itemId, item.unit);
            line.qty = receive ? movement.qty : -movement.qty;
            line.price = movement.price;
            line.amount = receive ? movement.amount : -movement.amount;
        }
        m_rows.m_lines.push_back(line);
        return true;
    });
    if (!read)
        return Result<DetailRows>(read.problem());
    if (!failed)
        return Result<DetailRows>(failed.problem());

    // By date, bill type, bill number and item code; the bill, the line and the side keep the order
    // of rows that agree on all four.
    {
        QList<qint32> dateIndexes(storedDateTexts.size());
        std::iota(dateIndexes.begin(), dateIndexes.end(), 0);
        const QHash<qint32, qint32> dateRanks = detailRanks(
            dateIndexes, storedDateTexts, [](const QString &a, const QString &b) { return QString::compare(a, b); });
        QList<qint32> billNoIndexes;
        billNoIndexes.reserve(billNos.size());
        QStringList folded(m_rows.m_texts.size());
        for (const qint32 index : std::as_const(billNos)) {
            billNoIndexes.append(index);
            if (index >= 0)
                folded[index] = m_rows.m_texts.at(index).toCaseFolded();
        }
        const QHash<qint32, qint32> billNoRanks = detailRanks(
            billNoIndexes, folded, [](const QString &a, const QString &b) { return QString::compare(a, b); });
        QList<qint32> batchIndexesInOrder(batchTexts.size());
        std::iota(batchIndexesInOrder.begin(), batchIndexesInOrder.end(), 0);
        const QHash<qint32, qint32> batchRanks = detailRanks(
            batchIndexesInOrder, batchTexts, [](const QString &a, const QString &b) { return QString::compare(a, b); });
        for (DetailRows::Line &line : m_rows.m_lines) {
            line.batchRank = batchRanks.value(line.batchRank);
            line.dateRank = dateRanks.value(line.dateRank);
            line.billNoRank = billNoRanks.value(line.billNo);
        }
    }
    const bool billIdFirst = selection.billIdBeforeNumber;
    const bool byBatch = selection.batchAfterCode;
    std::sort(m_rows.m_lines.begin(), m_rows.m_lines.end(),
              [billIdFirst, byBatch](const DetailRows::Line &a, const DetailRows::Line &b) {
                  if (a.dateRank != b.dateRank)
                      return a.dateRank < b.dateRank;
                  if (a.type != b.type)
                      return a.type < b.type;
                  if (billIdFirst && a.billId != b.billId)
                      return a.billId < b.billId;
                  if (a.billNoRank != b.billNoRank)
                      return a.billNoRank < b.billNoRank;
                  if (a.codeRank != b.codeRank)
                      return a.codeRank < b.codeRank;
                  if (byBatch && a.batchRank != b.batchRank)
                      return a.batchRank < b.batchRank;
                  if (a.billId != b.billId)
                      return a.billId < b.billId;
                  return a.lineId < b.lineId;
              });

    if (m_rows.m_lines.empty())
        return std::move(m_rows);
    double sums[2][2] = {}; // receive, issue: quantity, amount
    for (const DetailRows::Line &line : m_rows.m_lines) {
        if (line.side == 0)
            continue;
        sums[line.side - 1][0] += line.qty;
        sums[line.side - 1][1] += line.amount;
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
            m_rows.m_totals[side][1] = {Kind::Number, Round(amount / qty, settings.priceDecimals)};
        if (!isZero(amount))
            m_rows.m_totals[side][2] = {Kind::Number, amount};
    }
    return std::move(m_rows);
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
    return DrillKeys{{}, {}, {}, m_lines[size_t(r)].billId};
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
    const Line &line = m_lines[size_t(r)];
    switch (c) {
    case Col::BillId:
        return CellValue{Kind::Id, 0, -1, line.billId};
    case Col::Date:
        return textCell(line.date);
    case Col::BillNo:
        return textCell(line.billNo);
    case Col::BillType:
        return textCell(line.typeName);
    case Col::Stock:
        return textCell(line.stock);
    case Col::Project:
        return textCell(line.project);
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
    const int first = line.side == 1 ? Col::InUnit : (line.side == 2 ? Col::OutUnit : -1);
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

QString DetailRows::cellText(int r, int c) const
{
    const CellValue value = cell(r, c);
    switch (value.kind) {
    case CellValue::Kind::Number:
        return QString::number(cleanZero(value.number), 'g', 15);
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
    return formatNumber(cleanZero(value.number), format);
}

Table DetailRows::toTable() const
{
    // Most of a line's cells are texts: the date, bill number, type, names, codes, memo and unit.
    return tableOfRows(*this, m_header, 12);
}

namespace {

Result<DetailRows> fillDetail(const QSqlDatabase &db, const DetailSelection &selection, const DetailSettings &settings)
{
    DetailRows rows(settings);
    DetailRowsBuilder builder(rows);
    return builder.fill(db, selection, settings);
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
    return tableOf(getDetailRows(db, from, to, key, settings));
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
    return tableOf(fillDetail(db, selection, settings));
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
    return tableOf(listDetailRows(db, criteria, settings));
}

} // namespace Dovrak::Report
