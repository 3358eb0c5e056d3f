/*
 * Works out the stock ledger of one item at a time from tables held in memory. The constructor
 * loads the names, the base period and the bills up to the end date, and prepares two statements
 * that `rows` runs again for each item. `rows` folds the lines before the start into opening sums,
 * sorts the remaining sides, then visits the opening rows, the lines and the total while carrying
 * one running balance. The visited rows only point at texts, some of them local to `rows`, so a
 * visitor that keeps any must copy them during the call.
 */
#include "bench/plainledger.h"

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <map>
#include <tuple>
#include <utility>

namespace Dovrak::Bench::Plain {

namespace {

// The tblSystemInfo rows of the carry-forward's base year and period.
constexpr sqlite3_int64 CarryForwardYearRow = 46;
constexpr sqlite3_int64 CarryForwardPeriodRow = 47;

// A whole number written in `text` with blanks around it; false for anything else.
bool wholeNumber(std::string_view text, sqlite3_int64 *number)
{
    // `from_chars` does not skip blanks itself, so they are cut off first. It also stops quietly
    // at the first character that is no digit, hence the check that it reached the end: " 7 "
    // gives 7, while "7a" and "7.5" are refused.
    while (!text.empty() && text.front() == ' ')
        text.remove_prefix(1);
    while (!text.empty() && text.back() == ' ')
        text.remove_suffix(1);
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), *number);
    return error == std::errc() && end == text.data() + text.size() && !text.empty();
}

// The day after `day` ("YYYY-MM-DD"), as stored.
std::string ledgerDayAfter(const std::string &day)
{
    // Only the three leading numbers are read, so a time of day is dropped, and a text without
    // them comes back unchanged. "2024-02-28" gives "2024-02-29" in that leap year; "2024-12-31"
    // runs over both the month and the year to "2025-01-01".
    int year = 0;
    int month = 0;
    int date = 0;
    if (std::sscanf(day.c_str(), "%d-%d-%d", &year, &month, &date) != 3)
        return day;
    static constexpr int Days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
    const int inMonth = month == 2 && leap ? 29 : Days[(month - 1) % 12];
    if (++date > inMonth) {
        date = 1;
        if (++month > 12) {
            month = 1;
            ++year;
        }
    }
    char text[48];
    std::snprintf(text, sizeof text, "%04d-%02d-%02d", year, month, date);
    return text;
}

// One line of the item on one side of its bill, before it is put in the ledger's order.
struct SideLine
{
    sqlite3_int64 billId = 0;
    sqlite3_int64 lineId = 0;
    int type = 0; // 10 for a transfer's sending half
    // The warehouse of this side: the bill's first one, or its second for a sending half.
    sqlite3_int64 stock = 0;
    double qty = 0; // as stored
    double amount = 0;
    std::string memo;
};

} // namespace

// The `ifnull` keeps opening rows whose period type is null, which `NOT IN` alone would drop. The
// year and period are bound in `rows`, once the base period is known.
LedgerReading::LedgerReading(sqlite3 *db, std::string from, std::string to)
    : m_db(db), m_from(std::move(from)), m_to(std::move(to)),
      m_openingRows(db,
                    "SELECT fstockid, fProjectId, fqty, famount FROM tblStockbal WHERE fitemid = ?"
                    " AND (ifnull(ftypeid, 0) NOT IN (1, 2) OR (ftypeid = 1 AND fyear = ? AND fperiod = ?))"),
      m_lines(db, "SELECT finterid, fentryid, fqty, famount, fmemory FROM icstockbillentry WHERE fitemid = ?")
{
    Statement items(db, ItemTextsSql);
    Statement stocks(db, "SELECT fitemid, fname FROM tblStock");
    Statement projects(db, "SELECT fitemid, fname FROM tblGC");
    Statement suppliers(db, "SELECT fitemid, fname FROM tblSupply");
    Statement customers(db, "SELECT fitemid, fname FROM tblOrganization");
    Statement departments(db, "SELECT fitemid, fname FROM tblDepartment");
    Statement types(db, "SELECT ftypeid, fNewBillName FROM tblMaxBillNo");
    // Each reader keeps an earlier failure in `m_ok`, so one bad table fails the whole reading
    // even if the later ones are read in full.
    m_items = readItems(items, &m_ok);
    m_stocks = readNames(stocks, &m_ok);
    m_projects = readNames(projects, &m_ok);
    m_suppliers = readNames(suppliers, &m_ok);
    m_customers = readNames(customers, &m_ok);
    m_departments = readNames(departments, &m_ok);
    m_typeNames = readNames(types, &m_ok);
    m_ok = m_ok && m_openingRows.ok() && m_lines.ok() && readBaseAndBills();
    if (!m_ok)
        failed(db, "the plain ledger");
}

bool LedgerReading::readBaseAndBills()
{
    Statement base(m_db, "SELECT ftypeid, fvalue FROM tblSystemInfo WHERE ftypeid IN (?, ?)");
    if (!base.bind(1, CarryForwardYearRow) || !base.bind(2, CarryForwardPeriodRow))
        return false;
    std::string year;
    std::string period;
    // The row's id picks which text is filled; a row that is not there leaves its text empty.
    while (base.next())
        (base.integer(0) == CarryForwardYearRow ? year : period) = base.text(1);
    if (!base.finished())
        return false;
    // A blank or absent year means no carry-forward: `m_countedFrom` stays empty, and as every
    // text sorts at or after the empty one, no bill is too early to count. Once a year is given,
    // the period must be a whole number from 1 to 12 or the reading fails.
    if (year.find_first_not_of(' ') != std::string::npos) {
        if (!wholeNumber(year, &m_baseYear) || !wholeNumber(period, &m_basePeriod) || m_basePeriod < 1 || m_basePeriod > 12) {
            std::fprintf(stderr, "the plain ledger: no valid carry-forward period in \"%s\" and \"%s\"\n", year.c_str(),
                         period.c_str());
            return false;
        }
        char first[48];
        // Year 2024 and period 3 give "2024-03-01", zero-padded because it is compared with the
        // stored dates as text.
        std::snprintf(first, sizeof first, "%04lld-%02lld-01", m_baseYear, m_basePeriod);
        m_countedFrom = first;
    }

    // The end is tested as "before the next day" because stored dates may carry a time:
    // "2024-12-31 15:30:00" sorts after "2024-12-31" but before "2025-01-01". There is no lower
    // bound, since earlier bills feed the opening rows.
    Statement bills(m_db,
                    "SELECT finterid, ftrantype, fdate, fbillno, fstockid1, fstockid2, fProjectId, fsupplyid, fcustomerid,"
                    " fdeptid FROM icstockbill WHERE fcancellation = 0 AND ftrantype IN (1, 2, 3, 4, 5, 6, 7, 8, 9)"
                    " AND fdate < ?");
    if (!bills.bind(1, ledgerDayAfter(m_to)))
        return false;
    while (bills.next()) {
        // The values follow the order of `Bill`'s members, so the column list and the struct must
        // change together. Ids the query leaves out keep type 0.
        m_bills.at(bills.integer(0)) = {int(bills.integer(1)), std::string(bills.text(2)), std::string(bills.text(3)),
                                        bills.integer(4),      bills.integer(5),           bills.integer(6),
                                        bills.integer(7),      bills.integer(8),           bills.integer(9)};
    }
    return bills.finished();
}

std::vector<sqlite3_int64> LedgerReading::itemsByCode() const
{
    std::vector<sqlite3_int64> ids;
    ids.reserve(m_items.size());
    for (const auto &[id, texts] : m_items)
        ids.push_back(id);
    // The id settles equal codes; without it their order would hang on the hash table's.
    std::sort(ids.begin(), ids.end(), [&](sqlite3_int64 a, sqlite3_int64 b) {
        const int byCode = compareCodes(m_items.at(a).code, m_items.at(b).code);
        return byCode != 0 ? byCode < 0 : a < b;
    });
    return ids;
}

const ItemTexts *LedgerReading::item(sqlite3_int64 itemId) const
{
    const auto found = m_items.find(itemId);
    return found != m_items.end() ? &found->second : nullptr;
}

const std::string &LedgerReading::nameIn(const Names &names, sqlite3_int64 id) const
{
    static const std::string none;
    // Id 0 stands for no record and is not looked up. An unknown id gives the same lasting empty
    // text, so callers may keep the address of the result.
    const auto found = id != 0 ? names.find(id) : names.end();
    return found != names.end() ? found->second : none;
}

bool LedgerReading::rows(sqlite3_int64 itemId, const std::function<void(const LedgerRow &)> &visit)
{
    static const std::string none;
    // The opening rows by warehouse name, then project name.
    std::map<std::pair<std::string, std::string>, std::pair<double, double>> openings;
    // Gives even an item without stock or bills one opening row. It is visited first, as empty
    // names sort before others.
    openings[{none, none}];
    // SQLite refuses new values on a statement that has been stepped and not reset, so the reset
    // comes first.
    if (!m_openingRows.reset() || !m_openingRows.bind(1, itemId) || !m_openingRows.bind(2, m_baseYear)
        || !m_openingRows.bind(3, m_basePeriod))
        return false;
    while (m_openingRows.next()) {
        // The key is the pair of names, not ids: warehouses of the same name share one row, and
        // unknown ids fall under the empty name.
        auto &sums = openings[{nameIn(m_stocks, m_openingRows.integer(0)), nameIn(m_projects, m_openingRows.integer(1))}];
        sums.first += m_openingRows.number(2);
        sums.second += m_openingRows.number(3);
    }
    if (!m_openingRows.finished())
        return failed(m_db, "plain ledger opening rows");

    // The lines: before the start into the opening rows where they count, the others the ledger's.
    std::vector<SideLine> lines;
    if (!m_lines.reset() || !m_lines.bind(1, itemId))
        return false;
    while (m_lines.next()) {
        const Bill &bill = m_bills[m_lines.integer(0)];
        if (bill.type == 0)
            continue;
        SideLine line{m_lines.integer(0), m_lines.integer(1),          bill.type, bill.stock1, m_lines.number(2),
                      m_lines.number(3),  std::string(m_lines.text(4))};
        // Gives a transfer line two sides. With 5 moved, type 9 receives 5 at `stock1` and the
        // copy of type 10 issues 5 at `stock2`.
        const auto sides = [&](auto &&take) {
            take(line);
            if (bill.type == 9) {
                SideLine sending = line;
                sending.type = 10;
                sending.stock = bill.stock2;
                take(sending);
            }
        };
        // The dates compare as text, and a start day with a time of day still sorts at or after
        // the bare start.
        if (bill.date >= m_from) {
            sides([&](const SideLine &side) { lines.push_back(side); });
        } else if (bill.date >= m_countedFrom) {
            // An opening of 10, a receipt of 4 and an issue of 6 before the start leave 8 in the
            // opening row of that warehouse and project.
            sides([&](const SideLine &side) {
                const double sign = issuing(side.type) ? -1 : 1;
                auto &sums = openings[{nameIn(m_stocks, side.stock), nameIn(m_projects, bill.project)}];
                sums.first += sign * side.qty;
                sums.second += sign * side.amount;
            });
        }
    }
    if (!m_lines.finished())
        return failed(m_db, "plain ledger lines");
    // Type comes before bill number, so on equal dates all receiving halves of transfers precede
    // all sending ones.
    std::sort(lines.begin(), lines.end(), [&](const SideLine &a, const SideLine &b) {
        const Bill &x = m_bills[a.billId];
        const Bill &y = m_bills[b.billId];
        if (x.date != y.date)
            return x.date < y.date;
        if (a.type != b.type)
            return a.type < b.type;
        if (const int byNumber = compareCodes(x.billNo, y.billNo); byNumber != 0)
            return byNumber < 0;
        return std::tie(a.billId, a.lineId) < std::tie(b.billId, b.lineId);
    });

    static const std::string openingName = "期初余额";
    static const std::string totalName = "本期合计";
    double balanceQty = 0;
    double balanceAmount = 0;
    for (const auto &[names, sums] : openings) {
        LedgerRow row;
        row.date = m_from;
        row.typeName = &openingName;
        row.stock = &names.first;
        row.project = &names.second;
        row.balanceQty = sums.first;
        row.balanceAmount = sums.second;
        // The running balance covers all warehouses together: openings of 10 and 5 start the lines
        // from 15.
        balanceQty += sums.first;
        balanceAmount += sums.second;
        visit(row);
    }
    LedgerRow total;
    total.kind = LedgerRow::Kind::Total;
    total.date = m_to;
    total.typeName = &totalName;
    for (const SideLine &line : lines) {
        const Bill &bill = m_bills[line.billId];
        LedgerRow row;
        row.kind = LedgerRow::Kind::Line;
        row.billId = line.billId;
        row.date = std::string_view(bill.date).substr(0, 10);
        // Both halves of a transfer show the transfer's name.
        row.typeName = &nameIn(m_typeNames, line.type == 10 ? 9 : line.type);
        // Each half of a transfer names the warehouse at its other end, while `row.stock` below
        // names its own.
        switch (line.type) {
        case 1:
            row.summary = &nameIn(m_suppliers, bill.supplier);
            break;
        case 4:
            row.summary = &nameIn(m_customers, bill.customer);
            break;
        case 9:
            row.summary = &nameIn(m_stocks, bill.stock2);
            break;
        case 10:
            row.summary = &nameIn(m_stocks, bill.stock1);
            break;
        default:
            row.summary = &nameIn(m_departments, bill.department);
            break;
        }
        row.billNo = &bill.billNo;
        row.stock = &nameIn(m_stocks, line.stock);
        row.project = &nameIn(m_projects, bill.project);
        row.memo = &line.memo;
        // Figures keep their stored sign and only the column depends on the type: a stored -2 of a
        // receiving type shows as -2 received and lowers the balance by 2.
        const bool issued = issuing(line.type);
        (issued ? row.outQty : row.inQty) = line.qty;
        (issued ? row.outAmount : row.inAmount) = line.amount;
        (issued ? total.outQty : total.inQty) += line.qty;
        (issued ? total.outAmount : total.inAmount) += line.amount;
        balanceQty += issued ? -line.qty : line.qty;
        balanceAmount += issued ? -line.amount : line.amount;
        row.balanceQty = balanceQty;
        row.balanceAmount = balanceAmount;
        visit(row);
    }
    // The total's received and issued sums cover the lines alone, but its balance includes the
    // openings: 15 with 4 in and 6 out closes at 13.
    total.balanceQty = balanceQty;
    total.balanceAmount = balanceAmount;
    visit(total);
    return true;
}

} // namespace Dovrak::Bench::Plain
