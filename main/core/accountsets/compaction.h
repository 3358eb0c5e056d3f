#pragma once

#include "common/platform/result.h"

#include <QString>

namespace Dovrak::AccountSets {

inline const QString MsgCompacting = QStringLiteral("正在进行账套整理压缩...");
inline const QString MsgCompacted = QStringLiteral("账套整理压缩成功！");

// Where the safety copy of a compaction is kept: beside the account set, so that it is as private
// as the account set itself and on the same disk.
QString safetyCopyPath(const QString &accountSetPath);

// Compacts the account set at `path` in place. The compacted copy is written beside it, checked,
// and renamed over the original only when the check passed; with `keepCopy` the original is first
// copied to safetyCopyPath(). Any failure leaves the account set as it was. A path without a file
// succeeds at once.
Status compactAccountSet(const QString &path, bool keepCopy);

} // namespace Dovrak::AccountSets
