#pragma once

#include "bench/cellcomparison.h"

#include <sqlite3.h>

#include <functional>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

// The item class of an account set read plainly, on the SQLite C API, as the basic-data spreadsheet lays
// it out: what the import and export benchmark sets the exported file and the rows an import left
// beside. The headings are the visible fields' captions in the order of their ids with "是否为分类" and
// "所属分类" after the first two and "期初数量" and "期初金额" at the end. A category shows its name in
// column 2, "是" in column 3 and its parent's name in column 4; an item its short code, code and name
// from tblItem, its parent's name, its further fields from the class table (a field valued from another
// class or list as that entry's name) and its opening rows summed: the balance rows of the opening data
// (no period type 1 or 2). The entries come in the order of their path and depth, locked ones left out.
//
//   Plain::ItemSheetReading reading(db);
//   comparison.compare(1, &shownHeadings, &reading.headings());
//   const bool done = reading.forEachRow([&](const Bench::CellRow &row) { … });
namespace Dovrak::Bench::Plain {

class ItemSheetReading
{
public:
    // Reads the class's fields, the names an entry may be valued from and the opening sums on `db`,
    // which must have no carry-forward; the reason printed where one cannot be read.
    explicit ItemSheetReading(sqlite3 *db);

    bool ok() const { return m_ok; }
    const CellRow &headings() const { return m_headings; }
    // The decimals each column's figures are compared to: a field's own, two at least (a cent).
    const std::vector<ShownDecimals> &decimals() const { return m_decimals; }

    // What an item's field left blank reads as, by column: a number 0, empty for a date (stored as
    // the set's blank date, which the sheet shows empty), a text and the columns that are no field
    // of the class table.
    const CellRow &storedBlanks() const { return m_storedBlanks; }

    // Calls `visit` on each entry's row in the sheet's order; false, the reason printed, on a failure.
    bool forEachRow(const std::function<void(const CellRow &)> &visit) const;

private:
    struct Field
    {
        std::string column;
        int valuedFrom = -1; // 0: a record of a tree class (its name in tblItem), 1: an entry of a simple list
        bool date = false;   // a date field (type 0)
    };

    bool readClass();
    bool readNames();
    bool readOpenings();

    sqlite3 *m_db;
    bool m_ok = false;
    std::string m_table;
    std::vector<Field> m_fields;
    CellRow m_headings;
    std::vector<ShownDecimals> m_decimals;
    CellRow m_storedBlanks;
    std::unordered_map<sqlite3_int64, std::string> m_recordNames;
    std::unordered_map<sqlite3_int64, std::string> m_listNames;
    std::unordered_map<sqlite3_int64, std::pair<double, double>> m_openings; // quantity, amount
};

} // namespace Dovrak::Bench::Plain
