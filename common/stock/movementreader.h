#pragma once

#include "common/db/sqlitestatement.h"
#include "common/platform/result.h"
#include "common/stock/billmovements.h"
#include "common/stock/openingstock.h"

#include <QSqlDatabase>
#include <QString>

#include <functional>
#include <memory>

// Reads one query after another as the movement layer's functions read them (the opening-stock rule,
// the opening rows, the movements), on the statements it prepared at its first reading: a window that
// pages through items one query at a time (the stock ledger) prepares a statement once instead of on
// every page, where preparing the statement of an item's lines costs more than reading them. Each
// statement stands reset between readings, so that it holds no read of the database open. Given a
// connection other than the last one's, it lets go of its statements and prepares them anew; a
// connection closed under them is closed once they are gone, as Db::Statements closes one.
//
//   Stock::MovementReader reader; // kept from page to page
//   Result<Stock::OpeningStock> opening = reader.openingStock(db);
//   Status read = reader.forEachMovement(db, query, [&](const Stock::Movement &m) { … return true; });
namespace Dovrak::Stock {

class MovementReader
{
public:
    MovementReader();
    ~MovementReader();
    MovementReader(MovementReader &&) noexcept;
    MovementReader &operator=(MovementReader &&) noexcept;

    // As OpeningStock::read.
    Result<OpeningStock> openingStock(const QSqlDatabase &db);
    // As Stock::forEachOpeningRow by the rule `opening`.
    Status forEachOpeningRow(const QSqlDatabase &db, const OpeningStock &opening, const ItemSelection &items,
                             const std::function<bool(const OpeningRow &)> &visit);
    // As Stock::forEachMovement.
    Status forEachMovement(const QSqlDatabase &db, const MovementQuery &query,
                           const std::function<bool(const Movement &)> &visit);

    // The statement of `sql` on `db`, prepared at its first use and kept as the reader's own are, for a
    // caller's reading beside them (an item's row); reset it at the end of the reading.
    Result<Db::SqliteStatement *> statement(const QSqlDatabase &db, const QString &sql);

private:
    class Kept;
    std::unique_ptr<Kept> m_kept;
};

} // namespace Dovrak::Stock
