#pragma once

#include "common/platform/result.h"

#include <QSqlDatabase>
#include <QString>

#include <functional>

// The items of the basic data (icitem) as the reports that list rows by item show them. Such a report
// names every item the lines touch, ten thousand and more: the items are read once, through the
// connection's SQLite handle column by column, without a variant per value.
//
//   QHash<qint64, Texts> texts;
//   const Status read = Report::forEachItemRecord(db, [&](const Report::ItemRecord &item) {
//       texts.insert(item.id, {item.code, item.name});
//   });
namespace Dovrak::Report {

struct ItemRecord
{
    qint64 id = 0;     // fitemid
    QString code;      // fnumber
    QString name;      // fname
    QString model;     // fmodel
    QString unit;      // funit: the item's own text of its unit
    qint64 unitId = 0; // funitid
    double minQty = 0; // fMinQty
    double maxQty = 0; // fMaxQty
};

// Hands every item to `visit`, in no order of theirs. A text column that holds NULL gives a null text,
// a number column 0, as the Qt driver reads them. Fails with the database's error.
Status forEachItemRecord(const QSqlDatabase &db, const std::function<void(const ItemRecord &)> &visit);

} // namespace Dovrak::Report
