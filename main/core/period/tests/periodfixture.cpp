/*
 * Prepares an account set for the period tests and reads its state back. SetUp empties the bill,
 * balance and current-stock tables; a test then sets the periods, writes bills and opening rows by
 * plain SQL and runs the period work. Results are read straight from the tables, mostly as text,
 * so that two states compare by equality. Adding a bill does not post it to tblTimeStock: a test
 * that needs current stock must post or rebuild it.
 */
#include "main/core/period/tests/periodfixture.h"

#include "common/db/systeminfo.h"
#include "testsupport/storedtext.h"

using namespace Qt::Literals::StringLiterals;

namespace Dovrak::Testing {

void PeriodTest::SetUp()
{
    AccountSetTest::SetUp();
    exec(u"DELETE FROM icstockbillentry"_s);
    exec(u"DELETE FROM icstockbill"_s);
    exec(u"DELETE FROM tblStockbal"_s);
    exec(u"DELETE FROM tblTimeStock"_s);
    ASSERT_TRUE(Db::SystemInfo::write(m_db, Db::SystemInfo::Initialised, u"1"_s).ok());
    // Start and current period are the same by default, so a reverse close is refused until a test
    // sets others.
    setPeriods({2024, 1}, {2024, 1});
}

void PeriodTest::setPeriods(const Period::YearPeriod &start, const Period::YearPeriod &current)
{
    using namespace Db::SystemInfo;
    for (const auto &[row, value] : {std::pair{StartYear, start.year}, std::pair{StartPeriod, start.period},
                                     std::pair{CurrentYear, current.year}, std::pair{CurrentPeriod, current.period}}) {
        // A failed ASSERT leaves only this helper; the calling test runs on, though marked as
        // failed.
        ASSERT_TRUE(write(m_db, row, QString::number(value)).ok());
    }
}

Period::YearPeriod PeriodTest::current() const
{
    return {value(u"SELECT fvalue FROM tblSystemInfo WHERE ftypeid = 4"_s).toInt(),
            value(u"SELECT fvalue FROM tblSystemInfo WHERE ftypeid = 5"_s).toInt()};
}

qint64 PeriodTest::addBill(const PeriodBill &bill)
{
    const qint64 id = m_nextBill++;
    // Without a number of its own, bill 7 becomes B00007. Signs are stored as given, so a red
    // bill's lines must already be negative.
    exec(u"INSERT INTO icstockbill (finterid, fbillno, ftrantype, fdate, fstatus, fcancellation, frob, fstockid1, fstockid2) "
         "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)"_s,
         {id, bill.billNo.isEmpty() ? u"B%1"_s.arg(id, 5, 10, QLatin1Char('0')) : bill.billNo, bill.type, bill.date, bill.status,
          bill.cancelled, bill.red, bill.stock1, bill.stock2});
    int entry = 0;
    for (const PeriodLine &line : bill.lines) {
        ++entry;
        exec(u"INSERT INTO icstockbillentry (finterid, fentryid, forderid, fitemid, funitid, fqty, famount, famountTax) "
             "VALUES (?, ?, ?, ?, ?, ?, ?, ?)"_s,
             {id, entry, entry, line.item, line.unit, line.qty, line.amount, line.tax});
    }
    return id;
}

void PeriodTest::addOpening(int item, const QVariant &stock, double qty, double amount)
{
    exec(u"INSERT INTO tblStockbal (fitemid, fstockid, fqty, famount) VALUES (?, ?, ?, ?)"_s, {item, stock, qty, amount});
}

QStringList PeriodTest::balanceRows(int type, const Period::YearPeriod &period) const
{
    const QString rows = rowsText(
        m_db,
        u"SELECT fstockid, fitemid, funitid, fqty, famount, famounttax FROM tblStockbal WHERE ftypeid = ? "
        "AND fyear = ? AND fperiod = ? ORDER BY fstockid, fitemid, funitid"_s,
        {type, period.year, period.period}, {u"/"_s, u" "_s});
    // Splitting an empty string would give a list of one empty text, not an empty list.
    return rows.isEmpty() ? QStringList() : rows.split(u' ');
}

QString PeriodTest::snapshot() const
{
    // quote() writes NULL as a word, which keeps it apart from an empty text. A bill's status is
    // not among the columns, so a change of it goes unseen here.
    const auto all = [&](const QString &sql) { return rowsText(m_db, sql, {}, {u","_s, u" | "_s}); };
    return all(u"SELECT quote(fyear), quote(fperiod), quote(ftypeid), quote(fstockid), fitemid, quote(funitid), fqty, famount, "
               "famounttax FROM tblStockbal ORDER BY rowid"_s)
        + u"\n"_s + all(u"SELECT finterid, ftrantype, fdate FROM icstockbill ORDER BY finterid"_s) + u"\n"_s
        + all(u"SELECT finterid, fentryid, fqty FROM icstockbillentry ORDER BY finterid, fentryid"_s) + u"\n"_s
        + all(u"SELECT fitemid, quote(fstockid), fqty, famount FROM tblTimeStock ORDER BY fitemid, fstockid"_s) + u"\n"_s
        + all(u"SELECT ftypeid, quote(fvalue) FROM tblSystemInfo WHERE ftypeid IN (1, 2, 4, 5, 46, 47) ORDER BY ftypeid"_s);
}

void PeriodTest::raiseOn(const QString &when)
{
    // ABORT undoes only the failing statement and leaves the transaction open, so the rollback is
    // up to the tested code. The fixed name allows one such trigger at a time.
    exec(u"CREATE TRIGGER refuse_in_test %1 BEGIN SELECT RAISE(ABORT, 'refused by the test'); END"_s.arg(when));
}

} // namespace Dovrak::Testing
