#pragma once

#include "common/platform/result.h"

#include <QDate>
#include <QString>

namespace Dovrak::Bench {

// The size of a synthetic account set.
struct SyntheticSize
{
    int items = 2000;
    int warehouses = 10;
    qint64 lines = 100000;
    int year = 2024;
    quint32 seed = 1;
};

// Makes a synthetic account set at `path` with the real schema: `items` items in ten categories,
// `warehouses` warehouses, opening balances, and bills of every handled type spread over one year
// with `lines` lines in all (1 to 20 per bill; receipts, issues, transfers, stocktakes, a few red
// and cancelled bills), current stock posted from them and counters raised. The same size and seed
// always give the same account set.
Status makeSyntheticAccountSet(const QString &path, const SyntheticSize &size);

} // namespace Dovrak::Bench
