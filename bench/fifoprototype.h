#pragma once

#include <QString>

struct sqlite3;

namespace Dovrak::Bench {

// The reference of the first-in-first-out cost run's benchmark: the run's reads, walk and writes
// written plainly on the SQLite C API with standard containers, each statement prepared once. It
// lists the items issued in the range, reads the opening rows and every receipt and issue line in
// one pass in bill order, walks each item's layers in memory by the run's rules, and in one
// transaction writes every price by its line's key, the work rows of the last item, the date of the
// run and the changed amounts to current stock. It shows what the run's own structure and Qt's
// database layer add on top of SQLite.
class FifoPrototype
{
public:
    FifoPrototype() = default;
    ~FifoPrototype();
    FifoPrototype(const FifoPrototype &) = delete;
    FifoPrototype &operator=(const FifoPrototype &) = delete;

    // Opens the account set as the program does, with the reading page cache of the run.
    bool open(const QString &path, QString *error);
    // Prices every item issued between `from` and `to` (yyyy-MM-dd, both included) for user `userId`.
    // `priced` and `failed` count the items.
    bool run(const QString &from, const QString &to, int userId, int *priced, int *failed, QString *error);

private:
    sqlite3 *m_db = nullptr;
};

} // namespace Dovrak::Bench
