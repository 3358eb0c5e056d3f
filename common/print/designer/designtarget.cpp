#include "common/print/designer/designtarget.h"

#include "common/db/connectionscope.h"
#include "common/platform/messages.h"
#include "common/platform/wholefile.h"
#include "common/print/defaulttemplates.h"
#include "common/print/templateformat.h"
#include "common/print/templatestore.h"

#include <QFile>

namespace Dovrak::Print {

namespace {

// Runs `work` on the connection to its account set; the designer words a connection that cannot
// be opened in its own way.
template<typename R, typename Work> R withConnection(Db::Connection &connection, Work work)
{
    R result = Db::withConnection(connection, connection.connectionString(), work);
    if (result.is(Db::ConnectionProblem::CannotOpen))
        return R::failure(MsgConnectionFailed + u'\n' + result.details());
    return result;
}

} // namespace

void warnConnectionFailed(const Problem &opened)
{
    warning(opened.code == int(Db::ConnectionProblem::Busy) ? opened.text : MsgConnectionFailed);
}

Template DesignTarget::startingTemplate() const
{
    return defaultTemplateForColumns(QString(), {});
}

BillPrintTarget::BillPrintTarget(Db::Connection &connection, int billType, QString caption, std::optional<QString> fileName)
    : m_connection(connection), m_billType(billType), m_caption(std::move(caption)), m_fileName(std::move(fileName))
{ }

Result<QByteArray> BillPrintTarget::load()
{
    return withConnection<Result<QByteArray>>(m_connection, [this](const QSqlDatabase &db) {
        Result<std::optional<StoredBillTemplate>> stored = loadBillPrint(db, m_billType);
        if (!stored)
            return Result<QByteArray>::failure(stored.error());
        return Result<QByteArray>(stored.value() ? stored.value()->content : QByteArray());
    });
}

Status BillPrintTarget::save(const QByteArray &bytes)
{
    return withConnection<Status>(m_connection,
                                  [&](const QSqlDatabase &db) { return saveBillPrint(db, m_billType, bytes, m_fileName); });
}

Template BillPrintTarget::startingTemplate() const
{
    return shippedBillTypes().contains(m_billType) ? billTemplate(m_billType) : DesignTarget::startingTemplate();
}

Result<QList<FieldDescription>> BillPrintTarget::fieldDescriptions()
{
    return withConnection<Result<QList<FieldDescription>>>(
        m_connection, [this](const QSqlDatabase &db) { return loadFieldDescriptions(db, m_billType); });
}

ReportPrintTarget::ReportPrintTarget(Db::Connection &connection, int reportKind)
    : m_connection(connection), m_kind(reportKind) { }

Result<QByteArray> ReportPrintTarget::load()
{
    return withConnection<Result<QByteArray>>(m_connection, [this](const QSqlDatabase &db) {
        Result<std::optional<StoredReportTemplate>> stored = loadReportPrint(db, m_kind);
        if (!stored)
            return Result<QByteArray>::failure(stored.error());
        return Result<QByteArray>(stored.value() ? stored.value()->content : QByteArray());
    });
}

Status ReportPrintTarget::save(const QByteArray &bytes)
{
    return withConnection<Status>(m_connection, [&](const QSqlDatabase &db) { return saveReportPrint(db, m_kind, bytes); });
}

FileTarget::FileTarget(QString path, QString caption) : m_path(std::move(path)), m_caption(std::move(caption)) { }

Result<QByteArray> FileTarget::load()
{
    QFile file(m_path);
    if (!file.exists())
        return QByteArray();
    if (!file.open(QIODevice::ReadOnly))
        return Result<QByteArray>::failure(file.errorString());
    if (file.size() > MaxTemplateBytes)
        return Result<QByteArray>::failure(MsgTemplateTooLarge);
    return file.readAll();
}

Status FileTarget::save(const QByteArray &bytes)
{
    if (Result<Template> parsed = parseTemplate(bytes); !parsed)
        return Status::failure(parsed.error());
    return writeWholeFile(m_path, bytes);
}

} // namespace Dovrak::Print
