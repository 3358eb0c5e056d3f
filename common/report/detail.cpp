#include "common/report/detail.h"

#include "common/report/columnformats.h"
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
#include <deque>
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
};

// The ids of the records of a basic-data table whose code lies in the range (prefix-inclusive).
Result<QSet<qint64>> detailIdsInRange(const QSqlDatabase &db, const QString &table, const Query::CodeRange &range)
{
    const Query::Condition codes = range.condition(u"fnumber"_s, Query::CodeRangeForm::PrefixInclusive);
    Result<QSqlQuery> query = Db::select(db, u"SELECT fitemid FROM "_s + table + codes.where(), codes.values());
    if (!query)
        return Result<QSet<qint64>>(query.problem());
    QSet<qint64> ids;
    while (query->next())
        ids.insert(query->value(0).toLongLong());
    if (query->lastError().isValid())
        return Result<QSet<qint64>>::failure(query->lastError().text());
    return ids;
}

Result<Table> fillDetail(const QSqlDatabase &db, const DetailSelection &selection, const DetailSettings &settings)
{
    Table table = detailTable(settings);

    // The items whose code the selection takes, through the item-code index.
    const Query::Condition &codes = selection.itemCodes;
    Result<QSqlQuery> itemQuery = Db::select(db, u"SELECT fitemid, fnumber, fname, fmodel, funit FROM icitem"_s + codes.where(),
                                             codes.values());
    if (!itemQuery)
        return Result<Table>(itemQuery.problem());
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
        return Result<Table>::failure(itemQuery->lastError().text());
    itemQuery->finish();
    if (ids.isEmpty())
        return table;

    Stock::MovementQuery query;
    // Every item: the lines are read by date rather than item by item.
    if (!codes.isEmpty())
        query.items.ids = ids;
    query.from = selection.from;
    query.to = selection.to;
    query.checkedOnly = selection.checkedOnly;
    query.withDetail = true;
    std::deque<Stock::Movement> lines; // stays where it is as it grows: the order below points into it
    const Status read = Stock::forEachMovement(db, query, [&](const Stock::Movement &movement) {
        if (selection.types && !selection.types->contains(movement.type))
            return true;
        if (selection.stocks && !selection.stocks->contains(movement.stockId))
            return true;
        if (selection.projects && !selection.projects->contains(movement.projectId))
            return true;
        lines.push_back(movement);
        return true;
    });
    if (!read)
        return Result<Table>(read.problem());

    // By date, bill type, bill number and item code; the bill, the line and the side keep the order
    // of rows that agree on all four. Items are ranked by code once, so that rows compare by numbers.
    QList<qint64> byCode = ids;
    std::sort(byCode.begin(), byCode.end(),
              [&](qint64 a, qint64 b) { return QString::compare(items[a].number, items[b].number, Qt::CaseInsensitive) < 0; });
    QHash<qint64, int> codeRank;
    codeRank.reserve(byCode.size());
    for (int rank = 0; rank < byCode.size(); ++rank)
        codeRank.insert(byCode.at(rank), rank);
    struct Sorted
    {
        const Stock::Movement *line;
        int codeRank;
        QString billNo; // folded once, so that comparing needs no folding
    };
    std::vector<Sorted> order;
    order.reserve(lines.size());
    for (const Stock::Movement &line : lines)
        order.push_back({&line, codeRank.value(line.itemId), line.billNo.toCaseFolded()});
    const bool billIdFirst = selection.billIdBeforeNumber;
    std::sort(order.begin(), order.end(), [billIdFirst](const Sorted &x, const Sorted &y) {
        const Stock::Movement &a = *x.line;
        const Stock::Movement &b = *y.line;
        if (const int byDate = QString::compare(a.date, b.date); byDate != 0)
            return byDate < 0;
        if (a.type != b.type)
            return a.type < b.type;
        if (billIdFirst && a.billId != b.billId)
            return a.billId < b.billId;
        if (const int byNumber = QString::compare(x.billNo, y.billNo); byNumber != 0)
            return byNumber < 0;
        if (x.codeRank != y.codeRank)
            return x.codeRank < y.codeRank;
        if (a.billId != b.billId)
            return a.billId < b.billId;
        return a.lineId < b.lineId;
    });

    QHash<int, QString> typeNames;
    {
        Result<QSqlQuery> names = Db::select(db, u"SELECT ftypeid, fNewBillName FROM tblMaxBillNo"_s);
        if (!names)
            return Result<Table>(names.problem());
        while (names->next())
            typeNames.insert(names->value(0).toInt(), names->value(1).toString());
    }
    RecordNames stocks(db, u"tblStock"_s);
    RecordNames projects(db, u"tblGC"_s);
    RecordNames units(db, u"tblMeasureUnit"_s);

    table.reserveRows(int(lines.size()) + 1, 12);
    QHash<QString, QString> shownDates; // a few hundred days for any number of lines
    double sumInQty = 0;
    double sumInAmount = 0;
    double sumOutQty = 0;
    double sumOutAmount = 0;
    for (const Sorted &sorted : order) {
        const Stock::Movement &line = *sorted.line;
        const Result<QString> stock = stocks.name(line.stockId);
        const Result<QString> project = projects.name(line.projectId);
        const Result<QString> unitName = units.name(line.unitId);
        if (!stock)
            return Result<Table>(stock.problem());
        if (!project)
            return Result<Table>(project.problem());
        if (!unitName)
            return Result<Table>(unitName.problem());
        const ItemRow &item = items[line.itemId];

        const int r = table.appendRow(RowKind::Data, DrillKeys{{}, {}, {}, line.billId});
        table.setText(r, Col::BillId, QString::number(line.billId));
        auto shown = shownDates.constFind(line.date);
        if (shown == shownDates.constEnd())
            shown = shownDates.insert(line.date, shownDate(line.date));
        table.setText(r, Col::Date, *shown);
        table.setText(r, Col::BillNo, line.billNo);
        const QString typeName = typeNames.value(line.type);
        table.setText(r, Col::BillType, typeName.isEmpty() ? u"调拨单"_s : typeName);
        table.setText(r, Col::Stock, *stock);
        table.setText(r, Col::Project, *project);
        table.setText(r, Col::ItemCode, item.number);
        table.setText(r, Col::ItemName, item.name);
        table.setText(r, Col::Model, item.model);
        table.setText(r, Col::Memo, line.memo);

        // The layer signs what leaves a warehouse negative; the list shows each line as the bill
        // stores it, on its side.
        const Stock::BillSide side = Stock::billType(line.type).side;
        if (side == Stock::BillSide::None)
            continue;
        const bool receive = side == Stock::BillSide::Receive;
        const int first = receive ? Col::InUnit : Col::OutUnit;
        const double storedQty = receive ? line.qty : -line.qty;
        const double storedAmount = receive ? line.amount : -line.amount;
        table.setText(r, first, unitName->isEmpty() ? item.unit : *unitName);
        table.setNumber(r, first + 1, storedQty);
        table.setNumber(r, first + 2, line.price);
        table.setNumber(r, first + 3, storedAmount);
        (receive ? sumInQty : sumOutQty) += storedQty;
        (receive ? sumInAmount : sumOutAmount) += storedAmount;
    }

    if (lines.empty())
        return table;
    const int total = table.appendRow(RowKind::Total);
    table.setText(total, Col::Date, u"合计"_s);
    const auto putSums = [&](int first, double qty, double amount) {
        if (!isZero(qty))
            table.setNumber(total, first + 1, qty);
        if (!isZero(amount))
            table.setNumber(total, first + 3, amount);
        if (!isZero(qty))
            table.setNumber(total, first + 2, Round(amount / qty, settings.priceDecimals));
    };
    putSums(Col::InUnit, sumInQty, sumInAmount);
    putSums(Col::OutUnit, sumOutQty, sumOutAmount);
    return table;
}

} // namespace

Result<Table> getDetail(const QSqlDatabase &db, const QDate &from, const QDate &to, const QString &key,
                        const DetailSettings &settings)
{
    const QString prefix = key.trimmed();
    if (prefix.isEmpty())
        return detailTable(settings);
    DetailSelection selection;
    selection.itemCodes = Query::startsWith(u"fnumber"_s, prefix);
    selection.from = from;
    selection.to = to;
    return fillDetail(db, selection, settings);
}

Result<Table> getItemDetail(const QSqlDatabase &db, const QDate &from, const QDate &to, const QString &code,
                            const DetailSettings &settings)
{
    const QString whole = code.trimmed();
    if (whole.isEmpty())
        return detailTable(settings);
    DetailSelection selection;
    selection.itemCodes = Query::CodeRange{whole, whole}.condition(u"fnumber"_s, Query::CodeRangeForm::WholeCode);
    selection.from = from;
    selection.to = to;
    return fillDetail(db, selection, settings);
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

Result<Table> listDetail(const QSqlDatabase &db, const DetailCriteria &criteria, const DetailSettings &settings)
{
    const QList<int> types = criteria.types();
    if (types.isEmpty())
        return detailTable(settings);
    DetailSelection selection;
    selection.itemCodes = criteria.items.condition(u"fnumber"_s, Query::CodeRangeForm::PrefixInclusive);
    selection.from = criteria.from;
    selection.to = criteria.to;
    selection.types = QSet<int>(types.cbegin(), types.cend());
    selection.checkedOnly = criteria.checkedOnly;
    selection.billIdBeforeNumber = true;
    if (!criteria.warehouses.isEmpty()) {
        Result<QSet<qint64>> stocks = detailIdsInRange(db, u"tblStock"_s, criteria.warehouses);
        if (!stocks)
            return Result<Table>(stocks.problem());
        selection.stocks = std::move(*stocks);
    }
    if (!criteria.projects.isEmpty()) {
        Result<QSet<qint64>> projects = detailIdsInRange(db, u"tblGC"_s, criteria.projects);
        if (!projects)
            return Result<Table>(projects.problem());
        selection.projects = std::move(*projects);
    }
    return fillDetail(db, selection, settings);
}

} // namespace Dovrak::Report
