#include "bench/synthetic.h"

#include "bench/refusedwrites.h"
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

#include <sqlite3.h>

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <functional>
#include <optional>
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
// The items' unit (吨, of factor 1000 in the set's list of units) and a second unit of the same kind and
// another factor (a bulk bag of half a ton), in which some items keep their opening rows and some of
// their lines: only the daily report turns a quantity into its item's unit, by each unit's factor.
constexpr int ItemUnitId = 1;
constexpr int SecondUnitId = 15;
constexpr double SecondUnitFactor = 500;
// The items whose opening row, and every other line, are in the second unit: one in eight.
bool inSecondUnit(int itemId)
{
    return itemId % 8 == 3;
}
// An amount below half a cent that the figures of a place do not make 0: what a place without quantity
// keeps (an amount is held as stored), where a clean-up by shown cents would remove the row.
constexpr double KeptSubCentAmount = 1.0 / 1024;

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
        if (done)
            done = plantedPlaces();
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
        Status done = BulkInsert(m_db, QStringLiteral("INSERT INTO tblMeasureUnit (fitemid, fname, fxs) VALUES (?, ?, ?)"))
                          .run({SecondUnitId, QStringLiteral("吨袋"), SecondUnitFactor});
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
                                          "VALUES (?, ?, ?, ?, ?, ?)"));
        Status done;
        for (int i = 0; done && i < m_size.items; ++i) {
            const int id = FirstItemId + i;
            const double qty = 100 + m_random.bounded(900) + fraction();
            done = balance.run({FirstWarehouseId + i % m_size.warehouses, id, inSecondUnit(id) ? SecondUnitId : ItemUnitId, qty,
                                price(id), qty * price(id)});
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
                                       "fprice, famount) VALUES (?, ?, ?, ?, ?, ?, ?, ?)"));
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
                int item = FirstItemId + int(m_random.bounded(m_size.items));
                // The planted places' items have no lines but those planted.
                if (item >= firstPlantedItem())
                    item = FirstItemId;
                double qty = 1 + m_random.bounded(50) + fraction();
                if (red || (type == 5 && m_random.bounded(2) == 0))
                    qty = -qty;
                const int unit = inSecondUnit(item) && l % 2 == 0 ? SecondUnitId : ItemUnitId;
                done = line.run({bill, l, l, item, unit, qty, price(item), qty * price(item)});
            }
            written += count;
        }
        return done;
    }

    // The first of the items of the planted places (plantedPlaces): the last two, where the set has
    // an item besides them; past the last item where it has not.
    int firstPlantedItem() const { return FirstItemId + (m_size.items >= 3 ? m_size.items - 2 : m_size.items); }

    // Two places planted for the clean-up of stock rows, at the warehouse of each item's opening row,
    // where the set has the bills to carry them (the first line of a bill that is neither red nor
    // cancelled takes the planted item): the row each leaves is what the account set's rule keeps, and
    // a reference that keeps or removes rows by another rule parts from the program there.
    // - The last item: 700 at an amount of 1,000 in its opening row, all of it issued in June. The
    //   cost runs price that issue — the weighted average at 1000/700 unrounded, which leaves no
    //   quantity and a residue of the sums or none; first in, first out at 1.428571429 (a price has
    //   nine decimals), which leaves no quantity and -0.0000003, an amount its figures do not make 0.
    // - The one before it: its opening row a 1,024th above its quantity at its price, and a stocktake
    //   that takes the whole quantity out at that price: no quantity and 0.0009765625 are left, which
    //   no cost run touches (the item is never issued).
    Status plantedPlaces()
    {
        if (m_size.items < 3)
            return {};
        const int issued = FirstItemId + m_size.items - 1;
        const int counted = issued - 1;
        const QString june = QStringLiteral("a.fdate BETWEEN '%1-06-01' AND '%1-06-30'").arg(m_size.year);
        Status done = plantLine(issued, 3, june, 700, 700, 1000);
        if (done) {
            const Result<QVariant> opening = Db::scalar(m_db, QStringLiteral("SELECT fqty FROM tblStockbal WHERE fitemid = ?"),
                                                        {counted});
            const double qty = opening ? opening->toDouble() : 0;
            done = opening ? plantLine(counted, 5, QStringLiteral("1"), -qty, qty, qty * price(counted) + KeptSubCentAmount)
                           : opening.status();
        }
        return done;
    }

    // The first line of the first bill of `type` that matches `when` and is neither red nor cancelled
    // given to `item`, `lineQty` of it at its price, and the item's opening row moved to the bill's
    // warehouse with `openingQty` at `openingAmount`; nothing where there is no such bill.
    Status plantLine(int item, int type, const QString &when, double lineQty, double openingQty, double openingAmount)
    {
        const Result<QVariant> bill = Db::scalar(
            m_db,
            QStringLiteral("SELECT min(a.finterid) FROM icstockbill AS a WHERE a.ftrantype = ? AND a.frob = 0 "
                           "AND a.fcancellation = 0 AND %1")
                .arg(when),
            {type});
        if (!bill)
            return bill.status();
        if (bill->isNull())
            return {};
        Status done = Db::execute(m_db,
                                  QStringLiteral("UPDATE icstockbillentry SET fitemid = ?, funitid = ?, fqty = ?, fprice = ?, "
                                                 "famount = ? WHERE finterid = ? AND fentryid = 1"),
                                  {item, ItemUnitId, lineQty, price(item), lineQty * price(item), *bill});
        if (done)
            done = Db::execute(m_db,
                               QStringLiteral("UPDATE tblStockbal SET fstockid = (SELECT fstockid1 FROM icstockbill WHERE "
                                              "finterid = ?), funitid = ?, fqty = ?, famount = ? WHERE fitemid = ?"),
                               {*bill, ItemUnitId, openingQty, openingAmount, item});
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

// A file that could not be written: which, and the system's reason, on one line.
Status notWritten(const Status &status)
{
    return Status::failure(status.error() + u' ' + status.details());
}

// What SQLite keeps beside a database, found by the database's name: its log and the log's index, or
// its rollback journal.
const QString SideSuffixes[] = {QStringLiteral("-wal"), QStringLiteral("-shm"), QStringLiteral("-journal")};

// A step of SQLite's on the work file failed (`failed`): in the system's words where the system refused
// a write (RefusedWrites), else in the step's own.
Status workFileFailure(WholeFile &work, const RefusedWrites &refused, const Status &failed)
{
    if (refused.first() != 0)
        return notWritten(work.fail(refused.first()));
    return failed;
}

// The result of `sql`'s first row on `db`, as text; the failure in SQLite's words.
Result<QString> pragmaText(const QSqlDatabase &db, const QString &sql)
{
    QSqlQuery query(db);
    if (!query.exec(sql))
        return Result<QString>::failure(query.lastError().text());
    return query.next() ? query.value(0).toString() : QString();
}

// Ends the log of the set on `db` for good: every page written into the file by a checkpoint that must
// finish, the file turned to a rollback journal (SQLite removes the log and its index), and its pages
// checked. A set put in place so is whole in its one file. A failure says what went wrong.
Status endLog(const QSqlDatabase &db)
{
    const Result<QString> checkpoint = pragmaText(db, QStringLiteral("PRAGMA wal_checkpoint(TRUNCATE)"));
    if (!checkpoint)
        return checkpoint.status();
    // The first column: another connection kept the checkpoint from finishing.
    if (*checkpoint != u'0')
        return Status::failure(QStringLiteral("wal_checkpoint: busy"));
    const Result<QString> mode = pragmaText(db, QStringLiteral("PRAGMA journal_mode = DELETE"));
    if (!mode)
        return mode.status();
    if (mode->compare(QLatin1String("delete"), Qt::CaseInsensitive) != 0)
        return Status::failure(QStringLiteral("journal_mode: ") + *mode);
    const Result<QString> check = pragmaText(db, QStringLiteral("PRAGMA quick_check"));
    if (!check)
        return check.status();
    if (*check != u"ok")
        return Status::failure(QStringLiteral("quick_check: ") + *check);
    return {};
}

// Runs `step` on the work file opened by `open`, ends its log (endLog) and closes it. A failure, in
// the system's words where it refused a write (workFileFailure).
Status onWorkFile(WholeFile &work, const RefusedWrites &refused,
                  const std::function<Result<QSqlDatabase>(const QString &path)> &open,
                  const std::function<Status(const QSqlDatabase &)> &step)
{
    Status done;
    {
        const Result<QSqlDatabase> db = open(work.path());
        done = db ? step(*db) : db.status();
        if (done && db)
            done = endLog(*db);
    }
    Db::closeConnection(Connection);
    return done ? done : workFileFailure(work, refused, done);
}

Result<QSqlDatabase> openWorkFileAsItIs(const QString &path)
{
    return Db::openDatabaseFile(path, Connection, Db::FileAccess::ReadWrite);
}

Result<QSqlDatabase> openWorkFileAsAccountSet(const QString &path)
{
    return Db::openAccountSet(path, Connection);
}

// Fills the empty work file: the schema of a new set, then, opened as the program opens an account
// set, the generator's records and bills.
Status fillWorkFile(WholeFile &work, const RefusedWrites &refused, const SyntheticSize &size)
{
    const Status schema = onWorkFile(work, refused, openWorkFileAsItIs, [&size](const QSqlDatabase &db) {
        return Schema::fillNewAccountSet(db, QDate(size.year, 12, 31));
    });
    if (!schema)
        return schema;
    return onWorkFile(work, refused, openWorkFileAsAccountSet, [&size](const QSqlDatabase &db) { return fill(db, size); });
}

// Removes what SQLite keeps beside `path`, where it is there; the system's reason where it cannot.
Status removeSideFiles(const QString &path)
{
    for (const QString &suffix : SideSuffixes) {
        const QByteArray side = QFile::encodeName(path + suffix);
        if (::unlink(side.constData()) != 0 && errno != ENOENT)
            return Status::failure(path + suffix + QStringLiteral(": ") + QString::fromLocal8Bit(std::strerror(errno)));
    }
    return {};
}

// The set at a path that a new set replaces, held from before the new set takes its name until after.
// SQLite finds a database's log by the database's name: the earlier set's log would be read into the new
// set, and removing the log loses what was committed to it and not yet written into the set's file. So
// the earlier set is opened, which reads its log back; the log is written into the file and ended (a
// rollback journal: SQLite removes the log and its index); and an exclusive transaction is begun, which
// SQLite grants only where no other connection has the set open, and held, without a write, until the
// new set has the name. Killed at any moment, the earlier set holds all that was committed to it.
// Where there is no earlier set, what SQLite kept beside its name belongs to nothing: it is removed.
class EarlierSet
{
public:
    EarlierSet(const QString &path, const RefusedWrites &refused) : m_path(path), m_refused(refused) { m_status = hold(); }
    ~EarlierSet()
    {
        if (m_inTransaction)
            sqlite3_exec(m_db, "ROLLBACK", nullptr, nullptr, nullptr); // nothing was written: no file is touched
        sqlite3_close(m_db);
    }
    EarlierSet(const EarlierSet &) = delete;
    EarlierSet &operator=(const EarlierSet &) = delete;

    const Status &status() const { return m_status; }

private:
    Status hold()
    {
        if (!QFileInfo::exists(m_path))
            return removeSideFiles(m_path);
        if (sqlite3_open_v2(QFile::encodeName(m_path).constData(), &m_db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK)
            return failure();
        sqlite3_busy_timeout(m_db, 5000);
        // The first read recovers the log.
        std::optional<QString> busy;
        if (!stepped("SELECT count(*) FROM sqlite_master") || !(busy = stepped("PRAGMA wal_checkpoint(TRUNCATE)")))
            return failure();
        if (*busy != u'0')
            return Status::failure(m_path + QStringLiteral(": in use (wal_checkpoint: busy)"));
        const std::optional<QString> mode = stepped("PRAGMA journal_mode = DELETE");
        if (!mode)
            return failure();
        if (mode->compare(QLatin1String("delete"), Qt::CaseInsensitive) != 0)
            return Status::failure(m_path + QStringLiteral(": in use (journal_mode: %1)").arg(*mode));
        if (sqlite3_exec(m_db, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr) != SQLITE_OK)
            return failure();
        m_inTransaction = true;
        // No other connection uses the set: its log must be gone, and an index or journal there is stale.
        if (QFileInfo::exists(m_path + SideSuffixes[0]))
            return Status::failure(m_path + QStringLiteral("-wal: the log did not end"));
        return removeSideFiles(m_path);
    }

    // The first column of the first row of `sql`; none where it failed.
    std::optional<QString> stepped(const char *sql)
    {
        sqlite3_stmt *statement = nullptr;
        std::optional<QString> value;
        if (sqlite3_prepare_v2(m_db, sql, -1, &statement, nullptr) == SQLITE_OK) {
            const int step = sqlite3_step(statement);
            if (step == SQLITE_ROW)
                value = QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(statement, 0)));
            else if (step == SQLITE_DONE)
                value = QString();
        }
        sqlite3_finalize(statement);
        return value;
    }

    // The last failure on the set: the system's reason where it refused a write, else SQLite's words.
    Status failure() const
    {
        const int error = m_refused.first();
        const QString why = error != 0 ? QString::fromLocal8Bit(std::strerror(error))
            : m_db                     ? QString::fromUtf8(sqlite3_errmsg(m_db))
                                       : QStringLiteral("cannot be opened");
        return Status::failure(m_path + QStringLiteral(": ") + why);
    }

    QString m_path;
    const RefusedWrites &m_refused;
    sqlite3 *m_db = nullptr;
    bool m_inTransaction = false;
    Status m_status;
};

// Puts the finished work file at its target, holding the earlier set there meanwhile (EarlierSet). The
// work file must hold nothing beside it: no log, no index, no journal.
Status placeWorkFile(WholeFile &work, const RefusedWrites &refused, const QString &path)
{
    for (const QString &suffix : SideSuffixes) {
        if (QFileInfo::exists(work.path() + suffix))
            return Status::failure(work.path() + suffix + QStringLiteral(": left beside the finished set"));
    }
    const EarlierSet earlier(path, refused);
    if (!earlier.status())
        return earlier.status();
    if (const Status placed = work.commit(); !placed)
        return notWritten(placed);
    return {};
}

// The work file of a set at `path`, named for SQLite, which writes it by its name.
WholeFile::Options namedWorkFile()
{
    WholeFile::Options aside;
    aside.named = true;
    return aside;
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
    const RefusedWrites refused; // outlives every connection below
    WholeFile work(path, namedWorkFile());
    if (!work.isValid())
        return notWritten(work.status());
    if (const Status filled = fillWorkFile(work, refused, size); !filled)
        return filled;
    return placeWorkFile(work, refused, path);
}

Status makeSetFrom(const QString &source, const QString &path, const std::function<Status(const QSqlDatabase &)> &change)
{
    const RefusedWrites refused; // outlives every connection below
    WholeFile work(path, namedWorkFile());
    if (!work.isValid())
        return notWritten(work.status());
    // VACUUM INTO writes one consistent state of the source into the empty work file.
    Status done;
    {
        const Result<QSqlDatabase> db = Db::openDatabaseFile(source, Connection, Db::FileAccess::ReadOnly);
        done = db ? Db::execute(*db, QStringLiteral("VACUUM INTO ?"), {work.path()}) : db.status();
    }
    Db::closeConnection(Connection);
    if (!done)
        return workFileFailure(work, refused, done);
    done = onWorkFile(work, refused, openWorkFileAsAccountSet,
                      [&change](const QSqlDatabase &db) { return Db::inTransaction(db, [&] { return change(db); }); });
    return done ? placeWorkFile(work, refused, path) : done;
}

Result<QString> cachedSyntheticAccountSet(const QString &cacheFolder, const SyntheticSize &size)
{
    // "-parties2": receipts name suppliers and projects, issues projects and departments; "-fractions":
    // quantities and prices have sixty-fourths; "-units2": a second unit; "-planted": the planted places.
    const QString name = QStringLiteral("synthetic-%1i-%2w-%3l-s%4-v%5-parties2-fractions-units2-planted.kx")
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
