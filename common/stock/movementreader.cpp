#include "common/stock/movementreader.h"

#include "common/stock/itemmovements.h"
#include "common/stock/linemovements.h"

#include <unordered_map>
#include <vector>

namespace Dovrak::Stock {

// The statements of the reader, on the connection they were prepared on.
class MovementReader::Kept
{
public:
    ~Kept() { release(); }

    // The statement of `sql` on `db`, prepared when it is new; those of another connection let go first.
    Result<Db::SqliteStatement *> statement(const QSqlDatabase &db, const QString &sql)
    {
        if (Db::sqliteHandle(db) != m_handle) {
            release();
            m_connectionName = db.connectionName();
            m_handle = Db::sqliteHandle(db);
        }
        auto found = m_statements.find(sql);
        if (found == m_statements.end()) {
            auto prepared = std::make_unique<Db::SqliteStatement>(db);
            if (const Status done = prepared->prepare(sql); !done)
                return done.problem();
            found = m_statements.emplace(sql, std::move(prepared)).first;
        }
        m_used.push_back(found->second.get());
        return found->second.get();
    }

    // Where a reading takes its statements from; endReading() resets them.
    PreparedStatement source(const QSqlDatabase &db)
    {
        return [this, &db](const QString &sql) { return statement(db, sql); };
    }

    // Resets the statements a reading used, so that none holds a read of the database open.
    void endReading()
    {
        for (Db::SqliteStatement *used : m_used)
            used->reset();
        m_used.clear();
    }

    // The texts of the bills' dates, kept from one reading to the next: an item's lines stand on many
    // of a year's dates, the same for every item.
    BillDateTexts dates;

private:
    void release()
    {
        m_used.clear();
        if (m_statements.empty())
            return;
        m_statements.clear();
        // Closed under these statements, the driver could not close the connection and let go of it:
        // it is left to close now that they are gone. The connection is found by its name, so that the
        // reader holds none open that the program closes and removes.
        if (Db::sqliteHandle(QSqlDatabase::database(m_connectionName, false)) != m_handle)
            Db::closeSqliteHandle(m_handle);
    }

    QString m_connectionName;
    sqlite3 *m_handle = nullptr;
    std::unordered_map<QString, std::unique_ptr<Db::SqliteStatement>> m_statements;
    std::vector<Db::SqliteStatement *> m_used;
};

MovementReader::MovementReader() : m_kept(std::make_unique<Kept>()) { }
MovementReader::~MovementReader() = default;
MovementReader::MovementReader(MovementReader &&) noexcept = default;
MovementReader &MovementReader::operator=(MovementReader &&) noexcept = default;

Result<OpeningStock> MovementReader::openingStock(const QSqlDatabase &db)
{
    const Result<OpeningStock> opening = OpeningStock::read([&](const Db::SystemInfo::Row &row) -> Result<QVariant> {
        const Result<Db::SqliteStatement *> value = m_kept->statement(
            db, QStringLiteral("SELECT fvalue FROM tblSystemInfo WHERE ftypeid = ?"));
        if (!value)
            return value.problem();
        const Result<bool> found = (*value)->run({row.id});
        if (!found)
            return found.problem();
        return *found ? (*value)->value(0) : QVariant();
    });
    m_kept->endReading();
    return opening;
}

Status MovementReader::forEachOpeningRow(const QSqlDatabase &db, const OpeningStock &opening, const ItemSelection &items,
                                         const std::function<bool(const OpeningRow &)> &visit)
{
    const Status read = readOpeningRows(db, opening, items, visit, m_kept->source(db));
    m_kept->endReading();
    return read;
}

Status MovementReader::forEachMovement(const QSqlDatabase &db, const MovementQuery &query,
                                       const std::function<bool(const Movement &)> &visit)
{
    const Status read = readMovements(db, query, false, visit, m_kept->source(db), &m_kept->dates);
    m_kept->endReading();
    return read;
}

Result<Db::SqliteStatement *> MovementReader::statement(const QSqlDatabase &db, const QString &sql)
{
    return m_kept->statement(db, sql);
}

} // namespace Dovrak::Stock
