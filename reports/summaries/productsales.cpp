#include "reports/summaries/productsales.h"

#include "reports/summaries/summaryrows.h"

#include "common/db/query.h"
#include "common/report/coderanks.h"
#include "common/report/columnformats.h"
#include "common/report/itemrecords.h"
#include "common/stock/billmovements.h"
#include "common/stock/billtypes.h"

#include <QHash>
#include <QSqlQuery>

#include <algorithm>
#include <tuple>
#include <vector>

namespace Dovrak::Summaries {

namespace {

enum SalesColumn {
    SalesKey = 0,
    SalesCustomer = 4,
    SalesQuantity = 5,
    SalesCostPrice = 6,
    SalesCost = 7,
    SalesPrice = 8,
    SalesAmount = 9,
    SalesProfit = 10
};

QList<Report::Column> salesColumns(SalesGrouping grouping, const SummarySettings &settings)
{
    const auto text = [](const QString &title) { return Report::textColumn({title}); };
    const auto number = [](const QString &title, const QString &format) { return Report::numberColumn({title}, format); };
    const QString amountFormat = QStringLiteral("#,###0.00");
    QList<Report::Column> columns{text(QStringLiteral("flevel")), text(QStringLiteral("产品代码")),
                                  text(QStringLiteral("产品名称")), text(QStringLiteral("规格型号")),
                                  text(QStringLiteral("客户"))};
    columns[SalesCustomer].hidden = grouping == SalesGrouping::ByProduct;
    columns << number(QStringLiteral("数量"), Report::quantityFormat(settings.quantityDecimals))
            << number(QStringLiteral("单价"), Report::priceFormat(settings.priceDecimals))
            << number(QStringLiteral("金额"), amountFormat) << number(QStringLiteral("销售单价"), amountFormat)
            << number(QStringLiteral("销售金额"), amountFormat) << number(QStringLiteral("毛利润"), amountFormat);
    return columns;
}

// A product or a customer as the rows show it, and its rank by code among its kind (coderanks.h).
struct SalesRecord
{
    QString code;
    QString name;
    QString model; // products only
    quint32 rank = 0;
};

// The products or the customers by id, ranked by code; a line whose record is gone (or has none)
// stands under none, with empty texts, ranked as an empty code.
struct SalesRecords
{
    QHash<qint64, SalesRecord> byId;
    SalesRecord none;

    void rank() { none.rank = Report::rankAllByCode(byId); }
    // The id a line's record is summed under: its own, or 0 for none.
    qint64 key(qint64 id) const { return id != 0 && byId.contains(id) ? id : 0; }
    const SalesRecord &record(qint64 key) const
    {
        const auto found = byId.constFind(key);
        return found != byId.cend() ? *found : none;
    }
};

// What a row is summed by: the product's id and the customer's (0 by product), each 0 for a line whose
// record is gone (SalesRecords::key), so that such lines stand together under empty texts.
struct SalesGroup
{
    qint64 customer = 0;
    qint64 product = 0;
    friend bool operator==(const SalesGroup &, const SalesGroup &) = default;
};

size_t qHash(const SalesGroup &key, size_t seed = 0)
{
    return qHashMulti(seed, key.customer, key.product);
}

struct SalesSums
{
    double qty = 0;
    double cost = 0;
    double sales = 0;
};

// Every product, and every customer when the rows are by customer, each ranked by code.
Status readSalesRecords(const QSqlDatabase &db, bool byCustomer, SalesRecords &products, SalesRecords &customers)
{
    const Status read = Report::forEachItemRecord(db, [&](const Report::ItemRecord &item) {
        products.byId.insert(item.id, {item.code, item.name, item.model});
    });
    if (!read)
        return read;
    if (byCustomer) {
        Result<QSqlQuery> rows = Db::select(db, QStringLiteral("SELECT fitemid, fnumber, fname FROM tblOrganization"));
        if (!rows)
            return rows.status();
        while (rows->next())
            customers.byId.insert(rows->value(0).toLongLong(), {rows->value(1).toString(), rows->value(2).toString(), {}});
    }
    products.rank();
    customers.rank();
    return {};
}

// The sales-out lines (bill type 4) of the query, their stored quantity, cost and sales amount summed
// by customer and product as they stream by; the code ranges judge the product's and the bill
// customer's whole codes, a line without such a record having the empty code.
Status sumSalesLines(const QSqlDatabase &db, const Reports::SummaryQuery &query, const SalesRecords &products,
                     const SalesRecords *customers, QHash<SalesGroup, SalesSums> &sums)
{
    Result<CodeFilter> productCodes = codeFilter(db, QStringLiteral("icitem"), query.range(0));
    Result<CodeFilter> customerCodes = productCodes ? codeFilter(db, QStringLiteral("tblOrganization"), query.range(1))
                                                    : Result<CodeFilter>(productCodes.problem());
    if (!customerCodes)
        return customerCodes.problem();
    Stock::MovementQuery lines;
    lines.from = query.dates.from;
    lines.to = query.dates.to;
    lines.checkedOnly = query.checkedOnly();
    // The sales amount is a line's own field; the bills of the type move no stock but stand on their side.
    lines.withDetail = true;
    lines.sidedTypes = true;
    lines.bills = Query::Condition(QStringLiteral("a.ftrantype = ?"), {Stock::BillTypeId::SalesIssue}, {},
                                   Query::Condition::Form::Term);
    return Stock::forEachMovement(db, lines, [&](const Stock::Movement &line) {
        if (!productCodes->passes(line.itemId) || !customerCodes->passes(line.customerId))
            return true;
        SalesSums &sum = sums[{customers ? customers->key(line.customerId) : 0, products.key(line.itemId)}];
        // The movement takes the line's quantity and cost out of the warehouse: negated, as stored.
        sum.qty -= line.qty;
        sum.cost -= line.amount;
        sum.sales += line.amountTax;
        return true;
    });
}

// A row of the summary: its records and sums.
struct SalesRow
{
    const SalesRecord *product = nullptr;
    const SalesRecord *customer = nullptr;
    SalesGroup group;
    SalesSums sums;
};

// The rows in the order listed: by product code, then customer code (ties by id).
std::vector<SalesRow> salesRows(const QHash<SalesGroup, SalesSums> &sums, const SalesRecords &products,
                                const SalesRecords &customers)
{
    std::vector<SalesRow> rows;
    rows.reserve(size_t(sums.size()));
    for (auto it = sums.cbegin(); it != sums.cend(); ++it)
        rows.push_back({&products.record(it.key().product), &customers.record(it.key().customer), it.key(), *it});
    std::sort(rows.begin(), rows.end(), [](const SalesRow &a, const SalesRow &b) {
        return std::tuple(a.product->rank, a.group.product, a.customer->rank, a.group.customer)
            < std::tuple(b.product->rank, b.group.product, b.customer->rank, b.group.customer);
    });
    return rows;
}

// The rows into `table`: a product's code, name and model on its first row, the customer on every
// row (by product and customer), the sums, the profit and both prices; then the total row.
void fillSalesTable(Report::Table &table, const std::vector<SalesRow> &rows, bool byCustomer, const SummarySettings &settings)
{
    table.reserveRows(int(rows.size()) + 1, byCustomer ? 5 : 4);
    double totals[4] = {0, 0, 0, 0}; // quantity, cost, sales, profit
    const QString *previousCode = nullptr;
    for (const SalesRow &line : rows) {
        const QString &code = line.product->code;
        const int row = table.appendRow(Report::RowKind::Data, {.code = code});
        table.setText(row, SalesKey, code);
        if (!previousCode || code != *previousCode) {
            table.setText(row, 1, code);
            table.setText(row, 2, line.product->name);
            table.setText(row, 3, line.product->model);
        }
        previousCode = &code;
        if (byCustomer)
            table.setText(row, SalesCustomer, line.customer->name);
        const SalesSums &sums = line.sums;
        table.setNumber(row, SalesQuantity, sums.qty);
        table.setNumber(row, SalesCost, sums.cost);
        table.setNumber(row, SalesAmount, sums.sales);
        table.setNumber(row, SalesProfit, sums.sales - sums.cost);
        totals[0] += sums.qty;
        totals[1] += sums.cost;
        totals[2] += sums.sales;
        totals[3] += sums.sales - sums.cost;
        Reports::setSummaryPrice(table, row, {.quantity = SalesQuantity, .price = SalesCostPrice, .amount = SalesCost},
                                 settings.priceDecimals);
        Reports::setSummaryPrice(table, row, {.quantity = SalesQuantity, .price = SalesPrice, .amount = SalesAmount}, 2);
    }
    if (table.rowCount() > 0) {
        const int total = table.appendRow(Report::RowKind::Total);
        table.setText(total, 1, QStringLiteral("合计"));
        table.setNumber(total, SalesQuantity, totals[0]);
        table.setNumber(total, SalesCost, totals[1]);
        table.setNumber(total, SalesAmount, totals[2]);
        table.setNumber(total, SalesProfit, totals[3]);
    }
    Reports::blankZeroCells(table, {SalesQuantity, SalesCostPrice, SalesCost, SalesPrice, SalesAmount, SalesProfit});
}

} // namespace

Result<Report::Table> productSales(const QSqlDatabase &db, const Reports::SummaryQuery &query, SalesGrouping grouping,
                                   const SummarySettings &settings)
{
    const bool byCustomer = grouping == SalesGrouping::ByCustomer;
    SalesRecords products;
    SalesRecords customers;
    if (const Status read = readSalesRecords(db, byCustomer, products, customers); !read)
        return Result<Report::Table>(read.problem());
    QHash<SalesGroup, SalesSums> sums;
    if (const Status read = sumSalesLines(db, query, products, byCustomer ? &customers : nullptr, sums); !read)
        return Result<Report::Table>(read.problem());
    Report::Table table(salesColumns(grouping, settings));
    fillSalesTable(table, salesRows(sums, products, customers), byCustomer, settings);
    return table;
}

} // namespace Dovrak::Summaries
