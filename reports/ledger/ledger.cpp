#include "reports/ledger/ledger.h"

#include "common/db/dates.h"
#include "common/db/numbers.h"
#include "common/db/query.h"
#include "common/report/columnformats.h"
#include "common/report/recordnames.h"
#include "common/stock/billmovements.h"
#include "common/stock/billtypes.h"
#include "common/stock/openingstock.h"

#include <QHash>
#include <QSqlError>
#include <QSqlQuery>

#include <algorithm>
#include <map>
#include <vector>

namespace Dovrak::Ledger {

namespace {

// A quantity or amount as the ledger holds it: nothing for zero (the grid blanks a "0").
void putLedgerNumber(Report::Table &table, int r, int c, double value)
{
    if (isZero(value))
        table.clear(r, c);
    else
        table.setNumber(r, c, value);
}

struct LedgerOpening
{
    QString stock;
    QString project;
    double qty = 0;
    double amount = 0;
};

} // namespace

Report::Table ledgerTable(const LedgerSettings &settings)
{
    using namespace LedgerCol;
    const Qt::Alignment left = Qt::AlignLeft | Qt::AlignVCenter;
    const Qt::Alignment centre = Qt::AlignCenter;
    const Qt::Alignment right = Qt::AlignRight | Qt::AlignVCenter;
    const auto plain = [](const QString &top, const QString &below, int width, Qt::Alignment alignment, bool hidden = false) {
        Report::Column column;
        column.titles = {top, below};
        column.width = width;
        column.alignment = alignment;
        column.hidden = hidden;
        return column;
    };
    const auto number = [&](const QString &group, const QString &below, const QString &format) {
        Report::Column column = plain(group, below, 1100, right);
        column.format = format;
        column.printType = Report::PrintType::Number;
        return column;
    };
    const QString qty = Report::quantityFormat(settings.quantityDecimals);
    const QString price = Report::priceFormat(settings.priceDecimals);
    const QString amount = Report::amountFormat();

    QList<Report::Column> columns;
    columns << plain(QStringLiteral("finterid"), QString(), 800, left)
            << plain(QStringLiteral("fPeriod"), QStringLiteral("fPeriod"), 600, left, true)
            << plain(QStringLiteral("fItemId"), QStringLiteral("fItemId"), 600, left, true)
            << plain(QStringLiteral("会计期间"), QStringLiteral("会计期间"), 900, centre, true)
            << plain(QStringLiteral("日期"), QStringLiteral("日期"), 1100, centre)
            << plain(QStringLiteral("凭证字"), QStringLiteral("凭证字"), 800, left, true)
            << plain(QStringLiteral("类型"), QStringLiteral("类型"), 1100, left)
            << plain(QStringLiteral("摘要"), QStringLiteral("摘要"), 1500, left)
            << plain(QStringLiteral("单据编号"), QStringLiteral("单据编号"), 1300, left)
            << plain(QStringLiteral("计量单位"), QStringLiteral("计量单位"), 900, left)
            << plain(QStringLiteral("仓库"), QStringLiteral("仓库"), 1000, left)
            << plain(QStringLiteral("工程"), QStringLiteral("工程"), 1000, left);
    for (const QString &group : {QStringLiteral("收入"), QStringLiteral("发出"), QStringLiteral("结余")}) {
        columns << number(group, QStringLiteral("数量"), qty) << number(group, QStringLiteral("单价"), price)
                << number(group, QStringLiteral("金额"), amount);
    }
    columns << plain(QStringLiteral("备注"), QStringLiteral("备注"), 1500, left);
    columns[Date].printType = Report::PrintType::Date;

    Report::Table table(columns, 2);
    for (int c = YearPeriod; c <= Project; ++c)
        table.addSpan({0, c, 2, 1});
    table.addSpan({0, Memo, 2, 1});
    for (const int first : {InQty, OutQty, BalanceQty})
        table.addSpan({0, first, 1, 3});
    return table;
}

Result<QList<qint64>> selectLedgerItems(const QSqlDatabase &db, const LedgerCriteria &criteria)
{
    Stock::ItemSelection items;
    items.codes = criteria.items;
    items.form = Query::CodeRangeForm::WholeCode;
    const Query::Condition codes = items.codes.condition(QStringLiteral("fnumber"), items.form);
    Result<QSqlQuery> query = Db::select(
        db, QStringLiteral("SELECT fitemid FROM icitem") + codes.where() + QStringLiteral(" ORDER BY fnumber, fitemid"),
        codes.values());
    if (!query)
        return Result<QList<qint64>>(query.problem());
    QList<qint64> ids;
    while (query->next())
        ids.append(query->value(0).toLongLong());
    if (query->lastError().isValid())
        return Result<QList<qint64>>::failure(query->lastError().text());
    if (!criteria.movedOnly || ids.isEmpty())
        return ids;

    Stock::MovementQuery moved;
    if (!items.isAll())
        moved.items.ids = ids;
    moved.from = criteria.from;
    moved.to = criteria.to;
    moved.sidedTypes = true;
    // Transfers do not make an item count as moved.
    moved.bills = Query::Condition(QStringLiteral("a.ftrantype <> ?"), {Stock::BillTypeId::Transfer}, {},
                                   Query::Condition::Form::Term);
    const Result<QList<qint64>> movedIds = Stock::itemsWithLines(db, moved);
    if (!movedIds)
        return movedIds;
    ids.removeIf([&](qint64 id) { return !std::binary_search(movedIds->cbegin(), movedIds->cend(), id); });
    return ids;
}

QStringList ledgerCriteriaTexts(const LedgerCriteria &criteria)
{
    return {Query::dateText(criteria.from), Query::dateText(criteria.to), criteria.items.text(), criteria.warehouses.text()};
}

Result<LedgerPage> computeLedger(const QSqlDatabase &db, qint64 itemId, const QDate &from, const QDate &to,
                                 const LedgerSettings &settings)
{
    using namespace LedgerCol;
    LedgerPage page{ledgerTable(settings), QString()};
    Report::Table &table = page.table;

    // The item line and the unit every row shows.
    QString unit;
    {
        Result<QSqlQuery> item = Db::select(
            db, QStringLiteral("SELECT fnumber, fname, fmodel, funit FROM icitem WHERE fitemid = ?"), {itemId});
        if (!item)
            return Result<LedgerPage>(item.problem());
        if (item->next()) {
            page.itemLine = settings.itemWord + QStringLiteral("代码：") + item->value(0).toString() + QStringLiteral("，")
                + settings.itemWord + QStringLiteral("名称：") + item->value(1).toString() + QStringLiteral("，规格型号：")
                + item->value(2).toString();
            unit = item->value(3).toString();
        }
    }

    const Result<Stock::OpeningStock> opening = Stock::OpeningStock::read(db);
    if (!opening)
        return Result<LedgerPage>(opening.problem());
    Report::RecordNames stocks(db, QStringLiteral("tblStock"));
    Report::RecordNames projects(db, QStringLiteral("tblGC"));

    // Opening rows by warehouse and project name; the pair of empty names always has one.
    std::map<std::pair<QString, QString>, LedgerOpening> openings;
    openings[{QString(), QString()}] = LedgerOpening{};
    const auto addOpening = [&](qint64 stockId, qint64 projectId, double qty, double amount) -> Status {
        const Result<QString> stock = stocks.name(stockId);
        if (!stock)
            return stock.status();
        const Result<QString> project = projects.name(projectId);
        if (!project)
            return project.status();
        LedgerOpening &row = openings[{*stock, *project}];
        row.stock = *stock;
        row.project = *project;
        row.qty += qty;
        row.amount += amount;
        return Status();
    };
    {
        const Query::Condition balances = opening->balanceCondition(QStringLiteral("s"));
        Result<QSqlQuery> rows = Db::select(
            db,
            QStringLiteral("SELECT s.fstockid, s.fProjectId, s.fqty, s.famount FROM tblStockbal AS s"
                           " WHERE s.fitemid = ?")
                + balances.andClause(),
            QVariantList{itemId} + balances.values());
        if (!rows)
            return Result<LedgerPage>(rows.problem());
        while (rows->next()) {
            const Status added = addOpening(rows->value(0).toLongLong(), rows->value(1).toLongLong(), rows->value(2).toDouble(),
                                            rows->value(3).toDouble());
            if (!added)
                return Result<LedgerPage>(added.problem());
        }
        if (rows->lastError().isValid())
            return Result<LedgerPage>::failure(rows->lastError().text());
    }

    Stock::MovementQuery query;
    query.items.ids = QList<qint64>{itemId};
    query.sidedTypes = true;
    query.withDetail = true;
    if (from.isValid()) {
        Stock::MovementQuery before = query;
        before.to = from.addDays(-1);
        before.bills = opening->billCondition(QStringLiteral("a"));
        Status added;
        const Status read = Stock::forEachMovement(db, before, [&](const Stock::Movement &m) {
            added = addOpening(m.stockId, m.projectId, m.qty, m.amount);
            return added.ok();
        });
        if (!read)
            return Result<LedgerPage>(read.problem());
        if (!added)
            return Result<LedgerPage>(added.problem());
    }

    std::vector<Stock::Movement> lines;
    query.from = from;
    query.to = to;
    const Status read = Stock::forEachMovement(db, query, [&](const Stock::Movement &m) {
        lines.push_back(m);
        return true;
    });
    if (!read)
        return Result<LedgerPage>(read.problem());
    std::sort(lines.begin(), lines.end(), [](const Stock::Movement &a, const Stock::Movement &b) {
        if (const int byDate = QString::compare(a.date, b.date); byDate != 0)
            return byDate < 0;
        if (a.type != b.type)
            return a.type < b.type;
        if (const int byNumber = QString::compare(a.billNo, b.billNo, Qt::CaseInsensitive); byNumber != 0)
            return byNumber < 0;
        if (a.billId != b.billId)
            return a.billId < b.billId;
        return a.lineId < b.lineId;
    });

    QHash<int, QString> typeNames;
    {
        Result<QSqlQuery> names = Db::select(db, QStringLiteral("SELECT ftypeid, fNewBillName FROM tblMaxBillNo"));
        if (!names)
            return Result<LedgerPage>(names.problem());
        while (names->next())
            typeNames.insert(names->value(0).toInt(), names->value(1).toString());
    }
    Report::RecordNames suppliers(db, QStringLiteral("tblSupply"));
    Report::RecordNames customers(db, QStringLiteral("tblOrganization"));
    Report::RecordNames departments(db, QStringLiteral("tblDepartment"));

    const QString startText = Query::dateText(from);
    const auto fixedCells = [&](int r, qint64 billId, const QString &date, const QString &billName) {
        table.setNumber(r, BillId, double(billId));
        table.setNumber(r, Period, 0);
        table.setNumber(r, ItemId, double(itemId));
        table.setText(r, YearPeriod, QStringLiteral("0,0"));
        table.setText(r, Date, date);
        table.setText(r, BillName, billName);
        table.setText(r, Unit, unit);
    };
    const auto putPrices = [&](int r) {
        for (const int first : {InQty, OutQty, BalanceQty}) {
            const double qty = table.number(r, first);
            const double amount = table.number(r, first + 2);
            if (!isZero(qty) && !isZero(amount))
                table.setNumber(r, first + 1, Round(amount / qty, settings.priceDecimals));
        }
    };

    table.reserveRows(int(openings.size() + lines.size()) + 1, 8);
    double balanceQty = 0;
    double balanceAmount = 0;
    for (const auto &[names, row] : openings) {
        const int r = table.appendRow(Report::RowKind::Subtotal);
        table.setRowShade(r, Report::TotalRowShade);
        fixedCells(r, 0, startText, QStringLiteral("期初余额"));
        table.setText(r, Warehouse, row.stock);
        table.setText(r, Project, row.project);
        putLedgerNumber(table, r, BalanceQty, row.qty);
        putLedgerNumber(table, r, BalanceAmount, row.amount);
        putPrices(r);
        balanceQty += row.qty;
        balanceAmount += row.amount;
    }

    QHash<QString, QString> shownDates;
    double inQty = 0;
    double inAmount = 0;
    double outQty = 0;
    double outAmount = 0;
    for (const Stock::Movement &line : lines) {
        const int r = table.appendRow(Report::RowKind::Data, Report::DrillKeys{{}, {}, {}, line.billId});
        table.setRowShade(r, Report::LineRowShade);
        auto shown = shownDates.constFind(line.date);
        if (shown == shownDates.constEnd()) {
            const QDate date = Db::parseDate(line.date);
            shown = shownDates.insert(line.date, date.isValid() ? Db::isoDate(date) : line.date);
        }
        // The type's name is that of the stored bill: both halves of a transfer show the transfer's.
        const int storedType = line.type == Stock::BillTypeId::TransferSending ? Stock::BillTypeId::Transfer : line.type;
        fixedCells(r, line.billId, *shown, typeNames.value(storedType));

        Result<QString> summary = QString();
        switch (line.type) {
        case Stock::BillTypeId::Receipt:
            summary = suppliers.name(line.supplierId);
            break;
        case Stock::BillTypeId::SalesIssue:
            summary = customers.name(line.customerId);
            break;
        case Stock::BillTypeId::TransferSending:
            summary = stocks.name(line.stock1);
            break;
        case Stock::BillTypeId::Transfer:
            summary = stocks.name(line.stock2);
            break;
        default:
            summary = departments.name(line.departmentId);
            break;
        }
        const Result<QString> stock = stocks.name(line.stockId);
        const Result<QString> project = projects.name(line.projectId);
        if (!summary)
            return Result<LedgerPage>(summary.problem());
        if (!stock)
            return Result<LedgerPage>(stock.problem());
        if (!project)
            return Result<LedgerPage>(project.problem());
        table.setText(r, Summary, *summary);
        table.setText(r, BillNo, line.billNo);
        table.setText(r, Warehouse, *stock);
        table.setText(r, Project, *project);
        table.setText(r, Memo, line.memo);

        // The layer signs what leaves stock negative; the ledger shows each line as the bill stores it,
        // on its side, and moves the balance by the signed value.
        const bool receive = Stock::billType(line.type).side == Stock::BillSide::Receive;
        const double storedQty = receive ? line.qty : -line.qty;
        const double storedAmount = receive ? line.amount : -line.amount;
        putLedgerNumber(table, r, receive ? InQty : OutQty, storedQty);
        putLedgerNumber(table, r, receive ? InAmount : OutAmount, storedAmount);
        (receive ? inQty : outQty) += storedQty;
        (receive ? inAmount : outAmount) += storedAmount;
        balanceQty += line.qty;
        balanceAmount += line.amount;
        putLedgerNumber(table, r, BalanceQty, balanceQty);
        putLedgerNumber(table, r, BalanceAmount, balanceAmount);
        putPrices(r);
    }

    const int total = table.appendRow(Report::RowKind::Total);
    table.setRowShade(total, Report::TotalRowShade);
    fixedCells(total, 0, Query::dateText(to), QStringLiteral("本期合计"));
    putLedgerNumber(table, total, InQty, inQty);
    putLedgerNumber(table, total, InAmount, inAmount);
    putLedgerNumber(table, total, OutQty, outQty);
    putLedgerNumber(table, total, OutAmount, outAmount);
    putLedgerNumber(table, total, BalanceQty, balanceQty);
    putLedgerNumber(table, total, BalanceAmount, balanceAmount);
    putPrices(total);

    // A "0" in the name, number and price columns shows as an empty cell.
    for (int r = 0; r < table.rowCount(); ++r) {
        if (table.cellText(r, Project) == QStringLiteral("0"))
            table.clear(r, Project);
    }
    return page;
}

LedgerNavigation ledgerNavigation(int index, int count)
{
    LedgerNavigation navigation;
    navigation.first = navigation.back = index > 0;
    navigation.next = navigation.end = index < count - 1;
    return navigation;
}

} // namespace Dovrak::Ledger
