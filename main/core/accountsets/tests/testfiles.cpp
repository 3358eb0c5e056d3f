#include "main/core/accountsets/tests/testfiles.h"

#include "main/core/accountsets/accountsetconnection.h"

#include "common/db/connection.h"
#include "common/db/query.h"

#include <QDir>
#include <QFile>

#include <csignal>

namespace Dovrak::Testing {

FileSizeLimit::FileSizeLimit(long long bytes)
{
    m_previousHandler = std::signal(SIGXFSZ, SIG_IGN);
    getrlimit(RLIMIT_FSIZE, &m_previous);
    rlimit limited = m_previous;
    limited.rlim_cur = static_cast<rlim_t>(bytes);
    setrlimit(RLIMIT_FSIZE, &limited);
}

FileSizeLimit::~FileSizeLimit()
{
    setrlimit(RLIMIT_FSIZE, &m_previous);
    std::signal(SIGXFSZ, m_previousHandler);
}

QStringList filesIn(const QString &folder)
{
    return QDir(folder).entryList(QDir::Files | QDir::Hidden, QDir::Name);
}

QByteArray contentOf(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void writeFile(const QString &path, const QByteArray &content)
{
    QFile file(path);
    if (file.open(QIODevice::WriteOnly))
        file.write(content);
}

QVariant valueIn(const QString &path, const QString &sql)
{
    QVariant value;
    AccountSets::withAccountSet(path, [&](const QSqlDatabase &db) {
        auto result = Db::scalar(db, sql);
        if (!result)
            return Status::failure(result.error());
        value = result.value();
        return Status();
    });
    return value;
}

Status executeIn(const QString &path, const QString &sql)
{
    return AccountSets::withAccountSet(path, [&](const QSqlDatabase &db) { return Db::execute(db, sql); });
}

QString integrityOf(const QString &path)
{
    const QString name = QStringLiteral("Dovrak.test.integrity");
    QString verdict;
    {
        const Result<QSqlDatabase> db = Db::openDatabaseFile(path, name, Db::FileAccess::ReadOnly);
        if (!db)
            return db.error();
        const Result<QVariant> value = Db::scalar(*db, QStringLiteral("PRAGMA integrity_check"));
        verdict = value ? value->toString() : value.error();
    }
    Db::closeConnection(name);
    return verdict;
}

QString startSetHolder(OtherProcess &other, const QStringList &arguments)
{
    return other.start(QStringLiteral(DOVRAK_SET_HOLDER), arguments);
}

} // namespace Dovrak::Testing
