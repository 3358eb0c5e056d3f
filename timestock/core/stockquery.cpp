#include "timestock/core/stockquery.h"

#include "timestock/core/heldquantity.h"

#include "common/db/numbers.h"
#include "common/db/query.h"

#include <QHash>
#include <QSqlQuery>

#include <deque>
#include <limits>
#include <memory>
#include <tuple>

namespace Dovrak::TimeStock {

QVariant StockGrid::cell(int row, int column) const
{
    if (row < 0 || row >= rowCount() || column < 0 || column >= columnCount())
        return QVariant();
    const auto number = [](double value) { return isZero(value) ? QVariant() : QVariant(value); };
    if (row == dataRowCount()) {
        if (column == 1)
            return QStringLiteral("合计");
        if (column == quantityColumn)
            return totalQty;
        if (column == amountColumn)
            return totalAmount;
        return QVariant();
    }
    const StockLine &line = lines[size_t(row)];
    const ItemCells &item = items[size_t(line.item)];
    const QVariant price = line.hasPrice ? number(line.price) : QVariant();
    const QVariant amount = line.hasAmount ? number(line.amount) : QVariant();
    if (member == Member::Find) {
        switch (column) {
        case RItemNumber:
            return item.number;
        case RItemName:
            return item.name;
        case RModel:
            return item.model;
        case RQty:
            return number(line.qty);
        case RUnit:
            return item.unit;
        case RPrice:
            return price;
        case RAmount:
            return amount;
        case RMinQty:
            return item.minQty;
        case RMaxQty:
            return item.maxQty;
        case RItemId:
            return line.itemId == 0 ? QVariant() : QVariant(line.itemId);
        default:
            return QVariant();
        }
    }
    switch (column) {
    case BStockHidden:
    case BStock:
        return stockNames[size_t(line.stock)];
    case BItemNumber:
        return item.number;
    case BItemName:
        return item.name;
    case BModel:
        return item.model;
    case BBatch:
        return line.batch < 0 ? QVariant() : batches[size_t(line.batch)];
    case BQty:
        return number(line.qty);
    case BUnit:
        return item.unit;
    case BPrice:
        return price;
    case BAmount:
        return amount;
    case BMinQty:
        return item.minQty;
    case BMaxQty:
        return item.maxQty;
    case BItemId:
        return member == Member::Direct && line.itemId != 0 ? QVariant(line.itemId) : QVariant();
    default:
        return QVariant();
    }
}

QString quantityFormat(int intZeroNumber)
{
    return intZeroNumber <= 0 ? QStringLiteral("#,###") : decimalsPattern(intZeroNumber);
}

QString priceFormat(int intPriceNumber)
{
    return intPriceNumber <= 0 ? QStringLiteral("#,###.##") : decimalsPattern(intPriceNumber);
}

QList<StockColumn> columnsOf(Member member, int intZeroNumber, int intPriceNumber)
{
    const QString quantity = quantityFormat(intZeroNumber);
    const QString price = priceFormat(intPriceNumber);
    const auto text = [](const QString &title, int width) { return StockColumn{title, width, ColumnAlign::Left, {}, false}; };
    const auto codes = [](const QString &title, int width) {
        return StockColumn{title, width, ColumnAlign::Left, {}, false, true};
    };
    const auto number = [](const QString &title, int width, const QString &format) {
        return StockColumn{title, width, ColumnAlign::Right, format, false};
    };
    const StockColumn hidden{QString(), 900, ColumnAlign::General, {}, true};
    const StockColumn itemId{QStringLiteral("fitemid"), 900, ColumnAlign::General, {}, true};
    if (member == Member::Find) {
        return {hidden,
                codes(QStringLiteral("货品代码"), 1500),
                text(QStringLiteral("货品名称"), 1500),
                text(QStringLiteral("规格型号"), 1140),
                number(QStringLiteral("数量"), 1260, quantity),
                text(QStringLiteral("计量单位"), 1320),
                number(QStringLiteral("单价"), 900, price),
                number(QStringLiteral("金额"), 900, AmountFormat),
                number(QStringLiteral("最低库存"), 1110, quantity),
                number(QStringLiteral("最高库存"), 1035, quantity),
                itemId};
    }
    StockColumn batch = codes(QStringLiteral("批次"), 1275);
    batch.hidden = member != Member::BrowserBatch;
    return {hidden,
            text(QStringLiteral("仓库"), 1830),
            codes(QStringLiteral("货品代码"), 1500),
            text(QStringLiteral("货品名称"), 1500),
            text(QStringLiteral("规格型号"), 1140),
            batch,
            number(QStringLiteral("数量"), 1260, quantity),
            text(QStringLiteral("计量单位"), 1320),
            number(QStringLiteral("单价"), 1290, price),
            number(QStringLiteral("金额"), 1380, AmountFormat),
            number(QStringLiteral("最低库存"), 1110, quantity),
            number(QStringLiteral("最高库存"), 1035, quantity),
            itemId};
}

namespace {

// The detail rows of each member, under the column names that conditions use.
QString detailSql(Member member)
{
    const QString joins = QStringLiteral(" FROM tblTimeStock AS a LEFT JOIN icitem AS b ON a.fitemid = b.fitemid"
                                         " LEFT JOIN tblStock AS e ON e.fitemid = a.fstockid");
    switch (member) {
    case Member::Browser:
        return QStringLiteral("SELECT a.famount AS famount1, a.fitemid AS fitemid, a.fstockid AS fstockid, a.fqty AS fqty,"
                              " b.fname AS fItemName, b.fnumber AS fItemNumber, IFNULL(b.funit, '') AS fUnit, a.fqty AS fqty1,"
                              " b.fmodel AS fmodel, e.fname AS fStockName, e.fnumber AS fStockNumber,"
                              " IFNULL(b.fMinQty, 0) AS fMinQty, IFNULL(b.fMaxQty, 0) AS fMaxQty")
            + joins;
    case Member::BrowserBatch:
        return QStringLiteral(
                   "SELECT a.famount AS famount1, a.fbatchno AS fbatchno, a.fitemid AS fitemid, a.fstockid AS fstockid,"
                   " b.fname AS fItemName, b.fnumber AS fItemNumber, IFNULL(b.funit, '') AS fUnit, a.fqty AS fqty1,"
                   " b.fmodel AS fmodel, e.fname AS fStockName, e.fnumber AS fStockNumber,"
                   " IFNULL(b.fMinQty, 0) AS fMinQty, IFNULL(b.fMaxQty, 0) AS fMaxQty")
            + joins;
    case Member::Find:
        // Summed per item; the warehouse columns are there so that the find dialog's warehouse fields
        // narrow the rows that are summed.
        return QStringLiteral("SELECT a.famount AS fAmount1, a.fitemid AS fitemid, a.fqty AS fqty1, b.fname AS fItemName,"
                              " b.fnumber AS fItemNumber, b.funit AS fUnit, b.fMinQty AS fMinQty, b.fMaxQty AS fMaxQty,"
                              " b.fmodel AS fmodel, a.fstockid AS fstockid, e.fname AS fStockName, e.fnumber AS fStockNumber")
            + joins;
    case Member::Direct:
        return QStringLiteral("SELECT a.famount AS famount1, a.fitemid AS fitemid, a.fstockid AS fstockid, a.fqty AS fqty1,"
                              " b.fname AS fItemName, b.fnumber AS fItemNumber, b.funit AS fUnit, b.fMinQty AS fMinQty,"
                              " b.fMaxQty AS fMaxQty, b.fmodel AS fmodel, e.fname AS fStockName, e.fnumber AS fStockNumber")
            + joins;
    }
    return QString();
}

// Result columns, by position.
enum Field { FItem, FStock, FStockName, FItemNumber, FItemName, FModel, FUnit, FMinQty, FMaxQty, FBatch, FQty, FAmount };

QString groupSql(Member member)
{
    const bool batch = member == Member::BrowserBatch;
    const bool byItem = member == Member::Find;
    QString sql = QStringLiteral(
                      "SELECT d.fitemid, %1, %2, d.fItemNumber, d.fItemName, d.fmodel, d.fUnit, d.fMinQty, d.fMaxQty, %3,"
                      " SUM(d.fqty1) AS sumqty, SUM(d.famount1) AS sumamount FROM (%4) AS d WHERE 1=1")
                      .arg(byItem ? QStringLiteral("0") : QStringLiteral("d.fstockid"),
                           byItem ? QStringLiteral("NULL") : QStringLiteral("d.fStockName"),
                           batch ? QStringLiteral("d.fbatchno") : QStringLiteral("NULL"), detailSql(member));
    return sql;
}

QString groupBy(Member member)
{
    switch (member) {
    case Member::Find:
        return QStringLiteral(" GROUP BY d.fitemid");
    case Member::BrowserBatch:
        return QStringLiteral(" GROUP BY d.fitemid, d.fstockid, d.fbatchno");
    default:
        return QStringLiteral(" GROUP BY d.fitemid, d.fstockid");
    }
}

QString orderBy(Member member, SortOrder sort)
{
    switch (member) {
    case Member::Find:
        return QStringLiteral(" ORDER BY d.fItemNumber, d.fitemid");
    case Member::Direct:
        return QStringLiteral(" ORDER BY d.fItemNumber, d.fStockName, d.fitemid, d.fstockid");
    case Member::BrowserBatch:
        return sort == SortOrder::ByWarehouse
            ? QStringLiteral(" ORDER BY d.fStockName, d.fItemNumber, d.fUnit, d.fbatchno, d.fstockid, d.fitemid")
            : QStringLiteral(" ORDER BY d.fItemNumber, d.fStockName, d.fUnit, d.fbatchno, d.fitemid, d.fstockid");
    case Member::Browser:
        break;
    }
    return sort == SortOrder::ByWarehouse
        ? QStringLiteral(" ORDER BY d.fStockName, d.fItemNumber, d.fUnit, d.fstockid, d.fitemid")
        : QStringLiteral(" ORDER BY d.fItemNumber, d.fStockName, d.fUnit, d.fitemid, d.fstockid");
}

} // namespace

bool readsAsZero(const QString &text)
{
    bool ok = false;
    const double value = text.trimmed().toDouble(&ok);
    return ok && isZero(value);
}

QString cellText(const QVariant &cell)
{
    if (cell.isNull() || !cell.isValid())
        return QString();
    if (cell.typeId() == QMetaType::Double)
        return QString::number(cleanZero(cell.toDouble()), 'g', 15);
    return cell.toString();
}

QStringList conditionColumns(Member member)
{
    switch (member) {
    case Member::Browser:
        return {QStringLiteral("famount1"),   QStringLiteral("fitemid"),      QStringLiteral("fstockid"),
                QStringLiteral("fqty"),       QStringLiteral("fItemName"),    QStringLiteral("fItemNumber"),
                QStringLiteral("fUnit"),      QStringLiteral("fqty1"),        QStringLiteral("fmodel"),
                QStringLiteral("fStockName"), QStringLiteral("fStockNumber"), QStringLiteral("fMinQty"),
                QStringLiteral("fMaxQty")};
    case Member::BrowserBatch:
        return {QStringLiteral("famount1"),   QStringLiteral("fbatchno"),     QStringLiteral("fitemid"),
                QStringLiteral("fstockid"),   QStringLiteral("fItemName"),    QStringLiteral("fItemNumber"),
                QStringLiteral("fUnit"),      QStringLiteral("fqty1"),        QStringLiteral("fmodel"),
                QStringLiteral("fStockName"), QStringLiteral("fStockNumber"), QStringLiteral("fMinQty"),
                QStringLiteral("fMaxQty")};
    case Member::Find:
        return {QStringLiteral("fAmount1"),  QStringLiteral("fitemid"),     QStringLiteral("fqty1"),
                QStringLiteral("fItemName"), QStringLiteral("fItemNumber"), QStringLiteral("fUnit"),
                QStringLiteral("fMinQty"),   QStringLiteral("fMaxQty"),     QStringLiteral("fmodel"),
                QStringLiteral("fstockid"),  QStringLiteral("fStockName"),  QStringLiteral("fStockNumber")};
    case Member::Direct:
        return {QStringLiteral("famount1"), QStringLiteral("fitemid"),    QStringLiteral("fstockid"),
                QStringLiteral("fqty1"),    QStringLiteral("fItemName"),  QStringLiteral("fItemNumber"),
                QStringLiteral("fUnit"),    QStringLiteral("fMinQty"),    QStringLiteral("fMaxQty"),
                QStringLiteral("fmodel"),   QStringLiteral("fStockName"), QStringLiteral("fStockNumber")};
    }
    return {};
}

QString stockStatement(Member member, SortOrder sort, const Query::Condition &condition)
{
    // Groups without quantity are left out here; those whose quantity is nothing by the zero rule are
    // left out as they are read (HeldQuantity).
    return groupSql(member) + condition.andClause() + groupBy(member) + QStringLiteral(" HAVING SUM(d.fqty1) <> 0")
        + orderBy(member, sort);
}

namespace {

// What the grid shows of an item and of a warehouse, with the rank of its code, unit and name in the
// database's order (equal texts share a rank; a missing value ranks first).
struct ItemInfo
{
    QVariant number;
    QVariant name;
    QVariant model;
    QVariant unit;
    QVariant minQty;
    QVariant maxQty;
    int numberRank = 0;
    int unitRank = 0;
};

struct StockInfo
{
    QVariant name;
    int nameRank = 0;
};

// A cell as the grid shows it: texts as texts, numbers as numbers, and — in the columns from the
// model (browser) or quantity (result window) on — zeros, and texts that read as zero, empty.
QVariant shownText(const QVariant &value, bool blankZero)
{
    if (value.isNull())
        return QVariant();
    QVariant text = value.typeId() == QMetaType::QString ? value : QVariant(value.toString());
    return blankZero && readsAsZero(text.toString()) ? QVariant() : text;
}

QVariant shownNumber(const QVariant &value)
{
    return value.isNull() || isZero(value.toDouble()) ? QVariant() : QVariant(value.toDouble());
}

ItemCells itemCells(const ItemInfo &item, Member member)
{
    const bool browser = member == Member::Browser || member == Member::BrowserBatch;
    // The browser shows a missing unit as empty text and missing stock levels as 0 (shown empty).
    const QVariant unit = browser && item.unit.isNull() ? QVariant(QString()) : item.unit;
    return ItemCells{shownText(item.number, false), shownText(item.name, false), shownText(item.model, member != Member::Find),
                     shownText(unit, true),         shownNumber(item.minQty),    shownNumber(item.maxQty)};
}

// One group of detail rows: its keys and sums, and where its item's and warehouse's data are.
struct Group
{
    qint64 itemId = 0;
    qint64 stockKey = 0; // the warehouse id, NoWarehouse when the rows have none
    double qty = 0;
    double amount = 0;
    bool hasQty = false;
    bool hasAmount = false;
    const ItemInfo *item = nullptr;
    const StockInfo *stock = nullptr;
    const QVariant *batch = nullptr;
};

constexpr qint64 NoWarehouse = std::numeric_limits<qint64>::min();

struct Groups
{
    std::vector<Group> list; // in the grid's order
    // The data the groups point at: read with each group (deques), or once per table (hashes, which
    // keep their values in place while they are not changed).
    std::deque<ItemInfo> items;
    std::deque<StockInfo> stocks;
    std::deque<QVariant> batches;
    QHash<qint64, ItemInfo> itemTable;
    QHash<qint64, StockInfo> stockTable;
};

// The groups through one statement that joins, narrows, sums and orders.
Result<Groups> groupsBySql(const QSqlDatabase &db, Member member, SortOrder sort, const Query::Condition &condition)
{
    Result<QSqlQuery> rows = Db::select(db, stockStatement(member, sort, condition), condition.values());
    if (!rows)
        return Result<Groups>::failure(rows.error());
    Groups groups;
    QSqlQuery &q = *rows;
    while (q.next()) {
        groups.items.push_back(ItemInfo{q.value(FItemNumber), q.value(FItemName), q.value(FModel), q.value(FUnit),
                                        q.value(FMinQty), q.value(FMaxQty)});
        groups.stocks.push_back(StockInfo{q.value(FStockName)});
        Group g;
        if (member == Member::BrowserBatch) {
            groups.batches.push_back(q.value(FBatch));
            g.batch = &groups.batches.back();
        }
        g.itemId = q.value(FItem).toLongLong();
        const QVariant stock = q.value(FStock);
        g.stockKey = stock.isNull() ? NoWarehouse : stock.toLongLong();
        g.qty = q.value(FQty).toDouble();
        g.hasQty = true;
        const QVariant amount = q.value(FAmount);
        g.amount = amount.toDouble();
        g.hasAmount = !amount.isNull();
        g.item = &groups.items.back();
        g.stock = &groups.stocks.back();
        groups.list.push_back(g);
    }
    return groups;
}

// The groups of the members without batches: the database narrows the detail rows; each row takes its
// item's and warehouse's data from one read of each table, the rows are put in the grid's order (the
// rows of a group fall together, as the order ends with the item and the warehouse) and each group's
// rows are added up. This keeps the large grouping and ordering out of the statement, which makes a
// listing of all stock quick.
Result<Groups> groupsInMemory(const QSqlDatabase &db, Member member, SortOrder sort, const Query::Condition &condition)
{
    const bool byItem = member == Member::Find;
    Groups groups;
    QHash<qint64, ItemInfo> &items = groups.itemTable;
    Result<QSqlQuery> itemRows = Db::select(
        db,
        QStringLiteral("SELECT fitemid, fnumber, fname, fmodel, funit, fMinQty, fMaxQty,"
                       " CASE WHEN fnumber IS NULL THEN 0 ELSE DENSE_RANK() OVER (ORDER BY fnumber) END,"
                       " CASE WHEN IFNULL(funit, '') = '' THEN 0 ELSE DENSE_RANK() OVER (ORDER BY funit) END"
                       " FROM icitem"));
    if (!itemRows)
        return Result<Groups>::failure(itemRows.error());
    while (itemRows->next()) {
        items.insert(itemRows->value(0).toLongLong(),
                     ItemInfo{itemRows->value(1), itemRows->value(2), itemRows->value(3), itemRows->value(4), itemRows->value(5),
                              itemRows->value(6), itemRows->value(7).toInt(), itemRows->value(8).toInt()});
    }
    QHash<qint64, StockInfo> &stocks = groups.stockTable;
    if (!byItem) {
        Result<QSqlQuery> stockRows = Db::select(
            db,
            QStringLiteral("SELECT fitemid, fname,"
                           " CASE WHEN fname IS NULL THEN 0 ELSE DENSE_RANK() OVER (ORDER BY fname) END FROM tblStock"));
        if (!stockRows)
            return Result<Groups>::failure(stockRows.error());
        while (stockRows->next())
            stocks.insert(stockRows->value(0).toLongLong(), StockInfo{stockRows->value(1), stockRows->value(2).toInt()});
    }
    groups.items.push_back(ItemInfo{});
    groups.stocks.push_back(StockInfo{});
    const ItemInfo *noItem = &groups.items.back();
    const StockInfo *noStock = &groups.stocks.back();

    Result<QSqlQuery> rows = Db::select(
        db,
        QStringLiteral("SELECT d.fitemid, d.fstockid, d.fqty1, d.famount1 FROM (%1) AS d WHERE 1=1").arg(detailSql(member))
            + condition.andClause(),
        condition.values());
    if (!rows)
        return Result<Groups>::failure(rows.error());
    std::vector<Group> detail;
    // At most one row per stock row: room for them at once rather than by doubling.
    if (const Result<QVariant> count = Db::scalar(db, QStringLiteral("SELECT count(*) FROM tblTimeStock")); count)
        detail.reserve(size_t(qMax<qint64>(0, count->toLongLong())));
    const ItemInfo *lastItem = noItem;
    qint64 lastItemId = std::numeric_limits<qint64>::min();
    QSqlQuery &q = *rows;
    while (q.next()) {
        Group g;
        g.itemId = q.value(0).toLongLong();
        // Rows come mostly item by item: the last item's data serves again without a look-up.
        if (g.itemId != lastItemId) {
            const auto itemAt = items.constFind(g.itemId);
            lastItem = itemAt == items.cend() ? noItem : &*itemAt;
            lastItemId = g.itemId;
        }
        g.item = lastItem;
        const QVariant stock = byItem ? QVariant() : q.value(1);
        g.stockKey = stock.isNull() ? NoWarehouse : stock.toLongLong();
        const auto stockAt = g.stockKey == NoWarehouse ? stocks.cend() : stocks.constFind(g.stockKey);
        g.stock = stockAt == stocks.cend() ? noStock : &*stockAt;
        const QVariant qty = q.value(2);
        g.hasQty = !qty.isNull();
        g.qty = qty.toDouble();
        const QVariant amount = q.value(3);
        g.hasAmount = !amount.isNull();
        g.amount = amount.toDouble();
        detail.push_back(g);
    }

    const auto order = [&](const Group &a, const Group &b) {
        const int an = a.item->numberRank, bn = b.item->numberRank;
        if (byItem)
            return std::tie(an, a.itemId) < std::tie(bn, b.itemId);
        const int as = a.stock->nameRank, bs = b.stock->nameRank;
        if (member == Member::Direct)
            return std::tie(an, as, a.itemId, a.stockKey) < std::tie(bn, bs, b.itemId, b.stockKey);
        const int au = a.item->unitRank, bu = b.item->unitRank;
        if (sort == SortOrder::ByWarehouse)
            return std::tie(as, an, au, a.stockKey, a.itemId) < std::tie(bs, bn, bu, b.stockKey, b.itemId);
        return std::tie(an, as, au, a.itemId, a.stockKey) < std::tie(bn, bs, bu, b.itemId, b.stockKey);
    };
    // Stable, so that a group's rows are added up in the order the database gave them.
    std::stable_sort(detail.begin(), detail.end(), order);

    // Each group's rows added up, in place; groups without quantity are not shown (those whose quantity
    // is nothing by the zero rule are left out with the others').
    size_t kept = 0;
    for (size_t first = 0; first < detail.size();) {
        Group sum = detail[first];
        size_t next = first + 1;
        for (; next < detail.size() && detail[next].itemId == sum.itemId && detail[next].stockKey == sum.stockKey; ++next) {
            const Group &row = detail[next];
            if (row.hasQty) {
                sum.qty = sum.hasQty ? sum.qty + row.qty : row.qty;
                sum.hasQty = true;
            }
            if (row.hasAmount) {
                sum.amount = sum.hasAmount ? sum.amount + row.amount : row.amount;
                sum.hasAmount = true;
            }
        }
        if (sum.hasQty)
            detail[kept++] = sum;
        first = next;
    }
    detail.resize(kept);
    groups.list = std::move(detail);
    return groups;
}

// The warehouses of the detail rows of item `itemId` that the condition leaves (a null value for rows
// without one).
Result<QVariantList> groupWarehouses(const QSqlDatabase &db, Member member, const Query::Condition &condition, qint64 itemId)
{
    QVariantList values = condition.values();
    values.append(itemId);
    Result<QSqlQuery> rows = Db::select(
        db,
        QStringLiteral("SELECT DISTINCT d.fstockid FROM (%1) AS d WHERE 1=1").arg(detailSql(member)) + condition.andClause()
            + QStringLiteral(" AND d.fitemid = ?"),
        values);
    if (!rows)
        return Result<QVariantList>(rows.problem());
    QVariantList warehouses;
    while (rows->next())
        warehouses.append(rows->value(0));
    return warehouses;
}

} // namespace

Result<StockGrid> runStockQuery(const QSqlDatabase &db, const StockQuery &query)
{
    const Member member = query.member;
    const QStringList known = conditionColumns(member);
    for (const QString &column : query.condition.columns()) {
        if (!known.contains(column, Qt::CaseInsensitive))
            return Result<StockGrid>::failure(MsgUnknownConditionColumn + column);
    }
    Query::Condition condition = query.condition;
    const bool browser = member == Member::Browser || member == Member::BrowserBatch;
    if (browser && query.categoryId != 0) {
        // Items whose code begins with the category's code.
        const Result<QVariant> number = Db::scalar(db, QStringLiteral("SELECT fnumber FROM tblItem WHERE fitemid = ?"),
                                                   {query.categoryId});
        if (!number)
            return Result<StockGrid>::failure(number.error());
        if (number->isValid())
            condition &= Query::startsWith(QStringLiteral("fItemNumber"), number->toString());
    }

    // Listings of item and warehouse (one row per stock row, mostly) are grouped in memory; the
    // groupings that fold many stock rows into one are left to the database.
    const bool inMemory = member == Member::Browser || member == Member::Direct;
    const Result<Groups> groups = inMemory ? groupsInMemory(db, member, query.sort, condition)
                                           : groupsBySql(db, member, query.sort, condition);
    if (!groups)
        return Result<StockGrid>::failure(groups.error());
    HeldQuantity held(db);
    if (const Status read = held.read(query.intZeroNumber); !read)
        return Result<StockGrid>(read.problem());
    // The warehouses whose stock a group adds up: its own, or for the find member those of its item that
    // the condition leaves.
    const auto warehousesOf = [&](const Group &g) -> Result<QVariantList> {
        if (member != Member::Find)
            return QVariantList{g.stockKey == NoWarehouse ? QVariant() : QVariant(g.stockKey)};
        return groupWarehouses(db, member, condition, g.itemId);
    };

    StockGrid grid;
    grid.member = member;
    grid.columns = columnsOf(member, query.intZeroNumber, query.intPriceNumber);
    grid.tintedDataRows = member == Member::Find || member == Member::Direct;
    const bool find = member == Member::Find;
    grid.quantityColumn = find ? int(RQty) : int(BQty);
    grid.amountColumn = find ? int(RAmount) : int(BAmount);

    // The cells of each item and warehouse once (the tables' rows, or those of each row of the batch
    // member), by the address of what the groups point at.
    QHash<const ItemInfo *, int> itemIndex;
    QHash<const StockInfo *, int> stockIndex;
    QHash<const QVariant *, int> batchIndex;
    grid.lines.reserve(groups->list.size());
    for (const Group &g : groups->list) {
        const Result<bool> holds = held.holds(g.qty, g.itemId, [&] { return warehousesOf(g); });
        if (!holds)
            return Result<StockGrid>(holds.problem());
        if (!*holds)
            continue;
        StockLine line;
        line.itemId = g.itemId;
        line.stockId = g.stockKey == NoWarehouse ? 0 : g.stockKey;
        line.qty = g.qty;
        line.amount = g.amount;
        line.hasAmount = g.hasAmount;
        // The unit price is amount ÷ quantity (a quantity held), rounded in the find member only; no
        // amount, no price.
        line.hasPrice = g.hasAmount;
        if (g.hasAmount)
            line.price = find ? Round(g.amount / g.qty, query.intPriceNumber) : g.amount / g.qty;
        auto item = itemIndex.constFind(g.item);
        if (item == itemIndex.cend()) {
            item = itemIndex.insert(g.item, int(grid.items.size()));
            grid.items.push_back(itemCells(*g.item, member));
        }
        line.item = *item;
        auto stock = stockIndex.constFind(g.stock);
        if (stock == stockIndex.cend()) {
            stock = stockIndex.insert(g.stock, int(grid.stockNames.size()));
            grid.stockNames.push_back(shownText(g.stock->name, false));
        }
        line.stock = *stock;
        if (g.batch) {
            auto batch = batchIndex.constFind(g.batch);
            if (batch == batchIndex.cend()) {
                batch = batchIndex.insert(g.batch, int(grid.batches.size()));
                grid.batches.push_back(shownText(*g.batch, true));
            }
            line.batch = *batch;
        }
        grid.lines.push_back(line);
    }

    // The total row adds up the quantity and amount cells of the rows shown, empty cells as 0.
    for (int row = 0; row < grid.dataRowCount(); ++row) {
        grid.totalQty += grid.cell(row, grid.quantityColumn).toDouble();
        grid.totalAmount += grid.cell(row, grid.amountColumn).toDouble();
    }
    return grid;
}

Result<QList<Category>> readCategories(const QSqlDatabase &db)
{
    Result<QSqlQuery> rows = Db::select(
        db,
        QStringLiteral("SELECT fitemid, fname, fparentid, fnumber FROM tblItem WHERE fisdetail = 0 AND fitemclassid = 3 "
                       "ORDER BY fdepth, fnumber, fitemid"));
    if (!rows)
        return Result<QList<Category>>::failure(rows.error());
    QList<Category> categories;
    while (rows->next())
        categories.append(Category{rows->value(0).toLongLong(), rows->value(2).toLongLong(), rows->value(1).toString(),
                                   rows->value(3).toString()});
    return categories;
}

} // namespace Dovrak::TimeStock
