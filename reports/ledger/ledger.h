#pragma once

#include "common/platform/result.h"
#include "common/query/ranges.h"
#include "common/report/recordnames.h"
#include "common/report/table.h"
#include "common/stock/movementreader.h"

#include <QDate>
#include <QHash>
#include <QList>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>

#include <memory>

// The stock ledger (库存台账): for one item at a time, its opening balance at the start date by
// warehouse and project, every bill line that moved it up to the end date with the running balance
// after it, and the period's totals. GUI-free; the ledger window pages through the items its query
// selected and shows each page's table.
//
//   const Ledger::LedgerCriteria criteria{.from = from, .to = to, .items = {u"01"_s, u"02"_s}};
//   Result<QList<qint64>> ids = Ledger::selectLedgerItems(db, criteria);    // in code order
//   Result<Ledger::LedgerPage> page = Ledger::computeLedger(db, ids->first(), from, to, settings);
//   label->setText(page->itemLine);
//
// The ledger window pages through the items with one LedgerPages, which keeps what the pages share.
//
// Opening stock is the one opening-stock rule (common/stock/openingstock.h): the opening rows, plus the
// bills that count after them dated before the start. Bills are read through the one movement layer
// (common/stock/billmovements.h), the item's lines up to the end in one pass. Cancelled bills never
// count; unchecked ones do. Every bill type but the opening data (0) moves the ledger on its side of the
// bill-type table: a transfer stands twice, received (9) at its receiving warehouse and sent (10) from
// its sending one.
namespace Dovrak::Ledger {

struct LedgerSettings
{
    int quantityDecimals = 0;                  // intZeroNumber
    int priceDecimals = 2;                     // intPriceNumber
    QString itemWord = QStringLiteral("货品"); // gItemAllName
};

// The ledger's 22 columns.
namespace LedgerCol {
enum : int {
    BillId,     // the bill's id on movement rows, 0 on the others (shown)
    Period,     // hidden, 0
    ItemId,     // hidden
    YearPeriod, // hidden, "0,0"
    Date,
    Voucher, // hidden, empty
    BillName,
    Summary,
    BillNo,
    Unit,
    Warehouse,
    Project,
    InQty,
    InPrice,
    InAmount,
    OutQty,
    OutPrice,
    OutAmount,
    BalanceQty,
    BalancePrice,
    BalanceAmount,
    Memo,
    Count
};
} // namespace LedgerCol

// The ledger grid without rows: two header rows ("收入", "发出" and "结余" each over 数量, 单价, 金额),
// columns 1, 2, 3 and 5 hidden, the number formats of the settings.
Report::Table ledgerTable(const LedgerSettings &settings);

struct LedgerCriteria
{
    QDate from{};
    QDate to{};
    Query::CodeRange items{};      // whole codes, both ends included
    Query::CodeRange warehouses{}; // offered and printed, but they narrow nothing
    Query::CodeRange projects{};   // offered, but they narrow nothing
    bool movedOnly = false;        // 本期未发生不显示
};

// The items of the ledger, in code order: those whose code lies in the item range (whole codes); with
// movedOnly, only those on a line of an uncancelled bill dated within the range whose type is neither
// the opening data (0) nor a transfer (9), checked or not.
Result<QList<qint64>> selectLedgerItems(const QSqlDatabase &db, const LedgerCriteria &criteria);

// The criteria texts the ledger prints: start and end date, the item range's and the warehouse
// range's text.
QStringList ledgerCriteriaTexts(const LedgerCriteria &criteria);

struct LedgerPage
{
    // Opening and total rows on Report::TotalRowShade, movement rows on Report::LineRowShade.
    Report::Table table;
    // The item line above the grid: item word "代码：" code "，" item word "名称：" name "，规格型号："
    // model; empty when the item is no longer in the basic data.
    QString itemLine;
};

// The ledger of one item from `from` to `to` (both included).
Result<LedgerPage> computeLedger(const QSqlDatabase &db, qint64 itemId, const QDate &from, const QDate &to,
                                 const LedgerSettings &settings);

// The pages of one query's ledger, as the ledger window pages through its items: what the pages show
// alike is made once for all of them and kept while the window pages — the grid's columns, the names of
// warehouses, projects, suppliers, customers, departments and bill types (each table read whole at the
// first page that names from it), the dates as shown, and the statements the pages read with (prepared
// at the first page, Stock::MovementReader) —, so that a page reads no more than the opening-stock rule
// and its own item's row, opening rows and lines. A name changed after a table was read shows from the
// next query on; a record new since then is read when a page first names it.
//
//   Ledger::LedgerPages pages(settings); // kept from page to page
//   Result<Ledger::LedgerPage> page = pages.compute(db, ids.at(index), from, to);
class LedgerPages
{
public:
    explicit LedgerPages(const LedgerSettings &settings);
    ~LedgerPages();
    LedgerPages(LedgerPages &&) noexcept;
    LedgerPages &operator=(LedgerPages &&) noexcept;

    const LedgerSettings &settings() const { return m_settings; }

    // The ledger of one item from `from` to `to` (both included), as computeLedger computes it.
    Result<LedgerPage> compute(const QSqlDatabase &db, qint64 itemId, const QDate &from, const QDate &to);

private:
    // The texts of the dates of the pages, made again when the dates change.
    struct DateTexts
    {
        QDate from;
        QDate to;
        QString fromShown;  // as the opening rows show it
        QString toShown;    // as the total row shows it
        QString fromStored; // the first stored day of the ledger's lines; empty for no start
        QString endStored;  // the first stored day after them; empty for no end
    };
    const DateTexts &datesOf(const QDate &from, const QDate &to);
    // A stored date as the rows show it, worked out once for all the pages.
    const QString &shownDate(const QString &stored);

    // What a page works in (its lines, its shared texts), kept so that a page makes no room anew.
    struct Work;

    LedgerSettings m_settings;
    Report::Table m_columns; // the grid without rows
    Report::RecordNameTables m_names;
    DateTexts m_dates;
    QHash<QString, QString> m_shownDates;
    std::unique_ptr<Work> m_work;
    Stock::MovementReader m_reader; // the statements of the pages, prepared at the first
};

// Which of the paging commands (首页, 后退, 前进, 末页) can be used on item `index` of `count`.
struct LedgerNavigation
{
    bool first = false;
    bool back = false;
    bool next = false;
    bool end = false;
    friend bool operator==(const LedgerNavigation &, const LedgerNavigation &) = default;
};
LedgerNavigation ledgerNavigation(int index, int count);

} // namespace Dovrak::Ledger
