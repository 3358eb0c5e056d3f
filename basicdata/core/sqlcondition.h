#pragma once

#include <QString>
#include <QVariantList>

namespace Dovrak::BasicData {

// A piece of a WHERE clause (" and (...)") with the values bound to its "?" placeholders, in order.
// Conditions travel between the list window's search, its tree and the record window this way, so
// that no typed value ever becomes SQL text.
struct SqlCondition
{
    QString sql;
    QVariantList values;

    bool isEmpty() const { return sql.isEmpty(); }

    SqlCondition &operator+=(const SqlCondition &other)
    {
        sql += other.sql;
        values += other.values;
        return *this;
    }
    friend bool operator==(const SqlCondition &, const SqlCondition &) = default;
};

} // namespace Dovrak::BasicData
