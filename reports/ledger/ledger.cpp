#include "reports/ledger/ledger.h"

#include "common/db/dates.h"
#include "common/db/numbers.h"
#include "common/db/prices.h"
#include "common/db/query.h"
#include "common/db/sqlitestatement.h"
#include "common/report/columnformats.h"
#include "common/report/detail.h"
#include "common/report/recordnames.h"
#include "common/stock/billmovements.h"
#include "common/stock/billtypes.h"
#include "common/stock/openingstock.h"

#include <QHash>
#include <QSqlError>
#include <QSqlQuery>

#include <algorithm>
#include <map>
#include <utility>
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

// The basic-data tables whose names the ledger shows.
const Report::RecordNameTables::Source LedgerStocks{QStringLiteral("tblStock")};
const Report::RecordNameTables::Source LedgerProjects{QStringLiteral("tblGC")};
const Report::RecordNameTables::Source LedgerSuppliers{QStringLiteral("tblSupply")};
const Report::RecordNameTables::Source LedgerCustomers{QStringLiteral("tblOrganization")};
const Report::RecordNameTables::Source LedgerDepartments{QStringLiteral("tblDepartment")};
const Report::RecordNameTables::Source LedgerBillTypes{QStringLiteral("tblMaxBillNo"), QStringLiteral("ftypeid"),
                                                       QStringLiteral("fNewBillName")};

struct LedgerOpening
{
    QString stock;
    QString project;
    double qty = 0;
    double amount = 0;
};

// A project as the rows show it: one named "0" shows as no name.
QString shownProject(const QString &name)
{
    return name == u"0" ? QString() : name;
}

// What the rows show of one line of the ledger, kept compactly until the lines are in order.
struct LedgerLine
{
    QString date; // as stored
    QString billNo;
    QString memo;
    qint64 billId = 0;
    qint64 lineId = 0;
    qint64 stockId = 0;
    qint64 projectId = 0;
    // The record the summary names: the supplier of a receipt, the customer of a sales issue, the
    // other warehouse of a transfer's half, the department of any other bill.
    const Report::RecordNameTables::Source *summarySource = nullptr;
    qint64 summaryId = 0;
    double qty = 0; // signed as the layer signs it
    double amount = 0;
    int type = 0;

    static LedgerLine of(const Stock::Movement &m)
    {
        LedgerLine line{m.date,      m.billNo,           m.memo,         m.billId, m.lineId, m.stockId,
                        m.projectId, &LedgerDepartments, m.departmentId, m.qty,    m.amount, m.type};
        switch (m.type) {
        case Stock::BillTypeId::Receipt:
            line.summarySource = &LedgerSuppliers;
            line.summaryId = m.supplierId;
            break;
        case Stock::BillTypeId::SalesIssue:
            line.summarySource = &LedgerCustomers;
            line.summaryId = m.customerId;
            break;
        case Stock::BillTypeId::TransferSending:
            line.summarySource = &LedgerStocks;
            line.summaryId = m.stock1;
            break;
        case Stock::BillTypeId::Transfer:
            line.summarySource = &LedgerStocks;
            line.summaryId = m.stock2;
            break;
        default:
            break;
        }
        return line;
    }
};

// The texts the rows of one page share (the year and period, the unit, the dates, the names), each
// kept once in one list that the page's table takes at once, rather than copied into every cell. Kept
// from page to page, so that a page makes no room anew: start() begins the next page's list.
class PageTexts
{
public:
    void start()
    {
        m_texts.clear();
        ++m_page;
        m_status = Status();
    }
    // Where the list holds `text`, added to it.
    qint32 add(const QString &text)
    {
        m_texts.append(text);
        return qint32(m_texts.size() - 1);
    }
    // Where the list holds the name of `id` in `source` (a project named "0" as no name), added at its
    // first use on the page; an empty text after a failure, which status() then holds.
    qint32 name(const QSqlDatabase &db, Report::RecordNameTables &names, const Report::RecordNameTables::Source &source,
                qint64 id)
    {
        Place &place = placesOf(source)[id];
        if (place.page == m_page)
            return place.at;
        const Result<QString> name = names.name(db, source, id);
        if (!name && m_status)
            m_status = name.status();
        place = {m_page, add(!name ? QString() : &source == &LedgerProjects ? shownProject(*name) : *name)};
        return place.at;
    }
    const QStringList &texts() const { return m_texts; }
    const Status &status() const { return m_status; }

private:
    // Where a name stands in the list of page `page`.
    struct Place
    {
        quint64 page = 0;
        qint32 at = 0;
    };
    // The places of the names of `source`: a page names from a few tables only.
    QHash<qint64, Place> &placesOf(const Report::RecordNameTables::Source &source)
    {
        for (auto &[kept, places] : m_places) {
            if (kept == &source)
                return places;
        }
        return m_places.emplace_back(&source, QHash<qint64, Place>()).second;
    }

    QStringList m_texts;
    quint64 m_page = 0;
    std::vector<std::pair<const Report::RecordNameTables::Source *, QHash<qint64, Place>>> m_places;
    Status m_status;
};

// Where the texts of one line's row stand among the page's shared texts.
struct LineTexts
{
    qint32 date = 0;
    qint32 type = 0;
    qint32 summary = 0;
    qint32 stock = 0;
    qint32 project = 0;
};

} // namespace

// What a page works in, kept from page to page so that a page makes no room anew.
struct LedgerPages::Work
{
    std::vector<LedgerLine> lines;
    std::vector<LineTexts> lineTexts;
    PageTexts texts;
};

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
    LedgerPages pages(settings);
    return pages.compute(db, itemId, from, to);
}

LedgerPages::LedgerPages(const LedgerSettings &settings)
    : m_settings(settings), m_columns(ledgerTable(settings)), m_work(std::make_unique<Work>())
{ }

LedgerPages::~LedgerPages() = default;
LedgerPages::LedgerPages(LedgerPages &&) noexcept = default;
LedgerPages &LedgerPages::operator=(LedgerPages &&) noexcept = default;

const LedgerPages::DateTexts &LedgerPages::datesOf(const QDate &from, const QDate &to)
{
    if (m_dates.fromShown.isNull() || from != m_dates.from || to != m_dates.to) {
        m_dates.from = from;
        m_dates.to = to;
        m_dates.fromShown = Query::dateText(from);
        m_dates.toShown = Query::dateText(to);
        m_dates.fromStored = from.isValid() ? Db::isoDate(from) : QString();
        m_dates.endStored = to.isValid() ? Db::dayAfter(to) : QString();
    }
    return m_dates;
}

const QString &LedgerPages::shownDate(const QString &stored)
{
    auto found = m_shownDates.find(stored);
    if (found == m_shownDates.end())
        found = m_shownDates.insert(stored, Db::shownDate(stored));
    return *found;
}

Result<LedgerPage> LedgerPages::compute(const QSqlDatabase &db, qint64 itemId, const QDate &from, const QDate &to)
{
    using namespace LedgerCol;
    LedgerPage page{m_columns, QString()};
    Report::Table &table = page.table;
    const DateTexts &dates = datesOf(from, to);

    // The item line and the unit every row shows.
    // Read on the connection's SQLite handle: a statement of the Qt driver costs more than the row.
    QString unit;
    {
        const Result<Db::SqliteStatement *> kept = m_reader.statement(
            db, QStringLiteral("SELECT fnumber, fname, fmodel, funit FROM icitem WHERE fitemid = ?"));
        if (!kept)
            return Result<LedgerPage>(kept.problem());
        Db::SqliteStatement &item = **kept;
        item.reset();
        if (const Status bound = item.bind(0, itemId); !bound)
            return Result<LedgerPage>(bound.problem());
        const int stepped = item.step();
        const Status failed = stepped == SQLITE_ROW || stepped == SQLITE_DONE ? Status() : item.failure();
        if (stepped == SQLITE_ROW) {
            page.itemLine = m_settings.itemWord + QStringLiteral("代码：") + item.textOf(0) + QStringLiteral("，")
                + m_settings.itemWord + QStringLiteral("名称：") + item.textOf(1) + QStringLiteral("，规格型号：")
                + item.textOf(2);
            unit = item.textOf(3);
        }
        // Let go of the row, so that the statement holds no read of the database open between pages.
        item.reset();
        if (!failed)
            return Result<LedgerPage>(failed.problem());
    }

    const Result<Stock::OpeningStock> opening = m_reader.openingStock(db);
    if (!opening)
        return Result<LedgerPage>(opening.problem());
    const auto nameOf = [&](const Report::RecordNameTables::Source &records, qint64 id) { return m_names.name(db, records, id); };

    // Opening rows by warehouse and project name; the pair of empty names always has one.
    std::map<std::pair<QString, QString>, LedgerOpening> openings;
    openings[{QString(), QString()}] = LedgerOpening{};
    const auto addOpening = [&](qint64 stockId, qint64 projectId, double qty, double amount) -> Status {
        const Result<QString> stock = nameOf(LedgerStocks, stockId);
        if (!stock)
            return stock.status();
        const Result<QString> project = nameOf(LedgerProjects, projectId);
        if (!project)
            return project.status();
        LedgerOpening &row = openings[{*stock, *project}];
        row.stock = *stock;
        row.project = *project;
        row.qty += qty;
        row.amount += amount;
        return Status();
    };
    Status added;
    const Status balances = m_reader.forEachOpeningRow(db, *opening, {.ids = QList<qint64>{itemId}},
                                                       [&](const Stock::OpeningRow &row) {
                                                           added = addOpening(row.stockId, row.projectId, row.qty, row.amount);
                                                           return added.ok();
                                                       });
    if (!balances)
        return Result<LedgerPage>(balances.problem());
    if (!added)
        return Result<LedgerPage>(added.problem());

    // The item's lines up to the end in one pass: those dated before the start add to the opening rows
    // when they count after the opening data (opening->billCondition), the others are the ledger's.
    const QString countedFrom = opening->hasCarryForward() ? Db::isoDate(opening->baseStart()) : QString();
    Stock::MovementQuery query;
    query.items.ids = QList<qint64>{itemId};
    query.sidedTypes = true;
    // The bill's number, fields and the memo: what the rows show of a line.
    query.withBillNoAndMemo = true;
    // A start after the end still takes every line before the start into the opening rows.
    query.to = from.isValid() && to.isValid() && from > to ? from.addDays(-1) : to;
    std::vector<LedgerLine> &lines = m_work->lines;
    lines.clear();
    const Status read = m_reader.forEachMovement(db, query, [&](const Stock::Movement &m) {
        if (m.date < dates.fromStored) {
            if (m.date < countedFrom)
                return true;
            added = addOpening(m.stockId, m.projectId, m.qty, m.amount);
            return added.ok();
        }
        if (dates.endStored.isEmpty() || m.date < dates.endStored)
            lines.push_back(LedgerLine::of(m));
        return true;
    });
    if (!read)
        return Result<LedgerPage>(read.problem());
    if (!added)
        return Result<LedgerPage>(added.problem());
    std::sort(lines.begin(), lines.end(), [](const LedgerLine &a, const LedgerLine &b) {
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

    // The texts many rows show, each kept once among the page's texts, and where each line's stand.
    PageTexts &texts = m_work->texts;
    texts.start();
    const qint32 yearPeriodText = texts.add(QStringLiteral("0,0"));
    const qint32 unitText = texts.add(unit);
    const qint32 startText = texts.add(dates.fromShown);
    const qint32 endText = texts.add(dates.toShown);
    const qint32 openingText = texts.add(QStringLiteral("期初余额"));
    const qint32 totalText = texts.add(QStringLiteral("本期合计"));
    std::vector<LineTexts> &lineTexts = m_work->lineTexts;
    lineTexts.resize(lines.size());
    for (size_t i = 0; i < lines.size(); ++i) {
        const LedgerLine &line = lines[i];
        LineTexts &at = lineTexts[i];
        // The lines come by date: the shown date changes with the stored one.
        at.date = i > 0 && line.date == lines[i - 1].date ? lineTexts[i - 1].date : texts.add(shownDate(line.date));
        // The type's name is that of the stored bill: both halves of a transfer show the transfer's.
        at.type = texts.name(db, m_names, LedgerBillTypes,
                             line.type == Stock::BillTypeId::TransferSending ? Stock::BillTypeId::Transfer : line.type);
        at.summary = texts.name(db, m_names, *line.summarySource, line.summaryId);
        at.stock = texts.name(db, m_names, LedgerStocks, line.stockId);
        at.project = texts.name(db, m_names, LedgerProjects, line.projectId);
    }
    if (!texts.status())
        return Result<LedgerPage>(texts.status().problem());
    // The table's texts start with the page's shared ones; a line's bill number and memo follow them.
    const qint32 shared = table.addSharedTexts(texts.texts());
    table.reserveRows(int(openings.size() + lines.size()) + 1, 2);

    // Cell (r, c) shows the shared text at `place` among the page's texts.
    const auto putShared = [&](int r, int c, qint32 place) { table.setSharedText(r, c, shared + place); };
    const auto fixedCells = [&](int r, qint64 billId, qint32 date, qint32 billName) {
        table.setNumber(r, BillId, double(billId));
        table.setNumber(r, Period, 0);
        table.setNumber(r, ItemId, double(itemId));
        putShared(r, YearPeriod, yearPeriodText);
        putShared(r, Date, date);
        putShared(r, BillName, billName);
        putShared(r, Unit, unitText);
    };
    // A quantity, its price and its amount from column `first` on: the price the amount over the
    // quantity where both are some.
    const auto putFigures = [&](int r, int first, double qty, double amount) {
        putLedgerNumber(table, r, first, qty);
        putLedgerNumber(table, r, first + 2, amount);
        if (!isZero(qty) && !isZero(amount))
            table.setNumber(r, first + 1, priceCellFigure(amount, qty, m_settings.priceDecimals));
    };

    double balanceQty = 0;
    double balanceAmount = 0;
    for (const auto &[key, row] : openings) {
        const int r = table.appendRow(Report::RowKind::Subtotal);
        table.setRowShade(r, Report::TotalRowShade);
        fixedCells(r, 0, startText, openingText);
        table.setText(r, Warehouse, row.stock);
        table.setText(r, Project, shownProject(row.project));
        putFigures(r, BalanceQty, row.qty, row.amount);
        balanceQty += row.qty;
        balanceAmount += row.amount;
    }

    double inQty = 0;
    double inAmount = 0;
    double outQty = 0;
    double outAmount = 0;
    for (size_t i = 0; i < lines.size(); ++i) {
        const LedgerLine &line = lines[i];
        const LineTexts &at = lineTexts[i];
        const int r = table.appendRow(Report::RowKind::Data, Report::DrillKeys{{}, {}, {}, line.billId});
        table.setRowShade(r, Report::LineRowShade);
        fixedCells(r, line.billId, at.date, at.type);
        putShared(r, Summary, at.summary);
        table.setText(r, BillNo, line.billNo);
        putShared(r, Warehouse, at.stock);
        putShared(r, Project, at.project);
        table.setText(r, Memo, line.memo);

        // The layer signs what leaves stock negative; the ledger shows each line as the bill stores it,
        // on its side, and moves the balance by the signed value.
        const bool receive = Stock::billType(line.type).side == Stock::BillSide::Receive;
        const double storedQty = receive ? line.qty : -line.qty;
        const double storedAmount = receive ? line.amount : -line.amount;
        putFigures(r, receive ? InQty : OutQty, storedQty, storedAmount);
        (receive ? inQty : outQty) += storedQty;
        (receive ? inAmount : outAmount) += storedAmount;
        balanceQty += line.qty;
        balanceAmount += line.amount;
        putFigures(r, BalanceQty, balanceQty, balanceAmount);
    }

    const int total = table.appendRow(Report::RowKind::Total);
    table.setRowShade(total, Report::TotalRowShade);
    fixedCells(total, 0, endText, totalText);
    putFigures(total, InQty, inQty, inAmount);
    putFigures(total, OutQty, outQty, outAmount);
    putFigures(total, BalanceQty, balanceQty, balanceAmount);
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
