#include "main/core/accountsets/filecopy.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

namespace Dovrak::AccountSets {

FileStatus FileStatus::failed(const QFileDevice &file)
{
    const Kind kind = file.error() == QFileDevice::PermissionsError ? PermissionDenied : Failed;
    return {kind, file.errorString()};
}

FileStatus copyInto(const QString &source, QFileDevice &target)
{
    QFile in(source);
    if (!in.open(QIODevice::ReadOnly))
        return FileStatus::failed(in);
    constexpr qint64 ChunkSize = 1 << 20;
    while (!in.atEnd()) {
        const QByteArray chunk = in.read(ChunkSize);
        if (chunk.isEmpty() && in.error() != QFileDevice::NoError)
            return FileStatus::failed(in);
        if (target.write(chunk) != chunk.size())
            return FileStatus::failed(target);
    }
    if (!target.flush())
        return FileStatus::failed(target);
    return {};
}

FileStatus copyFileReplacing(const QString &source, const QString &target)
{
    if (!QFileInfo(source).isFile())
        return FileStatus::failed(QStringLiteral("%1: 文件不存在").arg(QDir::toNativeSeparators(source)));
    QSaveFile out(target);
    if (!out.open(QIODevice::WriteOnly))
        return FileStatus::failed(out);
    const FileStatus copied = copyInto(source, out);
    if (!copied.ok()) {
        out.cancelWriting();
        return copied;
    }
    if (!out.commit())
        return FileStatus::failed(out);
    return {};
}

bool isSameFile(const QString &a, const QString &b)
{
    const QFileInfo first(a.trimmed());
    const QFileInfo second(b.trimmed());
    if (first.exists() && second.exists())
        return first.canonicalFilePath() == second.canonicalFilePath();
    return QDir::cleanPath(first.absoluteFilePath()) == QDir::cleanPath(second.absoluteFilePath());
}

} // namespace Dovrak::AccountSets
