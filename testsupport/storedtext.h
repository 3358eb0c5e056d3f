#pragma once

#include <QList>
#include <QSqlDatabase>
#include <QString>
#include <QVariant>
#include <QVariantList>

// Stored values as text, for the tests that check several columns or rows in one comparison. The
// text is written here, never by SQL: what SQLite makes of a REAL when it turns it into text (`||`,
// group_concat, printf('%s'), CAST AS TEXT) differs from one version to the next (3.40 writes 10.0 / 3
// as 3.33333333333333, 3.54 as 3.3333333333333335), and so does its printf('%.2f') (1.005 gives 1.01
// on 3.40 and 1.00 on 3.54).
//
//     EXPECT_EQ(Testing::rowsText(m_db, u"SELECT fitemid, fqty, famount FROM icstockbillentry ORDER BY forderid"_s),
//               u"7|3.0|30.5,8|0.1|12.0"_s);
namespace Dovrak::Testing {

// A value read from the database as text. A REAL is written with the fewest digits that read back as
// the same double, never in exponent form, and with ".0" when it is whole, so that it stays apart from
// an INTEGER or a text ("15.0", "0.1", "0.30000000000000004", "15", "甲"). NULL is written "NULL", so
// that it stays apart from an empty text.
QString storedText(const QVariant &value);

// How rowsText joins the values it writes.
struct StoredTextJoin
{
    QString cells = QStringLiteral("|"); // between the columns of a row
    QString rows = QStringLiteral(",");  // between the rows
};

// Every row of a query that must succeed (the test fails with the statement otherwise), in the order
// the query gives them, each as the values read: for figures compared as numbers.
QList<QVariantList> storedRows(const QSqlDatabase &db, const QString &sql, const QVariantList &values = {});

// The rows of storedRows, each column written by storedText; an empty text when there is no row.
QString rowsText(const QSqlDatabase &db, const QString &sql, const QVariantList &values = {}, const StoredTextJoin &join = {});

} // namespace Dovrak::Testing
