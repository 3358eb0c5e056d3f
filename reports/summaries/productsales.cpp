#include "reports/summaries/productsales.h"

#include "reports/summaries/summaryrows.h"

#include "common/db/numbers.h"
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

// The parts of the summary (in a namespace of their own, since SalesRows::Data holds some).
namespace SalesParts {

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
    // The bill's customer and the line's sales amount; the bills of the type move no stock but stand on
    // their side.
    lines.withBillFields = true;
    lines.withAmountTax = true;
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

// A row of the summary: its records (no customer by product) and sums, and whether it is the first of
// its product code (which shows the product's texts).
struct SalesRow
{
    const SalesRecord *product = nullptr;
    const SalesRecord *customer = nullptr;
    SalesGroup group;
    SalesSums sums;
    bool firstOfProduct = false;
};

// The rows in the order listed: by product code, then customer code (ties by id).
std::vector<SalesRow> salesRows(const QHash<SalesGroup, SalesSums> &sums, const SalesRecords &products,
                                const SalesRecords *customers)
{
    std::vector<SalesRow> rows;
    rows.reserve(size_t(sums.size()));
    for (auto it = sums.cbegin(); it != sums.cend(); ++it) {
        rows.push_back({&products.record(it.key().product), customers ? &customers->record(it.key().customer) : nullptr,
                        it.key(), *it});
    }
    const auto customerRank = [](const SalesRow &row) { return row.customer ? row.customer->rank : 0; };
    std::sort(rows.begin(), rows.end(), [&](const SalesRow &a, const SalesRow &b) {
        return std::tuple(a.product->rank, a.group.product, customerRank(a), a.group.customer)
            < std::tuple(b.product->rank, b.group.product, customerRank(b), b.group.customer);
    });
    for (size_t k = 0; k < rows.size(); ++k)
        rows[k].firstOfProduct = k == 0 || rows[k].product->code != rows[k - 1].product->code;
    return rows;
}

} // namespace SalesParts

struct SalesRows::Data
{
    Report::Table header; // the columns, without rows
    int priceDecimals = 2;
    SalesParts::SalesRecords products;
    SalesParts::SalesRecords customers;
    std::vector<SalesParts::SalesRow> rows; // in the order listed; the total row follows
    SalesParts::SalesSums totals;
    double totalProfit = 0; // the rows' profits added up
};

namespace SalesParts {

// A row's price of `amount`: amount ÷ quantity rounded half to even to `decimals`, where the quantity is
// not 0.
std::optional<double> salesPrice(const SalesSums &sums, double amount, int decimals)
{
    if (isZero(sums.qty))
        return std::nullopt;
    return Round(amount / sums.qty, decimals);
}

} // namespace SalesParts

SalesRows::SalesRows(std::shared_ptr<const Data> data) : m_data(std::move(data)) { }

const Report::Table &SalesRows::header() const
{
    return m_data->header;
}

int SalesRows::rowCount() const
{
    // The total row follows the others when any line was listed.
    const int rows = int(m_data->rows.size());
    return rows > 0 ? rows + 1 : 0;
}

Report::RowKind SalesRows::rowKind(int r) const
{
    return r == int(m_data->rows.size()) ? Report::RowKind::Total : Report::RowKind::Data;
}

bool SalesRows::rowHidden(int r) const
{
    Q_UNUSED(r);
    return false;
}

Report::DrillKeys SalesRows::drillKeys(int r) const
{
    if (rowKind(r) != Report::RowKind::Data)
        return {};
    return Report::DrillKeys{m_data->rows[size_t(r)].product->code};
}

std::optional<double> SalesRows::number(int r, int c) const
{
    using namespace SalesParts;
    const bool total = r == int(m_data->rows.size());
    const SalesSums &sums = total ? m_data->totals : m_data->rows[size_t(r)].sums;
    std::optional<double> value;
    switch (c) {
    case SalesQuantity:
        value = sums.qty;
        break;
    case SalesCost:
        value = sums.cost;
        break;
    case SalesAmount:
        value = sums.sales;
        break;
    case SalesProfit:
        value = total ? m_data->totalProfit : sums.sales - sums.cost;
        break;
    case SalesCostPrice:
        if (!total)
            value = salesPrice(sums, sums.cost, m_data->priceDecimals);
        break;
    case SalesPrice:
        if (!total)
            value = salesPrice(sums, sums.sales, 2);
        break;
    default:
        break;
    }
    // Cells that would read 0 are empty.
    if (value && isZero(*value))
        return std::nullopt;
    return value;
}

QString SalesRows::text(int r, int c) const
{
    using namespace SalesParts;
    if (r == int(m_data->rows.size()))
        return c == 1 ? QStringLiteral("合计") : QString();
    const SalesRow &row = m_data->rows[size_t(r)];
    switch (c) {
    case SalesKey:
        return row.product->code;
    case 1:
        return row.firstOfProduct ? row.product->code : QString();
    case 2:
        return row.firstOfProduct ? row.product->name : QString();
    case 3:
        return row.firstOfProduct ? row.product->model : QString();
    case SalesCustomer:
        return row.customer ? row.customer->name : QString();
    default:
        return QString();
    }
}

Result<SalesRows> productSalesRows(const QSqlDatabase &db, const Reports::SummaryQuery &query, SalesGrouping grouping,
                                   const SummarySettings &settings)
{
    using namespace SalesParts;
    const bool byCustomer = grouping == SalesGrouping::ByCustomer;
    auto data = std::make_shared<SalesRows::Data>();
    data->header = Report::Table(salesColumns(grouping, settings));
    data->priceDecimals = settings.priceDecimals;
    if (const Status read = readSalesRecords(db, byCustomer, data->products, data->customers); !read)
        return Result<SalesRows>(read.problem());
    QHash<SalesGroup, SalesSums> sums;
    if (const Status read = sumSalesLines(db, query, data->products, byCustomer ? &data->customers : nullptr, sums); !read)
        return Result<SalesRows>(read.problem());
    data->rows = salesRows(sums, data->products, byCustomer ? &data->customers : nullptr);
    for (const SalesRow &row : data->rows) {
        data->totals.qty += row.sums.qty;
        data->totals.cost += row.sums.cost;
        data->totals.sales += row.sums.sales;
        data->totalProfit += row.sums.sales - row.sums.cost;
    }
    return SalesRows(std::move(data));
}

Result<Report::Table> productSales(const QSqlDatabase &db, const Reports::SummaryQuery &query, SalesGrouping grouping,
                                   const SummarySettings &settings)
{
    return Report::tableOf(productSalesRows(db, query, grouping, settings));
}

} // namespace Dovrak::Summaries
