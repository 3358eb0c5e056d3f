// A test's new account set is a copy of one made once per start date in the process: it must hold
// what the schema makes for a set of its own, and a later start date must not get the first one's.

#include "testsupport/accountsetfixture.h"
#include "testsupport/testenvironment.h"

#include "common/db/connection.h"
#include "schema/accountset.h"

#include <QFileInfo>

#include <gtest/gtest.h>

using namespace Dovrak;
using namespace Dovrak::Testing;
using namespace Qt::Literals::StringLiterals;

namespace {

const QString ContentsConnection = u"account-set-contents"_s;

// Everything an account set holds, as text: its schema version and journal mode, the definition of
// every table, index, view and trigger, and the rows of every table, sorted. Read without writing to
// the file.
QString contentsOf(const QString &path)
{
    QStringList lines;
    {
        const Result<QSqlDatabase> opened = Db::openDatabaseFile(path, ContentsConnection, Db::FileAccess::ReadOnly);
        EXPECT_TRUE(opened.ok()) << qPrintable(opened.error());
        if (!opened.ok())
            return QString();
        const QSqlDatabase db = *opened;
        lines << u"version "_s + rowsText(db, u"PRAGMA user_version"_s);
        lines << u"journal "_s + rowsText(db, u"PRAGMA journal_mode"_s);
        lines << rowsText(db, u"SELECT type, name, tbl_name, sql FROM sqlite_master ORDER BY type, name"_s, {},
                          {u"|"_s, u"\n"_s});
        const QList<QVariantList> tables = storedRows(
            db,
            u"SELECT name FROM sqlite_master WHERE type = 'table' AND name NOT LIKE 'sqlite\\_%' ESCAPE '\\' ORDER BY name"_s);
        for (const QVariantList &table : tables) {
            const QString name = table.at(0).toString();
            QStringList rows = rowsText(db, u"SELECT * FROM \"%1\""_s.arg(name), {}, {u"|"_s, u"\n"_s}).split(u'\n');
            rows.sort();
            lines << u"table "_s + name + u'\n' + rows.join(u'\n');
        }
    }
    Db::closeConnection(ContentsConnection);
    return lines.join(u'\n');
}

TEST(NewAccountSet, HoldsWhatTheSchemaMakesForEachStartDate)
{
    // The second date's set must not be a copy of the first's, nor the third a new copy of the first
    // that was changed meanwhile.
    const QDate dates[] = {QDate(2024, 3, 15), QDate(2025, 11, 2), QDate(2024, 3, 15)};
    int number = 0;
    for (const QDate &today : dates) {
        SCOPED_TRACE(today.toString(Qt::ISODate).toStdString());
        ++number;
        const QString fresh = programFolder() + u"/fresh%1.kx"_s.arg(number);
        const Status made = Schema::createAccountSet(fresh, today);
        ASSERT_TRUE(made.ok()) << qPrintable(made.error());
        const Result<QString> copy = newAccountSet(u"copy%1.kx"_s.arg(number), today);
        ASSERT_TRUE(copy.ok()) << qPrintable(copy.error());
        EXPECT_EQ(*copy, programFolder() + u"/copy%1.kx"_s.arg(number));
        const QString expected = contentsOf(fresh);
        EXPECT_TRUE(expected.contains(u"\ntable tblSystemInfo\n"_s)) << qPrintable(expected.left(200));
        EXPECT_EQ(contentsOf(*copy), expected);
        // What the test does with its set stays in its own file.
        run(*copy, u"DELETE FROM tblSystemInfo"_s);
    }
}

TEST(NewAccountSet, RefusesAFileThatExists)
{
    const Result<QString> first = newAccountSet();
    ASSERT_TRUE(first.ok()) << qPrintable(first.error());
    run(*first, u"DELETE FROM tblUser"_s);
    const Result<QString> again = newAccountSet();
    EXPECT_FALSE(again.ok());
    EXPECT_EQ(queryText(*first, u"SELECT count(*) FROM tblUser"_s), u"0"_s);
}

} // namespace
