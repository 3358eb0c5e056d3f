#pragma once

#include "basicdata/core/recordsave.h"

#include "common/db/transaction.h"

namespace Dovrak::BasicData {

// The outcome of a rule that stored the row `id`.
inline SaveOutcome succeeded(int id)
{
    return {true, id, {}, MessageIcon::None};
}

// Commits the rule's transaction: success with `id`, or the database's reason.
inline SaveOutcome commitOutcome(Db::Transaction &transaction, int id)
{
    if (const Status committed = transaction.commit(); !committed)
        return SaveOutcome::failed(committed.error());
    return succeeded(id);
}

} // namespace Dovrak::BasicData
