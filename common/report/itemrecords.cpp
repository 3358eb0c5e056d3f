#include "common/report/itemrecords.h"

#include "common/stock/linestatement.h"

#include <string_view>

namespace Dovrak::Report {

namespace {

// Column positions of the item statement.
namespace ItemField {
enum : int { Id, Code, Name, Model, Unit, UnitId, MinQty, MaxQty };
}

QString itemText(const Stock::BillLineStatement &row, int column)
{
    if (row.isNull(column))
        return QString();
    const std::string_view text = row.text(column);
    return QString::fromUtf8(text.data(), qsizetype(text.size()));
}

} // namespace

Status forEachItemRecord(const QSqlDatabase &db, const std::function<void(const ItemRecord &)> &visit)
{
    Stock::BillLineStatement rows(db);
    if (const Status prepared = rows.prepare(
            QStringLiteral("SELECT fitemid, fnumber, fname, fmodel, funit, funitid, fMinQty, fMaxQty FROM icitem"));
        !prepared)
        return prepared;
    ItemRecord item;
    int stepped = SQLITE_ROW;
    while ((stepped = rows.step()) == SQLITE_ROW) {
        item.id = rows.integer(ItemField::Id);
        item.code = itemText(rows, ItemField::Code);
        item.name = itemText(rows, ItemField::Name);
        item.model = itemText(rows, ItemField::Model);
        item.unit = itemText(rows, ItemField::Unit);
        item.unitId = rows.integer(ItemField::UnitId);
        item.minQty = rows.number(ItemField::MinQty);
        item.maxQty = rows.number(ItemField::MaxQty);
        visit(item);
    }
    return stepped == SQLITE_DONE ? Status() : rows.failure();
}

} // namespace Dovrak::Report
