#include "reports/summaries/productsales.h"

#include "common/report/columnformats.h"

#include <QSqlError>
#include <QSqlQuery>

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

} // namespace

Result<Report::Table> productSales(const QSqlDatabase &db, const Reports::SummaryQuery &query, SalesGrouping grouping,
                                   const SummarySettings &settings)
{
    const bool byCustomer = grouping == SalesGrouping::ByCustomer;
    Query::Condition where(QStringLiteral("fcancellation = 0"));
    where &= query.dates.condition(QStringLiteral("fdate"));
    where &= query.range(0).condition(QStringLiteral("fitemidNumber"), Query::CodeRangeForm::WholeCode);
    where &= query.range(1).condition(QStringLiteral("fcustomeridNumber"), Query::CodeRangeForm::WholeCode);
    if (query.checkedOnly())
        where &= Query::Condition(QStringLiteral("fstatus = 1"));
    const QString keys = byCustomer ? QStringLiteral("fcustomeridNumber, fcustomeridName, fitemidNumber, fitemidName, fmodel")
                                    : QStringLiteral("fitemidNumber, fitemidName, fmodel");
    const QString order = byCustomer ? QStringLiteral("fitemidNumber COLLATE NOCASE, fcustomeridNumber COLLATE NOCASE")
                                     : QStringLiteral("fitemidNumber COLLATE NOCASE");
    // The sales-out lines (type 4) with their product's and customer's code and name, as the sales-out
    // view names them; its layout carries no sales amount, so the lines are read from the bill tables.
    const QString salesLines = QStringLiteral(
        "(SELECT a.fcancellation AS fcancellation, a.fstatus AS fstatus, a.fdate AS fdate, e.fqty AS fqty, "
        "e.famount AS famount, e.famountTax AS famountTax, ifnull(i.fnumber, '') AS fitemidNumber, "
        "ifnull(i.fname, '') AS fitemidName, i.fmodel AS fmodel, ifnull(c.fnumber, '') AS fcustomeridNumber, "
        "ifnull(c.fname, '') AS fcustomeridName "
        "FROM icstockbill AS a INNER JOIN icstockbillentry AS e ON e.finterid = a.finterid "
        "LEFT JOIN icitem AS i ON i.fitemid = e.fitemid LEFT JOIN tblOrganization AS c ON c.fitemid = a.fcustomerid "
        "WHERE a.ftrantype = 4) AS s");
    // Read forward only: the rows are not kept a second time by the query.
    QSqlQuery lines(db);
    lines.setForwardOnly(true);
    const QString sql = QStringLiteral(
                            "SELECT sum(fqty), sum(famount), sum(famountTax), fitemidNumber, fitemidName, fmodel, %1 FROM ")
                            .arg(byCustomer ? QStringLiteral("fcustomeridName") : QStringLiteral("''"))
        + salesLines + where.where() + QStringLiteral(" GROUP BY ") + keys + QStringLiteral(" ORDER BY ") + order;
    if (!lines.prepare(sql))
        return Result<Report::Table>::failure(lines.lastError().text());
    for (const QVariant &value : where.values())
        lines.addBindValue(value);
    if (!lines.exec())
        return Result<Report::Table>::failure(lines.lastError().text());

    Report::Table table(salesColumns(grouping, settings));
    const auto setSum = [&table](int row, int column, const QVariant &value) {
        if (!value.isNull())
            table.setNumber(row, column, value.toDouble());
    };
    bool first = true;
    QString previousCode;
    double totals[4] = {0, 0, 0, 0}; // quantity, cost, sales, profit
    while (lines.next()) {
        const QString code = lines.value(3).toString();
        const int row = table.appendRow(Report::RowKind::Data, {.code = code});
        table.setText(row, SalesKey, code);
        if (first || code != previousCode) {
            table.setText(row, 1, code);
            table.setText(row, 2, lines.value(4).toString());
            table.setText(row, 3, lines.value(5).toString());
        }
        first = false;
        previousCode = code;
        if (byCustomer)
            table.setText(row, SalesCustomer, lines.value(6).toString());
        const QVariant qty = lines.value(0);
        const QVariant cost = lines.value(1);
        const QVariant sales = lines.value(2);
        setSum(row, SalesQuantity, qty);
        setSum(row, SalesCost, cost);
        setSum(row, SalesAmount, sales);
        if (!cost.isNull() && !sales.isNull())
            table.setNumber(row, SalesProfit, sales.toDouble() - cost.toDouble());
        totals[0] += qty.toDouble();
        totals[1] += cost.toDouble();
        totals[2] += sales.toDouble();
        totals[3] += table.number(row, SalesProfit);
        Reports::setSummaryPrice(table, row, {.quantity = SalesQuantity, .price = SalesCostPrice, .amount = SalesCost},
                                 settings.priceDecimals);
        Reports::setSummaryPrice(table, row, {.quantity = SalesQuantity, .price = SalesPrice, .amount = SalesAmount}, 2);
    }
    if (lines.lastError().isValid())
        return Result<Report::Table>::failure(lines.lastError().text());
    if (table.rowCount() > 0) {
        const int total = table.appendRow(Report::RowKind::Total);
        table.setText(total, 1, QStringLiteral("合计"));
        table.setNumber(total, SalesQuantity, totals[0]);
        table.setNumber(total, SalesCost, totals[1]);
        table.setNumber(total, SalesAmount, totals[2]);
        table.setNumber(total, SalesProfit, totals[3]);
    }
    Reports::blankZeroCells(table, {SalesQuantity, SalesCostPrice, SalesCost, SalesPrice, SalesAmount, SalesProfit});
    return table;
}

} // namespace Dovrak::Summaries
