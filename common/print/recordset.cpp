/*
 * Keeps report records as rows of values, matched to the fields by position alone. A record is
 * built in a pending row between append() and post(), while addRow and appendRecords add finished
 * rows without touching it. Reads outside the rows or fields give an invalid value, not an error.
 */
#include "common/print/recordset.h"

namespace Dovrak::Print {

namespace {
// Must outlive the calls, since value() returns a reference to it.
const QVariant NoValue;
}

int RecordSet::fieldIndex(const QString &name) const
{
    for (int i = 0; i < m_fields.size(); ++i) {
        if (m_fields.at(i).name.compare(name, Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
}

void RecordSet::append()
{
    m_pending = QVector<QVariant>(m_fields.size());
    m_editing = true;
}

void RecordSet::setValue(int field, const QVariant &value)
{
    if (m_editing && field >= 0 && field < m_pending.size())
        m_pending[field] = value;
}

void RecordSet::setValue(int field, QVariant &&value)
{
    if (m_editing && field >= 0 && field < m_pending.size())
        m_pending[field] = std::move(value);
}

bool RecordSet::setValue(const QString &fieldName, const QVariant &value)
{
    const int index = fieldIndex(fieldName);
    if (index < 0 || !m_editing)
        return false;
    m_pending[index] = value;
    return true;
}

void RecordSet::post()
{
    // A second post() therefore adds no empty record.
    if (!m_editing)
        return;
    m_rows.append(std::move(m_pending));
    m_pending = {};
    m_editing = false;
}

void RecordSet::addRow(QVector<QVariant> values)
{
    // Keeps each row as long as the field list: missing values become invalid, surplus ones are
    // cut off.
    values.resize(m_fields.size());
    m_rows.append(std::move(values));
}

void RecordSet::appendRecords(RecordSet &&other)
{
    m_rows.append(std::move(other.m_rows));
    other.clear();
}

void RecordSet::clear()
{
    m_rows.clear();
    m_pending = {};
    m_editing = false;
}

const QVariant &RecordSet::value(int row, int field) const
{
    if (row < 0 || row >= m_rows.size() || field < 0 || field >= m_fields.size())
        return NoValue;
    return m_rows.at(row).at(field);
}

QVariant RecordSet::value(int row, const QString &fieldName) const
{
    // An unknown name gives index -1, which the other overload answers with the invalid value.
    return value(row, fieldIndex(fieldName));
}

} // namespace Dovrak::Print
