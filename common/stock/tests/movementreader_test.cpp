// The movement reader: one query after another read as the movement layer's functions read them, on
// statements it keeps from one reading to the next, none of them left holding a read open; given
// another connection, it reads that one.

#include "common/db/connection.h"
#include "common/db/sqlitestatement.h"
#include "common/stock/billmovements.h"
#include "common/stock/movementreader.h"
#include "testsupport/accountsetfixture.h"

#include <QFile>
#include <QStringList>

#include <sqlite3.h>

using namespace Dovrak;
using namespace Qt::Literals::StringLiterals;

namespace {

class Reader : public Testing::AccountSetTest
{
protected:
    void SetUp() override
    {
        AccountSetTest::SetUp();
        for (const int id : {7, 8})
            exec(u"INSERT INTO icitem (fitemid, fnumber, fname) VALUES (?, ?, ?)"_s, {id, u"01.%1"_s.arg(id), id});
        exec(u"INSERT INTO tblStockbal (fyear, fperiod, ftypeid, fstockid, fitemid, fqty, famount) VALUES "
             "(0, 0, 0, 1, 7, 10, 100), (0, 0, 0, 2, 8, 4, 40), (2024, 2, 1, 1, 7, 15, 150)"_s);
        bill(1, 1, u"2024-01-15"_s);
        line(1, 1, 7, 5, 50);
        line(1, 2, 8, 1, 10);
        bill(2, 3, u"2024-02-10"_s);
        line(2, 1, 7, 2, 20);
        bill(3, 1, u"2024-03-05"_s);
        line(3, 1, 7, 3, 36);
        line(3, 2, 8, 6, 60);
    }
    void bill(int id, int type, const QString &date)
    {
        exec(u"INSERT INTO icstockbill (finterid, fbillno, ftrantype, fdate, fstockid1, fcancellation) "
             "VALUES (?, ?, ?, ?, 1, 0)"_s,
             {id, u"B%1"_s.arg(id), type, date});
    }
    void line(int bill, int entry, int itemId, double qty, double amount)
    {
        exec(u"INSERT INTO icstockbillentry (finterid, fentryid, forderid, fitemid, fqty, famount) VALUES (?, ?, ?, ?, ?, ?)"_s,
             {bill, entry, entry, itemId, qty, amount});
    }

    // The ledger's query of one item: its lines with the bill's number and memo, up to `to`.
    static Stock::MovementQuery itemQuery(qint64 itemId, const QDate &to)
    {
        Stock::MovementQuery query;
        query.items.ids = QList<qint64>{itemId};
        query.sidedTypes = true;
        query.withBillNoAndMemo = true;
        query.to = to;
        return query;
    }
    // The movements as "item@stock t type qty/amount bill.line date no", in the order handed on.
    template<typename Read> static QStringList movements(Read read)
    {
        QStringList list;
        const Status done = read([&](const Stock::Movement &m) {
            list.append(u"%1@%2 t%3 %4/%5 %6.%7 %8 %9"_s.arg(m.itemId)
                            .arg(m.stockId)
                            .arg(m.type)
                            .arg(m.qty)
                            .arg(m.amount)
                            .arg(m.billId)
                            .arg(m.lineId)
                            .arg(m.date, m.billNo));
            return true;
        });
        EXPECT_TRUE(done.ok()) << qPrintable(done.error());
        return list;
    }
    template<typename Read> static QStringList openingRows(Read read)
    {
        QStringList list;
        const Status done = read([&](const Stock::OpeningRow &row) {
            list.append(u"%1@%2 %3/%4"_s.arg(row.itemId).arg(row.stockId).arg(row.qty).arg(row.amount));
            return true;
        });
        EXPECT_TRUE(done.ok()) << qPrintable(done.error());
        return list;
    }

    // The statements prepared on the connection of `db`, and of them those that hold a read open.
    static std::pair<int, int> statementsOf(const QSqlDatabase &db)
    {
        int prepared = 0;
        int busy = 0;
        sqlite3 *handle = Db::sqliteHandle(db);
        for (sqlite3_stmt *statement = sqlite3_next_stmt(handle, nullptr); statement;
             statement = sqlite3_next_stmt(handle, statement)) {
            ++prepared;
            busy += sqlite3_stmt_busy(statement) ? 1 : 0;
        }
        return {prepared, busy};
    }
};

// Item after item and date after date, the reader gives what the functions give each reading alone.
TEST_F(Reader, ReadsOneQueryAfterAnotherAsTheFunctionsReadThem)
{
    Stock::MovementReader reader;
    const std::pair<qint64, QDate> pages[] = {
        {7, QDate(2024, 12, 31)}, {8, QDate(2024, 12, 31)}, {7, QDate(2024, 2, 29)}, {7, QDate()}, {9, QDate(2024, 12, 31)}};
    for (const auto &[itemId, to] : pages) {
        const Stock::MovementQuery query = itemQuery(itemId, to);
        const QStringList alone = movements([&](const auto &visit) { return Stock::forEachMovement(m_db, query, visit); });
        EXPECT_EQ(movements([&](const auto &visit) { return reader.forEachMovement(m_db, query, visit); }), alone)
            << "item " << itemId << " to " << qPrintable(to.toString(Qt::ISODate));
        if (itemId == 7 && to == QDate(2024, 2, 29))
            EXPECT_EQ(alone, (QStringList{u"7@1 t1 5/50 1.1 2024-01-15 B1"_s, u"7@1 t3 -2/-20 2.1 2024-02-10 B2"_s}));

        const Result<Stock::OpeningStock> opening = reader.openingStock(m_db);
        ASSERT_TRUE(opening.ok()) << qPrintable(opening.error());
        const Stock::ItemSelection items{.ids = QList<qint64>{itemId}};
        EXPECT_EQ(openingRows([&](const auto &visit) { return reader.forEachOpeningRow(m_db, *opening, items, visit); }),
                  openingRows([&](const auto &visit) { return Stock::forEachOpeningRow(m_db, items, visit); }));
    }
}

// The rule and the rows are read anew at every reading: a carry-forward recorded between two readings
// counts from the next on, with the opening rows it names.
TEST_F(Reader, ReadsTheRuleAndTheOpeningRowsAnewAtEveryReading)
{
    Stock::MovementReader reader;
    const Stock::ItemSelection item7{.ids = QList<qint64>{7}};
    const Result<Stock::OpeningStock> before = reader.openingStock(m_db);
    ASSERT_TRUE(before.ok()) << qPrintable(before.error());
    EXPECT_FALSE(before->hasCarryForward());
    EXPECT_EQ(openingRows([&](const auto &visit) { return reader.forEachOpeningRow(m_db, *before, item7, visit); }),
              QStringList{u"7@1 10/100"_s});

    exec(u"INSERT OR REPLACE INTO tblSystemInfo (ftypeid, fname, fvalue, fdescription) VALUES "
         "(46, '结转年度', '2024', '结转年度'), (47, '结转期间', '2', '结转期间')"_s);
    const Result<Stock::OpeningStock> after = reader.openingStock(m_db);
    ASSERT_TRUE(after.ok()) << qPrintable(after.error());
    EXPECT_EQ(after->baseStart(), QDate(2024, 2, 1));
    QStringList rows = openingRows([&](const auto &visit) { return reader.forEachOpeningRow(m_db, *after, item7, visit); });
    rows.sort();
    EXPECT_EQ(rows, (QStringList{u"7@1 10/100"_s, u"7@1 15/150"_s}));

    exec(u"UPDATE tblSystemInfo SET fvalue = '13' WHERE ftypeid = 47"_s);
    const Result<Stock::OpeningStock> wrong = reader.openingStock(m_db);
    EXPECT_FALSE(wrong.ok());
    EXPECT_EQ(wrong.ok(), Stock::OpeningStock::read(m_db).ok());
}

// The statements are prepared at the first reading and kept for the next, none of them holding a read
// open between readings, a reading stopped early among them.
TEST_F(Reader, KeepsItsStatementsWithoutAReadOpen)
{
    Stock::MovementReader reader;
    const auto readPage = [&](qint64 itemId) {
        const Result<Stock::OpeningStock> opening = reader.openingStock(m_db);
        ASSERT_TRUE(opening.ok());
        int visited = 0;
        EXPECT_TRUE(reader
                        .forEachOpeningRow(m_db, *opening, {.ids = QList<qint64>{itemId}},
                                           [&](const Stock::OpeningRow &) { return ++visited < 0; })
                        .ok());
        EXPECT_TRUE(reader
                        .forEachMovement(m_db, itemQuery(itemId, QDate(2024, 12, 31)),
                                         [&](const Stock::Movement &) { return ++visited < 2; })
                        .ok());
        EXPECT_EQ(visited, 2) << "each reading stopped at its first row";
    };
    readPage(7);
    const std::pair<int, int> first = statementsOf(m_db);
    EXPECT_GT(first.first, 0);
    EXPECT_EQ(first.second, 0);
    readPage(8);
    EXPECT_EQ(statementsOf(m_db), first) << "the statements of the first page serve the second";
}

// Given another connection, the reader reads that one's rows; the connection it left keeps working and
// closes, under its statements too.
TEST_F(Reader, ReadsTheConnectionItIsGiven)
{
    const QString copyPath = m_path + u".copy"_s;
    exec(u"VACUUM INTO ?"_s, {copyPath});
    exec(u"UPDATE icstockbillentry SET fqty = 9 WHERE finterid = 3 AND fentryid = 1"_s);
    const QString copyName = u"reader-copy"_s;
    ASSERT_TRUE(Db::openAccountSet(copyPath, copyName).ok());
    // The copy's connection, looked up for each reading, so that the test holds none of its own.
    const auto copy = [&] { return QSqlDatabase::database(copyName, false); };
    {
        Stock::MovementReader reader;
        const Stock::MovementQuery query = itemQuery(7, QDate(2024, 12, 31));
        const auto readOn = [&](const QSqlDatabase &db) {
            return movements([&](const auto &visit) { return reader.forEachMovement(db, query, visit); });
        };
        const QStringList original = readOn(m_db);
        const QStringList copied = readOn(copy());
        ASSERT_FALSE(original.isEmpty() || copied.isEmpty());
        EXPECT_TRUE(original.last().startsWith(u"7@1 t1 9/36"_s)) << qPrintable(original.last());
        EXPECT_TRUE(copied.last().startsWith(u"7@1 t1 3/36"_s)) << qPrintable(copied.last());
        EXPECT_EQ(readOn(m_db), original);
        EXPECT_EQ(statementsOf(copy()).first, 0) << "the copy's statements let go";
        // The copy closed under the statements the reader keeps on it: the reader lets go of them and
        // of the connection at its next reading.
        EXPECT_EQ(readOn(copy()), copied);
        Db::closeConnection(copyName);
        EXPECT_EQ(readOn(m_db), original);
    }
    // The copy is closed: its file can be taken away.
    EXPECT_TRUE(QFile::remove(copyPath));
}

} // namespace
