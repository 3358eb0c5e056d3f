#pragma once

#include <QString>
#include <QVariant>

namespace Dovrak::Bills {

// A record that a look-up names — an item, a warehouse, an entry of a code list —: its id as the id
// columns store it (fitemid, fstockid1, …: 64-bit, 0 for no record), with its code (fnumber) and
// name (fname) where they are shown. The id goes from the look-up list to the statement as this
// number, read from the id column as an integer and bound as one; it is never text or cut short.
//
//   const Bills::RecordRef warehouse{storedRecordId(row.value(0)), u"001"_s, u"主仓库"_s};
//   model.setHeaderRecord(field, warehouse);
struct RecordRef
{
    qint64 id = 0;
    QString code;
    QString name;

    bool names() const { return id != 0; }
    // The id as a statement binds it.
    QVariant bound() const { return QVariant(id); }

    friend bool operator==(const RecordRef &, const RecordRef &) = default;
};

// The id an id column holds: its whole number; 0 (no record) for NULL, an empty text, or anything
// that is not a whole number (a text id is read as the digits it holds, never through a double).
qint64 storedRecordId(const QVariant &stored);

} // namespace Dovrak::Bills
