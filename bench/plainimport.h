#pragma once

// The plain import of items, the reference the import benchmark sets importSummary beside. It owes
// nothing to the program's code: neither this header nor plainimport.cpp includes a header of the
// program (only Qt's, SQLite's, the standard library's and the benchmarks' own plainreading.h and
// referencerounding.h), and every rule it follows (the sheet's layout, how a cell reads, which opening
// rows are the opening data, how an opening changes its rows, how a bill type moves stock, when two
// figures are the same) is written out here again from the rules themselves, so that a change of the
// program's structures moves the program alone.

#include <QList>
#include <QString>
#include <QVariantList>

#include <sqlite3.h>

#include <cstdint>
#include <string>
#include <vector>

// The fastest plain way to import a sheet of items in overwrite mode on the SQLite C API. It makes the
// same writes as the import with every statement prepared once and its values bound as they are. The
// rows go in batches of one transaction each; when a batch begins, the item counter, the entries its
// rows name by code (one statement for all the codes of the batch) and what their opening rows come to
// (one statement) are read. A record row's item is updated in place, or added under the next id of the
// counter, its unit record written with its unit's text (the item's own record where the text names
// it; a unit its lines, opening rows or stock would read otherwise fails the row); its category and the
// entries its fields name are found once a batch; where its opening figures changed, its opening rows
// change where they stand (an increase to the first, a decrease from the last up, the price as the
// opening-balance window works it out from a quantity and an amount typed), or an item without rows
// gets one without warehouse where a figure is given, and what each row's change moves at its
// warehouse is added to current stock. A row's writes go under a savepoint of its own, so that a row whose writes
// fail is undone alone (the connection's temporary store set to memory, so that the savepoint's journal
// is not written to a temporary file page by page). When the batch ends, the current-stock rows that
// hold nothing are removed (an item whose row may be a residue of its sums summed afresh from its
// opening rows and its bill lines), and the counter is written back. A category row is found under its
// parent, or added.
//
//   Plain::ImportTally tally;
//   const bool done = Plain::importItems(handle, {sheet, fields, mapping, 4, 2000}, &tally);
//   const std::vector<Plain::TableDigest> written = Plain::writtenTables(handle); // set beside the import's
namespace Dovrak::Bench::Plain {

// A row of the import's field list, in the list's order: field row r is mapped to sheet column
// mapping[r] (from 1; 0 for none).
struct ImportField
{
    enum class Role {
        Value,        // a column of the class table, or the item's opening quantity or amount
        CategoryFlag, // whether the row is a category
        Other,        // the parent, read from its fixed sheet column
    };
    enum class Kind { Text, Number, Date, TreeEntry, ListEntry };

    Role role = Role::Value;
    QString name;    // the class-table column: fNumber, fName, fShortNumber (tblItem's), fQty, …
    QString caption; // a further field without one is not imported
    Kind kind = Kind::Text;
    int valueClassId = 0; // the class or the list whose entries a TreeEntry or ListEntry field names
};

// What importItems is given: the sheet (headings in its first row), the item class's import fields,
// the mapping of the fields to sheet columns, the decimals stock quantities are held with (a quantity
// below half a unit of them is no change; amounts are held as stored), and the sheet rows of a batch.
struct ItemImport
{
    const QList<QVariantList> &sheet;
    const QList<ImportField> &fields;
    const QList<int> &mapping;
    int heldQuantityDecimals = 2;
    int batchRows = 2000;
};

// What a plain import did: its rows written and failed, and the batches it committed.
struct ImportTally
{
    int written = 0;
    int failed = 0;
    int batches = 0;
};

// Imports `import` into the item class (class 3) of the account set on `db`, whose opening stock must
// have no carry-forward. False, the reason printed, when the class cannot be read or a batch could not
// be committed (a failing row only counts as failed).
bool importItems(sqlite3 *db, const ItemImport &import, ImportTally *tally);

// One table an import writes, digested: its rows and a digest of all their values (each value's type
// and its bytes) that does not depend on the order of the rows.
struct TableDigest
{
    std::string table;
    long long rows = 0;
    std::uint64_t digest = 0;

    bool operator==(const TableDigest &) const = default;
};

// The tables an import of items writes (tblItem, the item class's table, tblStockbal, tblTimeStock and
// tblMaxNum), each digested; empty, the reason printed, when one cannot be read.
std::vector<TableDigest> writtenTables(sqlite3 *db);

} // namespace Dovrak::Bench::Plain
