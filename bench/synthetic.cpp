#include "bench/synthetic.h"

#include "common/db/connection.h"
#include "common/db/dates.h"
#include "common/db/query.h"
#include "common/db/transaction.h"
#include "common/platform/wholefile.h"
#include "common/stock/stockposting.h"
#include "common/stock/stockrebuild.h"
#include "schema/accountset.h"
#include "schema/loadedcounters.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QSqlError>
#include <QSqlQuery>

#include <cmath>
#include <utility>

namespace Dovrak::Bench {

namespace {

const QString Connection = QStringLiteral("dovrak-synthetic");
constexpr int Categories = 10;
constexpr int FirstWarehouseId = 100;
constexpr int FirstItemId = 1000;
// The records bills name on their headers: receipts a supplier and a project, issues a project and a
// department.
constexpr int Suppliers = 50;
constexpr int FirstSupplierId = 500;
constexpr int Projects = 20;
constexpr int FirstProjectId = 600;
constexpr int Departments = 10;
constexpr int FirstDepartmentId = 700;

// A prepared INSERT run many times with new values.
class BulkInsert
{
public:
    BulkInsert(const QSqlDatabase &db, const QString &sql) : m_query(db) { m_ok = m_query.prepare(sql); }
    Status run(const QVariantList &values)
    {
        if (!m_ok)
            return Status::failure(m_query.lastError().text());
        for (int i = 0; i < values.size(); ++i)
            m_query.bindValue(i, values.at(i));
        if (!m_query.exec())
            return Status::failure(m_query.lastError().text());
        return {};
    }

private:
    QSqlQuery m_query;
    bool m_ok = false;
};

class Generator
{
public:
    // The headers' suppliers, projects and departments, and the fractions of the quantities, come from
    // streams of their own, so that the bills, their items, warehouses and dates, and the whole units of
    // their quantities are what they were before bills named records and quantities had fractions.
    Generator(const QSqlDatabase &db, const SyntheticSize &size)
        : m_db(db), m_size(size), m_random(size.seed), m_parties(size.seed * 7919u + 17u), m_fractions(size.seed * 104729u + 31u)
    { }

    Status run()
    {
        Status done = basicData();
        if (done)
            done = openingBalances();
        if (done)
            done = bills();
        return done;
    }

private:
    Status basicData()
    {
        BulkInsert tree(m_db,
                        QStringLiteral("INSERT INTO tblItem (fitemid, fshortnumber, fnumber, fname, fitemclassid, fparentid, "
                                       "fisdetail, fdepth, fNBNumber) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)"));
        BulkInsert warehouse(m_db, QStringLiteral("INSERT INTO tblStock (fitemid, fnumber, fname) VALUES (?, ?, ?)"));
        BulkInsert item(m_db,
                        QStringLiteral("INSERT INTO icitem (fitemid, fnumber, fname, fmodel, funit, funitid, fInPrice, "
                                       "fMinQty, fMaxQty) VALUES (?, ?, ?, ?, '吨', 1, ?, ?, ?)"));
        Status done;
        for (int w = 0; done && w < m_size.warehouses; ++w) {
            const int id = FirstWarehouseId + w;
            const QString code = QStringLiteral("%1").arg(w + 1, 3, 10, QChar(u'0'));
            const QString name = QStringLiteral("仓库%1").arg(code);
            done = tree.run({id, code, code, name, 4, 0, 1, 1, QStringLiteral(".%1.").arg(id)});
            if (done)
                done = warehouse.run({id, code, name});
        }
        done = done ? parties(tree) : done;
        for (int c = 0; done && c < Categories; ++c)
            done = tree.run({c + 1, QStringLiteral("%1").arg(c + 1, 2, 10, QChar(u'0')),
                             QStringLiteral("%1").arg(c + 1, 2, 10, QChar(u'0')), QStringLiteral("材料类别%1").arg(c + 1), 3, 0,
                             0, 1, QStringLiteral(".%1.").arg(c + 1)});
        for (int i = 0; done && i < m_size.items; ++i) {
            const int id = FirstItemId + i;
            const int category = 1 + i % Categories;
            const QString shortCode = QStringLiteral("%1").arg(i / Categories + 1, 5, 10, QChar(u'0'));
            const QString code = QStringLiteral("%1.%2").arg(category, 2, 10, QChar(u'0')).arg(shortCode);
            const QString name = QStringLiteral("材料%1").arg(id);
            done = tree.run({id, shortCode, code, name, 3, category, 1, 2, QStringLiteral(".%1.%2.").arg(category).arg(id)});
            if (done)
                done = item.run({id, code, name, QStringLiteral("规格%1").arg(i % 97), price(id), 10, 1000});
        }
        return done;
    }

    // Suppliers, projects and departments as class records (tblItem) and rows of their own tables.
    Status parties(BulkInsert &tree)
    {
        struct PartyClass
        {
            int classId;
            const char *table;
            const char *prefix;
            const char *name;
            int firstId;
            int count;
        };
        static constexpr PartyClass classes[] = {{2, "tblSupply", "S", "供应商", FirstSupplierId, Suppliers},
                                                 {8, "tblGC", "P", "工程", FirstProjectId, Projects},
                                                 {5, "tblDepartment", "D", "部门", FirstDepartmentId, Departments}};
        Status done;
        for (const PartyClass &party : classes) {
            BulkInsert row(
                m_db,
                QStringLiteral("INSERT INTO %1 (fitemid, fnumber, fname) VALUES (?, ?, ?)").arg(QLatin1String(party.table)));
            for (int n = 0; done && n < party.count; ++n) {
                const int id = party.firstId + n;
                const QString code = QLatin1String(party.prefix) + QStringLiteral("%1").arg(n + 1, 3, 10, QChar(u'0'));
                const QString name = QString::fromUtf8(party.name) + QString::number(n + 1);
                done = tree.run({id, code, code, name, party.classId, 0, 1, 1, QStringLiteral(".%1.").arg(id)});
                if (done)
                    done = row.run({id, code, name});
            }
        }
        return done;
    }

    // A receipt's supplier and project, an issue's project and department: one in twenty receipts
    // names no supplier, one in ten receipts or issues no project, one in ten issues no department.
    QVariantList partiesOf(int type)
    {
        int supplier = 0;
        int project = 0;
        int department = 0;
        if (type == 1 && m_parties.bounded(20) != 0)
            supplier = FirstSupplierId + int(m_parties.bounded(Suppliers));
        if ((type == 1 || type == 3) && m_parties.bounded(10) != 0)
            project = FirstProjectId + int(m_parties.bounded(Projects));
        if (type == 3 && m_parties.bounded(10) != 0)
            department = FirstDepartmentId + int(m_parties.bounded(Departments));
        return {supplier, project, department};
    }

    // A fixed price per item, so that amounts look like quantity times a price; its sixty-fourths, one
    // price in sixteen a half of its last cent (57.125, 8.875), one in thirty-two of its last tenth
    // (12.25) and one in sixty-four a half unit (8.5).
    static double price(int itemId) { return 5 + (itemId * 37) % 500 + ((itemId * 13) % 64) / 64.0; }

    // The fraction a quantity has beyond its whole units: none for half of them, else sixty-fourths, so
    // that one quantity in thirty-two is a half of its last cent, one in sixty-four of its last tenth and
    // one in a hundred and twenty-eight a half unit, and their sums alike.
    double fraction() { return m_fractions.bounded(2) == 0 ? 0.0 : m_fractions.bounded(64) / 64.0; }

    Status openingBalances()
    {
        BulkInsert balance(m_db,
                           QStringLiteral("INSERT INTO tblStockbal (fstockid, fitemid, funitid, fqty, fprice, famount) "
                                          "VALUES (?, ?, 1, ?, ?, ?)"));
        Status done;
        for (int i = 0; done && i < m_size.items; ++i) {
            const int id = FirstItemId + i;
            const double qty = 100 + m_random.bounded(900) + fraction();
            done = balance.run({FirstWarehouseId + i % m_size.warehouses, id, qty, price(id), qty * price(id)});
        }
        return done;
    }

    Status bills()
    {
        BulkInsert header(
            m_db,
            QStringLiteral(
                "INSERT INTO icstockbill (finterid, fbillno, fBillNumber, ftrantype, fdate, fyear, fperiod, fstatus, "
                "fchecker, fOperator, fcancellation, frob, fstockid1, fstockid2, fsupplyid, fProjectId, fdeptid) VALUES "
                "(?, ?, ?, ?, ?, ?, ?, ?, ?, 1, ?, ?, ?, ?, ?, ?, ?)"));
        BulkInsert line(m_db,
                        QStringLiteral("INSERT INTO icstockbillentry (finterid, fentryid, forderid, fitemid, funitid, fqty, "
                                       "fprice, famount) VALUES (?, ?, ?, ?, 1, ?, ?, ?)"));
        const QDate first(m_size.year, 1, 1);
        const int days = first.daysInYear();
        int serials[10] = {};
        qint64 written = 0;
        Status done;
        for (int bill = 1; done && written < m_size.lines; ++bill) {
            const int type = billType();
            const QDate date = first.addDays(qint64(written) * days / m_size.lines);
            const int count = int(qMin<qint64>(1 + m_random.bounded(20), m_size.lines - written));
            const bool red = m_random.bounded(100) < 2;
            const bool cancelled = m_random.bounded(100) < 2;
            const QString serial = QStringLiteral("%1").arg(++serials[type], 6, 10, QChar(u'0'));
            const int stock1 = FirstWarehouseId + int(m_random.bounded(m_size.warehouses));
            const int stock2 = type == 9 ? FirstWarehouseId + int(m_random.bounded(m_size.warehouses)) : 0;
            done = header.run(QVariantList{bill, QStringLiteral("T%1-%2").arg(type).arg(serial), serial, type, Db::isoDate(date),
                                           date.year(), date.month(), int(date < first.addDays(days / 2)), 1, int(cancelled),
                                           int(red), stock1, stock2}
                              + partiesOf(type));
            for (int l = 1; done && l <= count; ++l) {
                const int item = FirstItemId + int(m_random.bounded(m_size.items));
                double qty = 1 + m_random.bounded(50) + fraction();
                if (red || (type == 5 && m_random.bounded(2) == 0))
                    qty = -qty;
                done = line.run({bill, l, l, item, qty, price(item), qty * price(item)});
            }
            written += count;
        }
        return done;
    }

    // Receipts and issues most often, then transfers and stocktakes.
    int billType()
    {
        const int roll = int(m_random.bounded(100));
        return roll < 40 ? 1 : roll < 85 ? 3 : roll < 95 ? 9 : 5;
    }

    QSqlDatabase m_db;
    SyntheticSize m_size;
    QRandomGenerator m_random;
    QRandomGenerator m_parties;
    QRandomGenerator m_fractions;
};

Status fill(const QSqlDatabase &db, const SyntheticSize &size)
{
    Db::execute(db, QStringLiteral("PRAGMA synchronous = OFF"));
    Db::Transaction transaction(db);
    if (!transaction.isActive())
        return Status::failure(transaction.error());
    Status done = Generator(db, size).run();
    if (done)
        done = Stock::rebuildTimeStock(db);
    if (done)
        done = Schema::raiseCountersToData(db);
    if (!done)
        return done;
    return transaction.commit();
}

// The first figure of `size` out of its bounds, refused in words; none when every one holds.
Status checkSize(const SyntheticSize &size)
{
    const std::pair<const SyntheticBound &, qint64> figures[] = {
        {ItemsBound, size.items}, {WarehousesBound, size.warehouses}, {LinesBound, size.lines}};
    for (const auto &[bound, value] : figures) {
        if (!bound.holds(value))
            return Status::failure(bound.refusal(QString::number(value)));
    }
    return {};
}

// Fills the empty work file at `path`: the schema of a new set, then, opened as the program opens an
// account set, the generator's records and bills.
Status fillWorkFile(const QString &path, const SyntheticSize &size)
{
    Status done;
    {
        const Result<QSqlDatabase> empty = Db::openDatabaseFile(path, Connection, Db::FileAccess::ReadWrite);
        done = empty ? Schema::fillNewAccountSet(*empty, QDate(size.year, 12, 31)) : empty.status();
    }
    Db::closeConnection(Connection);
    if (!done)
        return done;
    {
        const Result<QSqlDatabase> db = Db::openAccountSet(path, Connection);
        done = db ? fill(*db, size) : db.status();
    }
    Db::closeConnection(Connection);
    return done;
}

} // namespace

QString SyntheticBound::refusal(const QString &given) const
{
    return QStringLiteral("%1 must be a whole number from %2 to %3, not %4")
        .arg(QLatin1String(name))
        .arg(least)
        .arg(most)
        .arg(given);
}

Result<qint64> SyntheticBound::read(const QString &text) const
{
    bool read = false;
    const qint64 value = text.toLongLong(&read);
    if (!read || !holds(value))
        return Result<qint64>::failure(refusal(text));
    return value;
}

Status makeSyntheticAccountSet(const QString &path, const SyntheticSize &size)
{
    if (const Status sized = checkSize(size); !sized)
        return sized;
    // A file that could not be written: which, and the system's reason, on one line.
    const auto notWritten = [](const Status &status) { return Status::failure(status.error() + u' ' + status.details()); };
    WholeFile::Options aside;
    aside.named = true; // SQLite writes the set by its name
    WholeFile work(path, aside);
    if (!work.isValid())
        return notWritten(work.status());
    if (const Status filled = fillWorkFile(work.path(), size); !filled)
        return filled;
    // SQLite finds a database's log by its name: the earlier set's log and its index would be read
    // into the new set.
    for (const QString &suffix : {QStringLiteral("-wal"), QStringLiteral("-shm"), QStringLiteral("-journal")})
        QFile::remove(path + suffix);
    if (const Status placed = work.commit(); !placed)
        return notWritten(placed);
    return {};
}

Result<QString> cachedSyntheticAccountSet(const QString &cacheFolder, const SyntheticSize &size)
{
    // "-parties2": receipts name suppliers and projects, issues projects and departments; "-fractions":
    // quantities and prices have sixty-fourths.
    const QString name = QStringLiteral("synthetic-%1i-%2w-%3l-s%4-v%5-parties2-fractions.kx")
                             .arg(size.items)
                             .arg(size.warehouses)
                             .arg(size.lines)
                             .arg(size.seed)
                             .arg(Schema::latestSchemaVersion());
    const QString path = QDir(cacheFolder).filePath(name);
    if (QFileInfo::exists(path))
        return path;
    if (!QDir().mkpath(cacheFolder))
        return Result<QString>::failure(QStringLiteral("%1: cannot make the folder").arg(cacheFolder));
    if (const Status made = makeSyntheticAccountSet(path, size); !made)
        return Result<QString>::failure(made.error());
    return path;
}

} // namespace Dovrak::Bench
