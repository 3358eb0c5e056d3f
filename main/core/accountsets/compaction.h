#pragma once

#include "main/core/accountsets/filecopy.h"

#include <QString>

namespace Dovrak::AccountSets {

inline const QString MsgCompacting = QStringLiteral("正在进行账套整理压缩...");
inline const QString MsgCompacted = QStringLiteral("账套整理压缩成功！");
inline const QString MsgInUseCompact = QStringLiteral("数据库正在使用，请关闭所有数据窗口，重新开始整理压缩");
inline const QString MsgCompactedNotSound = QStringLiteral("整理压缩后的账套没有通过检查。请用整理压缩前的安全副本恢复账套：");

// Where the safety copy of a compaction is kept: beside the account set, so that it is as private
// as the account set itself and on the same disk.
QString safetyCopyPath(const QString &accountSetPath);

// Compacts the account set at `path` in place (VACUUM: SQLite rewrites the file in one transaction,
// so that a failure or a kill leaves it as it was). Refused (InUse) while another program has the
// set open; this program's own session does not count. A missing file, a damaged file and one that
// is no account set are refused. With `keepCopy` a checked copy of the set is first written to
// safetyCopyPath(). The compacted set is checked before success is reported.
FileStatus compactAccountSet(const QString &path, bool keepCopy);

} // namespace Dovrak::AccountSets
