/*
 * Fills the account set with a few master records, turns short bill descriptions into rows of the
 * bill tables, and turns a finished table back into texts. A test class calls this SetUp from its
 * own and then addBills; the test runs a summary and compares shownRows of the result with
 * textRows of the expected cells. Both helpers return a list of string lists, so one equality
 * check covers row order, column order and formatting.
 */
#pragma once

#include "testsupport/accountsetfixture.h"
#include "testsupport/qstringprinting.h"

#include "common/report/table.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <initializer_list>

// The account set the summaries' tests share: three items, two suppliers, two warehouses, two
// projects and three customers, and the bills of a test written as rows (receipts and sales-out bills
// are read from the bill tables, as the reports read them).
namespace Dovrak::Summaries::Testing {

// Tests fill this by position: {1, 3, 9, 12.5} is item 1, quantity 3, cost 9, sold for 12.5.
// Reordering the fields would change the bills without a compile error.
struct SummaryBillLine
{
    qint64 item = 0;
    double qty = 0;
    double amount = 0;
    double salesAmount = 0;
};

// The defaults describe a checked receipt that is not cancelled. Designated initializers must
// follow the order of these fields.
struct SummaryBill
{
    int type = 1;
    QString date;
    qint64 stock = 0;
    qint64 supplier = 0;
    qint64 customer = 0;
    qint64 project = 0;
    int status = 1;
    int cancelled = 0;
    QList<SummaryBillLine> lines;
};

class SummaryAccountSet : public Dovrak::Testing::AccountSetTest
{
protected:
    // Item code 01 is the beginning of 0101 and 0102, so a range ending at 01 shows whether whole
    // codes are compared.
    void SetUp() override
    {
        AccountSetTest::SetUp();
        exec(QStringLiteral(
            "INSERT INTO icitem (fitemid, fnumber, fname, fmodel, funit) VALUES "
            "(1, '0101', '螺纹钢', 'HRB400', '吨'), (2, '0102', '线材', 'Φ6.5', '吨'), (3, '01', '钢材', '', '吨')"));
        exec(QStringLiteral(
            "INSERT INTO tblSupply (fitemid, fnumber, fname) VALUES (50, 'S01', '华北建材'), (51, 'S02', '西南钢铁')"));
        exec(QStringLiteral(
            "INSERT INTO tblStock (fitemid, fnumber, fname) VALUES (200, '001', '主仓库'), (201, '002', '工地仓库')"));
        exec(QStringLiteral("INSERT INTO tblGC (fitemid, fnumber, fname) VALUES (80, 'P1', '一号工程'), (81, 'P2', '二号工程')"));
        exec(QStringLiteral("INSERT INTO tblOrganization (fitemid, fnumber, fname) VALUES "
                            "(60, 'C01', '甲公司'), (61, 'C02', '乙公司'), (62, 'C10', '丙公司')"));
    }

    void addBills(const QList<SummaryBill> &bills)
    {
        for (const SummaryBill &bill : bills) {
            // The counter runs on over several calls in one test, so later bills never reuse an
            // id.
            const qint64 id = ++m_lastBill;
            // The period is cut from the date, "2024-03-05" giving 3, while the year is fixed:
            // dates must be written yyyy-MM-dd and lie in 2024. A party left out is stored as 0,
            // not as null.
            exec(QStringLiteral(
                     "INSERT INTO icstockbill (finterid, fbillno, ftrantype, fdate, fyear, fperiod, fstatus, fcancellation, "
                     "fstockid1, fsupplyid, fcustomerid, fProjectId) VALUES (?, ?, ?, ?, 2024, ?, ?, ?, ?, ?, ?, ?)"),
                 {id, QStringLiteral("B%1").arg(id), bill.type, bill.date, bill.date.mid(5, 2).toInt(), bill.status,
                  bill.cancelled, bill.stock, bill.supplier, bill.customer, bill.project});
            int entry = 0;
            for (const SummaryBillLine &line : bill.lines) {
                ++entry;
                exec(QStringLiteral("INSERT INTO icstockbillentry (finterid, fentryid, forderid, fitemid, fqty, fprice, famount, "
                                    "famountTax) VALUES (?, ?, ?, ?, ?, 0, ?, ?)"),
                     {id, entry, entry, line.item, line.qty, line.amount, line.salesAmount});
            }
        }
    }

private:
    qint64 m_lastBill = 0;
};

// The cells of a table as the user sees them, row by row.
inline QList<QStringList> shownRows(const Report::Table &table)
{
    // Hidden columns are included, so expected rows need a cell for them too.
    QList<QStringList> rows;
    for (int r = 0; r < table.rowCount(); ++r) {
        QStringList cells;
        for (int c = 0; c < table.columnCount(); ++c)
            cells.append(table.displayText(r, c));
        rows.append(cells);
    }
    return rows;
}

// Rows of cells written as UTF-8 literals.
inline QList<QStringList> textRows(std::initializer_list<std::initializer_list<const char *>> rows)
{
    QList<QStringList> out;
    for (const auto &row : rows) {
        QStringList cells;
        for (const char *cell : row)
            cells.append(QString::fromUtf8(cell));
        out.append(cells);
    }
    return out;
}

inline QStringList titlesOf(const Report::Table &table)
{
    QStringList titles;
    for (int c = 0; c < table.columnCount(); ++c)
        titles.append(table.column(c).title(0));
    return titles;
}

} // namespace Dovrak::Summaries::Testing
