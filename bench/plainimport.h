#pragma once

#include "common/stock/zerorule.h"
#include "setup/core/basicdataimport.h"
#include "setup/core/importfields.h"

#include <QList>
#include <QVariantList>

#include <sqlite3.h>

#include <cstdint>
#include <string>
#include <vector>

// The fastest plain way to import a sheet of items in overwrite mode on the SQLite C API: what the import
// benchmark sets importSummary beside. It makes the same writes with every statement prepared once and its
// values bound as they are. A record row's item is found by its code and updated in place, or added
// under the next id of the item counter, its unit record written with its unit's text (the item's own
// record where the text names it; a unit its lines, opening rows or stock would read otherwise fails the
// row); its category and the entries its fields name are found once a batch; where its opening figures
// changed, its opening rows are replaced and its current stock is summed afresh from them and its bill
// lines. A category row is found under its parent, or added. The
// rows go in batches of one transaction each, a row under a savepoint of its own so that a row whose
// writes fail is undone alone (the connection's temporary store set to memory, so that the savepoint's
// journal is not written to a temporary file page by page); the counter is read once a batch and written
// back at its end.
//
//   Plain::ImportTally tally;
//   const bool done = Plain::importItems(handle, {sheet, fields, mapping, zeroRule, Setup::DefaultImportBatchRows}, &tally);
//   const std::vector<Plain::TableDigest> written = Plain::writtenTables(handle); // set beside the import's
namespace Dovrak::Bench::Plain {

// What importItems is given: the sheet (headings in its first row), the item class's import fields
// (Setup::loadImportFields), the mapping of the fields to sheet columns (Setup::mapColumns), the rule
// that says when two figures are the same, and the sheet rows of a batch.
struct ItemImport
{
    const QList<QVariantList> &sheet;
    const QList<Setup::ImportField> &fields;
    const QList<int> &mapping;
    Stock::ZeroRule zeroRule;
    int batchRows = Setup::DefaultImportBatchRows;
};

// What a plain import did: its rows written and failed, and the batches it committed.
struct ImportTally
{
    int written = 0;
    int failed = 0;
    int batches = 0;
};

// Imports `import` into the item class of the account set on `db`, whose opening stock must have no
// carry-forward. False, the reason printed, when the class cannot be read or a batch could not be
// committed (a failing row only counts as failed).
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
