#pragma once

#include "bench/plainreading.h"

#include <functional>
#include <string>
#include <unordered_map>
#include <vector>

// A plain reading of the stock ledger on the SQLite C API, one item at a time, worked out from the
// ledger's rules alone: the names it shows, the carry-forward base period and the counted bills read once,
// then for each item its opening rows and its lines. Opening stock by the one opening-stock rule: the
// opening data's balance rows (no period type 1 or 2) and, after a carry-forward (tblSystemInfo rows 46
// and 47), the base period's period-opening rows (type 1); on top of them the lines of the bills dated
// before the start, from the first day of the base period on where there is one. Opening rows are by
// warehouse and project name, the pair of empty names always among them; the lines from the start to the
// end follow by date, type (a transfer's sending half as 10 after its receiving one), bill number
// (letters without their case), bill and line, each on its side with the running balance after it.
//
//   Plain::LedgerReading ledger(db, "2024-07-01", "2024-12-31");
//   ledger.item(itemId, [&](const Plain::LedgerRow &row) { … row.kind, row.balanceQty … });
namespace Dovrak::Bench::Plain {

// One row of an item's ledger: an opening row, a line on its side, or the closing total row.
struct LedgerRow
{
    enum class Kind { Opening, Line, Total };
    Kind kind = Kind::Opening;
    sqlite3_int64 billId = 0; // a line's bill, else 0
    std::string_view date;    // as shown: the start, the line's day, the end
    const std::string *typeName = nullptr;
    const std::string *summary = nullptr; // the supplier, customer, department or other warehouse of a line
    const std::string *billNo = nullptr;
    const std::string *stock = nullptr;
    const std::string *project = nullptr;
    const std::string *memo = nullptr;
    // Received and issued as the bills store them: a line's on its side, the total row's sums of both.
    double inQty = 0;
    double inAmount = 0;
    double outQty = 0;
    double outAmount = 0;
    // An opening row's own figures; a line's and the total row's the balance after it.
    double balanceQty = 0;
    double balanceAmount = 0;
};

class LedgerReading
{
public:
    // The ledger from `from` to `to` (stored dates, "YYYY-MM-DD", both included).
    LedgerReading(sqlite3 *db, std::string from, std::string to);

    // False where a statement failed while the reading was made ready (printed).
    bool ok() const { return m_ok; }

    // The items the ledger pages through: every item in the order of its code (letters without their
    // case), then its id.
    std::vector<sqlite3_int64> itemsByCode() const;
    // The item's texts; null for an item not in the basic data.
    const ItemTexts *item(sqlite3_int64 itemId) const;

    // Hands the rows of the item's ledger to `visit` in the ledger's order. False where a statement failed.
    bool rows(sqlite3_int64 itemId, const std::function<void(const LedgerRow &)> &visit);

private:
    struct Bill
    {
        int type = 0; // 0: no counted bill
        std::string date;
        std::string billNo;
        sqlite3_int64 stock1 = 0;
        sqlite3_int64 stock2 = 0;
        sqlite3_int64 project = 0;
        sqlite3_int64 supplier = 0;
        sqlite3_int64 customer = 0;
        sqlite3_int64 department = 0;
    };
    using Names = std::unordered_map<sqlite3_int64, std::string>;

    const std::string &nameIn(const Names &names, sqlite3_int64 id) const;
    bool readBaseAndBills();

    sqlite3 *m_db = nullptr;
    std::string m_from;
    std::string m_to;
    bool m_ok = true;
    std::unordered_map<sqlite3_int64, ItemTexts> m_items;
    Names m_stocks;
    Names m_projects;
    Names m_suppliers;
    Names m_customers;
    Names m_departments;
    Names m_typeNames;
    // The carry-forward's base period; 0 for none.
    sqlite3_int64 m_baseYear = 0;
    sqlite3_int64 m_basePeriod = 0;
    std::string m_countedFrom; // the first day of the base period; empty: every bill counts
    TableById<Bill> m_bills;
    Statement m_openingRows;
    Statement m_lines;
};

} // namespace Dovrak::Bench::Plain
