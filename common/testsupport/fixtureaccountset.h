#pragma once

#include <QString>
#include <QVariantList>

namespace Dovrak::Testing {

// An account set for the tests of the program: a copy of the demonstration account set in this
// test's program folder, which a test then changes with `run`.
QString makeAccountSet(const QString &fileName = QStringLiteral("测试账套.kx"));

// Takes the stock levels off every item, so that the stock-level warning list is empty.
void clearStockLevels(const QString &path);

// Runs one statement on the account set at `path` (bound values); fails the test on an error.
void run(const QString &path, const QString &sql, const QVariantList &values = {});

// The first column of the first row, as text.
QString queryText(const QString &path, const QString &sql, const QVariantList &values = {});

// Adds a normal user with a password (stored as the login expects it) and grants it `rights`.
int addUser(const QString &path, const QString &name, const QString &password, const QStringList &rights);

// Sets a row of tblSystemInfo.
void setSystemInfo(const QString &path, int typeId, const QString &value);

} // namespace Dovrak::Testing
