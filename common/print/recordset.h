#pragma once

#include "common/print/printtemplate.h"

#include <QList>
#include <QVariant>
#include <QVector>

namespace Dovrak::Print {

// The records a report prints: typed, named fields (those of the template) and rows of values. A
// value that was never set is an invalid QVariant and prints empty. Windows fill it a row at a
// time: append, set fields, post.
class RecordSet
{
public:
    RecordSet() = default;
    explicit RecordSet(QList<FieldDef> fields) : m_fields(std::move(fields)) { }

    const QList<FieldDef> &fields() const { return m_fields; }
    int fieldCount() const { return int(m_fields.size()); }
    // The index of a field, compared without regard to case; -1 when none.
    int fieldIndex(const QString &name) const;

    // Starts a new record; set its fields with setValue and keep it with post().
    void append();
    void setValue(int field, const QVariant &value);
    void setValue(int field, QVariant &&value);
    bool setValue(const QString &fieldName, const QVariant &value);
    void post();
    // A record appended but not posted is dropped by the next append or by clear.
    bool isEditing() const { return m_editing; }

    // Adds a whole row of values, in field order.
    void addRow(QVector<QVariant> values);
    // Moves the records of `other`, a record set of the same fields, after these.
    void appendRecords(RecordSet &&other);
    void clear();

    int count() const { return int(m_rows.size()); }
    const QVariant &value(int row, int field) const;
    QVariant value(int row, const QString &fieldName) const;
    const QVector<QVariant> &row(int index) const { return m_rows.at(index); }

private:
    QList<FieldDef> m_fields;
    QList<QVector<QVariant>> m_rows;
    QVector<QVariant> m_pending;
    bool m_editing = false;
};

} // namespace Dovrak::Print
