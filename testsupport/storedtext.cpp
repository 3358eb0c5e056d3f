/*
 * Turns query results into comparable text: rowsText fetches through storedRows, writes each value
 * with storedText, then joins cells and rows. A failed query marks the test as failed, yet the
 * caller goes on with no rows.
 */
#include "testsupport/storedtext.h"

#include "common/db/query.h"

#include <QSqlQuery>
#include <QSqlRecord>
#include <QStringList>

#include <gtest/gtest.h>

#include <charconv>
#include <cmath>

namespace Dovrak::Testing {

QString storedText(const QVariant &value)
{
    // Tested before the type, as a null value can still carry one.
    if (value.isNull())
        return QStringLiteral("NULL");
    if (value.typeId() != QMetaType::Double)
        return value.toString();
    const double number = value.toDouble();
    // Infinity and NaN have no digits, and would get ".0" appended below.
    if (!std::isfinite(number))
        return value.toString();
    // Fixed notation with the shortest digits that read back as the same double.
    char digits[400];
    const std::to_chars_result written = std::to_chars(digits, digits + sizeof digits, number, std::chars_format::fixed);
    // to_chars writes no terminating zero, so the length comes from its end pointer. 15.0 arrives
    // as "15" and gets its ".0" next.
    QString text = QString::fromLatin1(digits, written.ptr - digits);
    if (!text.contains(u'.'))
        text += QStringLiteral(".0");
    return text;
}

QList<QVariantList> storedRows(const QSqlDatabase &db, const QString &sql, const QVariantList &values)
{
    Result<QSqlQuery> query = Db::select(db, sql, values);
    // EXPECT, not ASSERT, which cannot be used in a function that returns a value.
    EXPECT_TRUE(query.ok()) << qPrintable(query.error() + u'\n' + sql);
    QList<QVariantList> rows;
    if (!query.ok())
        return rows;
    const int columns = query->record().count();
    while (query->next()) {
        QVariantList row;
        for (int column = 0; column < columns; ++column)
            row.append(query->value(column));
        rows.append(row);
    }
    return rows;
}

QString rowsText(const QSqlDatabase &db, const QString &sql, const QVariantList &values, const StoredTextJoin &join)
{
    QStringList rows;
    for (const QVariantList &row : storedRows(db, sql, values)) {
        QStringList cells;
        for (const QVariant &value : row)
            cells.append(storedText(value));
        rows.append(cells.join(join.cells));
    }
    return rows.join(join.rows);
}

} // namespace Dovrak::Testing
