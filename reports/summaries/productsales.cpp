#include "reports/summaries/productsales.h"

#include "reports/summaries/summaryrecords.h"
#include "reports/summaries/summaryrows.h"

#include "common/db/numbers.h"
#include "common/db/prices.h"
#include "common/report/columnformats.h"
#include "common/stock/billmovements.h"
#include "common/stock/billtypes.h"

#include <algorithm>
#include <limits>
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

// The products or the customers, ranked by code and placed in the order listed; a line whose record
// is gone (or that has none) stands under none, with empty texts, ranked as an empty code.
struct SalesRecords
{
    SummaryRecords records;
    qint32 none = 0;
    // The places by entry, in a list of their own that stays in the processor's nearest cache while a
    // product's customers are sorted by them.
    std::vector<quint32> places;

    void placeWithNone()
    {
        none = records.add(0);
        records.place();
        places.resize(records.size());
        for (size_t entry = 0; entry < places.size(); ++entry)
            places[entry] = records[qint32(entry)].place;
    }
    // The entry of the record a line of `id` is summed under: its own, or none's.
    qint32 entryOf(qint64 id) const
    {
        if (id == 0)
            return none;
        const qint32 entry = records.find(id);
        return entry >= 0 ? entry : none;
    }
};

struct SalesSums
{
    double qty = 0;
    double cost = 0;
    double sales = 0;
};

// The sums of one product by the customers' entries (all under none's by product), in the order first
// met.
using ProductSums = std::vector<std::pair<qint32, SalesSums>>;

// Every product, and every customer when the rows are by customer, each ranked and placed by code.
Status readSalesRecords(const QSqlDatabase &db, bool byCustomer, SalesRecords &products, SalesRecords &customers)
{
    Result<SummaryRecords> items = readSummaryItems(db);
    if (!items)
        return items.problem();
    products.records = std::move(*items);
    if (byCustomer) {
        Result<SummaryRecords> read = readSummaryRecords(db, QStringLiteral("tblOrganization"));
        if (!read)
            return read.problem();
        customers.records = std::move(*read);
    }
    products.placeWithNone();
    customers.placeWithNone();
    return {};
}

// The sales-out lines (bill type 4) of the query, their stored quantity, cost and sales amount summed
// by customer and product as they stream by; the code ranges judge the product's and the bill
// customer's whole codes, a line without such a record having the empty code.
Status sumSalesLines(const QSqlDatabase &db, const Reports::SummaryQuery &query, const SalesRecords &products,
                     const SalesRecords *customers, std::vector<ProductSums> &sums)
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
    // The line's sales amount, and the bill's customer where the rows or a range need it; the bills of
    // the type move no stock but stand on their side.
    lines.withBillFields = customers || !customerCodes->all();
    lines.withAmountTax = true;
    lines.withDate = false;
    lines.withLineId = false;
    lines.sidedTypes = true;
    lines.billTypes = {Stock::BillTypeId::SalesIssue};
    return Stock::forEachMovement(db, lines, [&](const Stock::Movement &line) {
        if (!productCodes->passes(line.itemId) || !customerCodes->passes(line.customerId))
            return true;
        ProductSums &product = sums[size_t(products.entryOf(line.itemId))];
        const qint32 customer = customers ? customers->entryOf(line.customerId) : 0;
        auto found = std::find_if(product.begin(), product.end(), [customer](const auto &sum) { return sum.first == customer; });
        if (found == product.end())
            found = product.insert(product.end(), {customer, {}});
        SalesSums &sum = found->second;
        // The movement takes the line's quantity and cost out of the warehouse: negated, as stored.
        sum.qty -= line.qty;
        sum.cost -= line.amount;
        sum.sales += line.amountTax;
        return true;
    });
}

// A row of the summary: the entry of its product and its place among the product's sums, which hold its
// customer (none by product). The rows keep no copy of the sums: a year by customer lists some 100,000.
struct SalesRow
{
    qint32 product = 0;
    quint32 at = 0;
};

// Each product's sums sorted by the places of their customers, and the rows in the order listed: by
// product code, then customer code (ties by id), the products in their places.
std::vector<SalesRow> salesRows(std::vector<ProductSums> &sums, const SalesRecords &products, const SalesRecords *customers)
{
    std::vector<SalesRow> rows;
    size_t count = 0;
    for (const ProductSums &product : sums)
        count += product.size();
    rows.reserve(count);
    const auto customerPlace = [customers](qint32 entry) { return customers ? customers->places[size_t(entry)] : 0; };
    for (const qint32 entry : products.records.listed()) {
        ProductSums &product = sums[size_t(entry)];
        std::sort(product.begin(), product.end(),
                  [&](const auto &a, const auto &b) { return customerPlace(a.first) < customerPlace(b.first); });
        for (quint32 at = 0; at < product.size(); ++at)
            rows.push_back({entry, at});
    }
    return rows;
}

} // namespace SalesParts

struct SalesRows::Data
{
    Report::Table header; // the columns, without rows
    int priceDecimals = 2;
    bool byCustomer = false;
    SalesParts::SalesRecords products;
    SalesParts::SalesRecords customers;
    std::vector<SalesParts::ProductSums> sums; // by the products' entries
    std::vector<SalesParts::SalesRow> rows;    // in the order listed; the total row follows
    SalesParts::SalesSums totals;
    double totalProfit = 0; // the rows' profits added up

    const std::pair<qint32, SalesParts::SalesSums> &sumOf(const SalesParts::SalesRow &row) const
    {
        return sums[size_t(row.product)][row.at];
    }
    // Whether row `r` is the first of its product code, which shows the product's texts: another
    // product opens its code unless the codes are equal.
    bool firstOfProduct(size_t r) const
    {
        return r == 0
            || (rows[r].at == 0 && products.records[rows[r].product].code != products.records[rows[r - 1].product].code);
    }
};

namespace SalesParts {

// A row's price of `amount`: amount ÷ quantity rounded half to even to `decimals`, where the quantity is
// not 0.
std::optional<double> salesPrice(const SalesSums &sums, double amount, int decimals)
{
    if (isZero(sums.qty))
        return std::nullopt;
    return priceCellFigure(amount, sums.qty, decimals);
}

// A figure as a cell shows it: none (NaN) for 0, as the cells that would read 0 are empty.
double shownFigure(std::optional<double> value)
{
    return value && !isZero(*value) ? *value : std::numeric_limits<double>::quiet_NaN();
}

} // namespace SalesParts

SalesRows::SalesRows(std::shared_ptr<const Data> data) : RowsWithTotal(data), m_data(std::move(data)) { }

Report::DrillKeys SalesRows::dataKeys(int r) const
{
    return Report::DrillKeys{m_data->products.records[m_data->rows[size_t(r)].product].code};
}

std::optional<double> SalesRows::number(int r, int c) const
{
    using namespace SalesParts;
    const bool total = isTotal(r);
    const SalesSums &sums = total ? m_data->totals : m_data->sumOf(m_data->rows[size_t(r)]).second;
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

void SalesRows::figures(int c, int first, std::span<double> into) const
{
    using namespace SalesParts;
    // One loop for the column: its kind is decided once, not a cell at a time; the total row as number()
    // gives it.
    const auto fill = [&](const auto &figureOf) {
        const std::vector<SalesRow> &rows = m_data->rows;
        for (size_t i = 0; i < into.size(); ++i) {
            const size_t r = size_t(first) + i;
            into[i] = shownFigure(r < rows.size() ? figureOf(m_data->sumOf(rows[r]).second) : number(int(r), c));
        }
    };
    const int decimals = m_data->priceDecimals;
    switch (c) {
    case SalesQuantity:
        return fill([](const SalesSums &sums) { return std::optional<double>(sums.qty); });
    case SalesCost:
        return fill([](const SalesSums &sums) { return std::optional<double>(sums.cost); });
    case SalesAmount:
        return fill([](const SalesSums &sums) { return std::optional<double>(sums.sales); });
    case SalesProfit:
        return fill([](const SalesSums &sums) { return std::optional<double>(sums.sales - sums.cost); });
    case SalesCostPrice:
        return fill([decimals](const SalesSums &sums) { return salesPrice(sums, sums.cost, decimals); });
    case SalesPrice:
        return fill([](const SalesSums &sums) { return salesPrice(sums, sums.sales, 2); });
    default:
        return fill([](const SalesSums &) { return std::optional<double>(); });
    }
}

QString SalesRows::text(int r, int c) const
{
    using namespace SalesParts;
    if (isTotal(r))
        return c == 1 ? QStringLiteral("合计") : QString();
    const SalesRow &row = m_data->rows[size_t(r)];
    const SummaryRecord &product = m_data->products.records[row.product];
    const bool first = c >= 1 && c <= 3 && m_data->firstOfProduct(size_t(r));
    switch (c) {
    case SalesKey:
        return product.code;
    case 1:
        return first ? product.code : QString();
    case 2:
        return first ? product.name : QString();
    case 3:
        return first ? product.model : QString();
    case SalesCustomer:
        return m_data->byCustomer ? m_data->customers.records[m_data->sumOf(row).first].name : QString();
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
    data->byCustomer = byCustomer;
    data->sums.resize(data->products.records.size());
    if (const Status read = sumSalesLines(db, query, data->products, byCustomer ? &data->customers : nullptr, data->sums); !read)
        return Result<SalesRows>(read.problem());
    data->rows = salesRows(data->sums, data->products, byCustomer ? &data->customers : nullptr);
    for (const SalesRow &row : data->rows) {
        const SalesSums &sums = data->sumOf(row).second;
        data->totals.qty += sums.qty;
        data->totals.cost += sums.cost;
        data->totals.sales += sums.sales;
        data->totalProfit += sums.sales - sums.cost;
    }
    return SalesRows(std::move(data));
}

Result<Report::Table> productSales(const QSqlDatabase &db, const Reports::SummaryQuery &query, SalesGrouping grouping,
                                   const SummarySettings &settings)
{
    return Report::tableOf(productSalesRows(db, query, grouping, settings));
}

} // namespace Dovrak::Summaries
