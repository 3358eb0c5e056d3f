/*
 * Runs the current stock query for one of four members and shapes the result into a grid whose
 * cells are ready to show. runStockQuery checks the condition's columns, adds a category filter
 * for the browser members, and has stockStatement wrap the member's detail rows in a grouping
 * SELECT. Each result row then becomes a list of cells, zeros are emptied, and a total row closes
 * the grid. The pieces agree by position: the SELECT with the Field enum, and the cells with the
 * columns from columnsOf, so a change to one order must be made in its partner too.
 */
#include "stock/core/stockquery.h"

#include "common/db/numbers.h"
#include "common/db/query.h"

#include <QSqlQuery>

namespace Dovrak::TimeStock {

// The total row that runStockQuery appends has another kind and is not counted.
int StockGrid::dataRowCount() const
{
    int count = 0;
    for (const StockRow &row : rows)
        count += row.kind == StockRowKind::Data ? 1 : 0;
    return count;
}

// With 0 or fewer decimals the pattern shows whole numbers, so a quantity of 2.5 loses its
// fraction on display while the cell keeps it.
QString quantityFormat(int intZeroNumber)
{
    return intZeroNumber <= 0 ? QStringLiteral("#,###") : decimalsPattern(intZeroNumber);
}

// Unlike quantityFormat, a setting of 0 does not mean whole numbers here: up to two decimals are
// still shown.
QString priceFormat(int intPriceNumber)
{
    return intPriceNumber <= 0 ? QStringLiteral("#,###.##") : decimalsPattern(intPriceNumber);
}

// Find gives 11 columns, without warehouse and batch; the other members share one layout of 13.
// runStockQuery fills its cells in exactly this order, hidden columns included, and sizes the
// total row by this list.
QList<StockColumn> columnsOf(Member member, int intZeroNumber, int intPriceNumber)
{
    const QString quantity = quantityFormat(intZeroNumber);
    const QString price = priceFormat(intPriceNumber);
    const auto text = [](const QString &title, int width) { return StockColumn{title, width, ColumnAlign::Left, {}, false}; };
    const auto number = [](const QString &title, int width, const QString &format) {
        return StockColumn{title, width, ColumnAlign::Right, format, false};
    };
    const StockColumn hidden{QString(), 900, ColumnAlign::General, {}, true};
    const StockColumn itemId{QStringLiteral("fitemid"), 900, ColumnAlign::General, {}, true};
    if (member == Member::Find) {
        return {hidden,
                text(QStringLiteral("货品代码"), 1500),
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
    StockColumn batch = text(QStringLiteral("批次"), 1275);
    // The batch column is hidden rather than left out, so the columns after it keep the same
    // positions in the three warehouse layouts.
    batch.hidden = member != Member::BrowserBatch;
    return {hidden,
            text(QStringLiteral("仓库"), 1830),
            text(QStringLiteral("货品代码"), 1500),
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
    // Left joins keep stock rows whose item or warehouse record is not found. Their names come
    // back as NULL and end up as empty cells, while their quantities still count.
    const QString joins = QStringLiteral(
        " FROM tblTimeStock AS a LEFT JOIN icitem AS b ON a.fitemid = b.fitemid"
        " LEFT JOIN tblStock AS e ON e.fitemid = a.fstockid");
    switch (member) {
    case Member::Browser:
        return QStringLiteral(
                   "SELECT a.famount AS famount1, a.fitemid AS fitemid, a.fstockid AS fstockid, a.fqty AS fqty,"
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
        return QStringLiteral(
                   "SELECT a.famount AS fAmount1, a.fitemid AS fitemid, a.fqty AS fqty1, b.fname AS fItemName,"
                   " b.fnumber AS fItemNumber, b.funit AS fUnit, b.fMinQty AS fMinQty, b.fMaxQty AS fMaxQty,"
                   " b.fmodel AS fmodel, a.fstockid AS fstockid, e.fname AS fStockName, e.fnumber AS fStockNumber")
               + joins;
    case Member::Direct:
        return QStringLiteral(
                   "SELECT a.famount AS famount1, a.fitemid AS fitemid, a.fstockid AS fstockid, a.fqty AS fqty1,"
                   " b.fname AS fItemName, b.fnumber AS fItemNumber, b.funit AS fUnit, b.fMinQty AS fMinQty,"
                   " b.fMaxQty AS fMaxQty, b.fmodel AS fmodel, e.fname AS fStockName, e.fnumber AS fStockNumber")
               + joins;
    }
    return QString();
}

// Result columns, by position.
enum Field { FItem, FStock, FStockName, FItemNumber, FItemName, FModel, FUnit, FMinQty, FMaxQty, FBatch, FQty, FAmount };

// The condition text is appended straight after this SELECT, and WHERE 1=1 lets it start with AND.
// It therefore filters detail rows before they are summed: with fqty1 > 5, two rows of 3 and 4 for
// one item both drop out, although their sum is 7.
QString groupSql(Member member)
{
    const bool batch = member == Member::BrowserBatch;
    const bool byItem = member == Member::Find;
    // Positions that a member does not use are filled with 0 or NULL instead of being omitted, so
    // that the Field positions hold for the four members.
    QString sql = QStringLiteral(
        "SELECT d.fitemid, %1, %2, d.fItemNumber, d.fItemName, d.fmodel, d.fUnit, d.fMinQty, d.fMaxQty, %3,"
        " SUM(d.fqty1) AS sumqty, SUM(d.famount1) AS sumamount FROM (%4) AS d WHERE 1=1")
                      .arg(byItem ? QStringLiteral("0") : QStringLiteral("d.fstockid"),
                           byItem ? QStringLiteral("NULL") : QStringLiteral("d.fStockName"),
                           batch ? QStringLiteral("d.fbatchno") : QStringLiteral("NULL"), detailSql(member));
    return sql;
}

// The grouping sets what one grid row stands for. An item with 5 in one warehouse and 7 in another
// is a single row of 12 under Find and two rows under the other members; BrowserBatch splits these
// further by batch.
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

// Find and Direct have a fixed order and ignore the sort argument. The ids at the end settle ties,
// so that rows with equal codes and names do not change places between runs.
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

// A NULL stays a null cell; other values become strings, which is what sends them to the text
// branch of blankZeros.
QVariant textCell(const QVariant &value)
{
    return value.isNull() ? QVariant() : QVariant(value.toString());
}

// Converting to double gives the cell the type that cellText formats as a number, whatever numeric
// type the driver delivered.
QVariant numberCell(const QVariant &value)
{
    return value.isNull() ? QVariant() : QVariant(value.toDouble());
}

// Shows zeros as empty cells, in the columns from `first` on (texts that read as zero too).
void blankZeros(QVariantList &cells, int first)
{
    // The cells are emptied in place and keep their positions. A text such as "0.00" is emptied as
    // well, while one that is not a number, such as "0A", stays.
    for (qsizetype column = first; column < cells.size(); ++column) {
        QVariant &cell = cells[column];
        if (cell.isNull())
            continue;
        if (cell.typeId() == QMetaType::QString) {
            if (readsAsZero(cell.toString()))
                cell = QVariant();
        } else if (isZero(cell.toDouble())) {
            cell = QVariant();
        }
    }
}

} // namespace

// Text that does not parse as a number, the empty text included, does not count as zero.
bool readsAsZero(const QString &text)
{
    bool ok = false;
    const double value = text.trimmed().toDouble(&ok);
    return ok && isZero(value);
}

// Fifteen significant digits hide the rounding noise of sums: 0.1 + 0.2 is written as 0.3, not
// 0.30000000000000004. From 1e15 upwards this format switches to an exponent.
QString cellText(const QVariant &cell)
{
    if (cell.isNull() || !cell.isValid())
        return QString();
    if (cell.typeId() == QMetaType::Double)
        return QString::number(cleanZero(cell.toDouble()), 'g', 15);
    return cell.toString();
}

// These names must match the column aliases in detailSql for the same member. A name listed here
// alone would make the database reject the statement, and an alias missing here cannot be used in
// a condition. The lists differ: fqty is known to Browser alone, and fbatchno to BrowserBatch
// alone.
QStringList conditionColumns(Member member)
{
    switch (member) {
    case Member::Browser:
        return {QStringLiteral("famount1"), QStringLiteral("fitemid"), QStringLiteral("fstockid"), QStringLiteral("fqty"),
                QStringLiteral("fItemName"), QStringLiteral("fItemNumber"), QStringLiteral("fUnit"), QStringLiteral("fqty1"),
                QStringLiteral("fmodel"), QStringLiteral("fStockName"), QStringLiteral("fStockNumber"),
                QStringLiteral("fMinQty"), QStringLiteral("fMaxQty")};
    case Member::BrowserBatch:
        return {QStringLiteral("famount1"), QStringLiteral("fbatchno"), QStringLiteral("fitemid"), QStringLiteral("fstockid"),
                QStringLiteral("fItemName"), QStringLiteral("fItemNumber"), QStringLiteral("fUnit"), QStringLiteral("fqty1"),
                QStringLiteral("fmodel"), QStringLiteral("fStockName"), QStringLiteral("fStockNumber"),
                QStringLiteral("fMinQty"), QStringLiteral("fMaxQty")};
    case Member::Find:
        return {QStringLiteral("fAmount1"), QStringLiteral("fitemid"), QStringLiteral("fqty1"), QStringLiteral("fItemName"),
                QStringLiteral("fItemNumber"), QStringLiteral("fUnit"), QStringLiteral("fMinQty"), QStringLiteral("fMaxQty"),
                QStringLiteral("fmodel"), QStringLiteral("fstockid"), QStringLiteral("fStockName"),
                QStringLiteral("fStockNumber")};
    case Member::Direct:
        return {QStringLiteral("famount1"), QStringLiteral("fitemid"), QStringLiteral("fstockid"), QStringLiteral("fqty1"),
                QStringLiteral("fItemName"), QStringLiteral("fItemNumber"), QStringLiteral("fUnit"), QStringLiteral("fMinQty"),
                QStringLiteral("fMaxQty"), QStringLiteral("fmodel"), QStringLiteral("fStockName"),
                QStringLiteral("fStockNumber")};
    }
    return {};
}

// The condition has to stand between the WHERE of groupSql and the GROUP BY. The test on the sum
// comes after grouping, so +5 and -5 in one group cancel out and the row disappears, even if their
// amounts do not cancel.
QString stockStatement(Member member, SortOrder sort, const StockCondition &condition)
{
    // Groups whose quantity is zero within the tolerance of the system are left out.
    return groupSql(member) + condition.sql + groupBy(member) + QStringLiteral(" HAVING ABS(SUM(d.fqty1)) >= 1e-9")
           + orderBy(member, sort);
}

// Returns a failure for an unknown condition column or a failed database call. A query that finds
// nothing is a success: the grid then has its columns but no rows.
Result<StockGrid> runStockQuery(const QSqlDatabase &db, const StockQuery &query)
{
    const Member member = query.member;
    const QStringList known = conditionColumns(member);
    // Column names go into the statement as text, so they are compared with the member's list
    // before the database is asked. A condition on fbatchno passes for BrowserBatch and is refused
    // for Find.
    for (const QString &column : query.condition.columns) {
        if (!known.contains(column, Qt::CaseInsensitive))
            return Result<StockGrid>::failure(MsgUnknownConditionColumn + column);
    }
    // The query is const, so the category filter is added to a copy.
    StockCondition condition = query.condition;
    const bool browser = member == Member::Browser || member == Member::BrowserBatch;
    // A category id of 0 means no category; Find and Direct ignore the id altogether.
    if (browser && query.categoryId != 0) {
        // Items whose code begins with the category's code.
        const Result<QVariant> number =
            Db::scalar(db, QStringLiteral("SELECT fnumber FROM tblItem WHERE fitemid = ?"), {query.categoryId});
        if (!number)
            return Result<StockGrid>::failure(number.error());
        // When the lookup yields no valid value, the filter is left out and the query runs over
        // all categories. Otherwise it follows the condition's own text and values, since the
        // placeholders are bound by position.
        if (number->isValid())
            condition += prefixFilter(QStringLiteral("fItemNumber"), number->toString());
    }

    Result<QSqlQuery> rows = Db::select(db, stockStatement(member, query.sort, condition), condition.values);
    if (!rows)
        return Result<StockGrid>::failure(rows.error());

    StockGrid grid;
    grid.member = member;
    grid.columns = columnsOf(member, query.intZeroNumber, query.intPriceNumber);
    grid.tintedDataRows = member == Member::Find || member == Member::Direct;
    const bool find = member == Member::Find;
    // Find lacks the warehouse and batch columns, so quantity and amount sit elsewhere than in the
    // other layouts. The total row uses these stored positions and needs no case of its own.
    grid.quantityColumn = find ? int(RQty) : int(BQty);
    grid.amountColumn = find ? int(RAmount) : int(BAmount);
    const int blankFrom = find ? int(RQty) : int(BModel);

    QSqlQuery &q = *rows;
    while (q.next()) {
        const double qty = q.value(FQty).toDouble();
        const double amount = q.value(FAmount).toDouble();
        // The price is the average over the group, not a stored value: 2 pieces for 10 and 3
        // pieces for 20 give 30 / 5 = 6. The guard keeps a zero quantity from being used as
        // divisor.
        double price = isZero(qty) ? 0.0 : amount / qty;
        StockRow row;
        row.itemId = q.value(FItem).toLongLong();
        // For Find this is the constant 0 from groupSql, as its rows span warehouses.
        row.stockId = q.value(FStock).toLongLong();
        if (find) {
            // Find rounds the price itself; the other members keep the full quotient and leave the
            // decimals to the column format. For 10 / 3 with two decimals the cell holds 3.33 here
            // and 3.333... there. The amount stays the summed one, so price times quantity may
            // differ from it slightly.
            price = Round(price, query.intPriceNumber);
            row.cells = {QVariant(), textCell(q.value(FItemNumber)), textCell(q.value(FItemName)),
                         textCell(q.value(FModel)), qty, textCell(q.value(FUnit)), price,
                         numberCell(q.value(FAmount)), numberCell(q.value(FMinQty)), numberCell(q.value(FMaxQty)),
                         QVariant(row.itemId)};
        } else {
            const QVariant stockName = textCell(q.value(FStockName));
            // The warehouse name goes into the hidden first column as well as the visible one. The
            // hidden last cell carries the item id for Direct alone; for the browser members it
            // stays null, and the id has to be taken from row.itemId.
            row.cells = {stockName, stockName, textCell(q.value(FItemNumber)), textCell(q.value(FItemName)),
                         textCell(q.value(FModel)),
                         member == Member::BrowserBatch ? textCell(q.value(FBatch)) : QVariant(QString()),
                         qty, textCell(q.value(FUnit)), price, numberCell(q.value(FAmount)),
                         numberCell(q.value(FMinQty)), numberCell(q.value(FMaxQty)),
                         member == Member::Direct ? QVariant(row.itemId) : QVariant()};
        }
        blankZeros(row.cells, blankFrom);
        grid.rows.push_back(std::move(row));
    }
    // An empty result gets no total row, so a last row of kind Total implies at least one data
    // row.
    if (grid.rows.empty())
        return grid;

    // The total row adds up the quantity and amount cells of the rows shown, empty cells as 0.
    StockRow total;
    total.kind = StockRowKind::Total;
    // Starts with one null cell per column, so the label and the sums can be set by index and the
    // rest, the price among them, stays empty.
    total.cells = QVariantList(grid.columns.size());
    // Position 1 is the first visible column in both layouts: the item code for Find, the
    // warehouse for the others.
    total.cells[1] = QStringLiteral("合计");
    double qtySum = 0;
    double amountSum = 0;
    // The total row joins the grid after this loop, so it is not added to itself.
    for (const StockRow &row : grid.rows) {
        qtySum += row.cells.at(grid.quantityColumn).toDouble();
        amountSum += row.cells.at(grid.amountColumn).toDouble();
    }
    // The sums are not passed through blankZeros, so a total of 0 remains a number where a data
    // row would show an empty cell.
    total.cells[grid.quantityColumn] = qtySum;
    total.cells[grid.amountColumn] = amountSum;
    grid.rows.push_back(std::move(total));
    return grid;
}

// Reads the entries that are not detail items. Sorting by fdepth first puts lower depths ahead of
// higher ones, and within a depth the code decides.
Result<QList<Category>> readCategories(const QSqlDatabase &db)
{
    Result<QSqlQuery> rows = Db::select(db,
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
