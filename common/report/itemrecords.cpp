/*
 * Reads the whole item table in one pass over an SQLite statement and hands the rows out one at a
 * time, so no list of items is built here.
 */
#include "common/report/itemrecords.h"

#include "common/db/sqlitestatement.h"

namespace Dovrak::Report {

namespace {

// Column positions of the item statement.
namespace ItemField {
// In the order of the SELECT list below; the two must change together.
enum : int { Id, Code, Name, Model, Unit, UnitId, MinQty, MaxQty };
}

} // namespace

Status forEachItemRecord(const QSqlDatabase &db, const std::function<void(const ItemRecord &)> &visit)
{
    Db::SqliteStatement rows(db);
    if (const Status prepared = rows.prepare(
            QStringLiteral("SELECT fitemid, fnumber, fname, fmodel, funit, funitid, fMinQty, fMaxQty FROM icitem"));
        !prepared)
        return prepared;
    // Refilled for every row, so a visitor must copy what it keeps.
    ItemRecord item;
    int stepped = SQLITE_ROW;
    while ((stepped = rows.step()) == SQLITE_ROW) {
        item.id = rows.integer(ItemField::Id);
        item.code = rows.textOf(ItemField::Code);
        item.name = rows.textOf(ItemField::Name);
        item.model = rows.textOf(ItemField::Model);
        item.unit = rows.textOf(ItemField::Unit);
        item.unitId = rows.integer(ItemField::UnitId);
        item.minQty = rows.number(ItemField::MinQty);
        item.maxQty = rows.number(ItemField::MaxQty);
        visit(item);
    }
    // An error ends the loop too; the rows before it have been visited by then.
    return stepped == SQLITE_DONE ? Status() : rows.failure();
}

} // namespace Dovrak::Report
