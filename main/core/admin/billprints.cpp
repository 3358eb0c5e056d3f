/*
 * Lists the stored print templates, writes one out to a file and reads a template file into memory
 * under a size limit. The list fetches names only; the template bytes are read when one is
 * exported. The functions share no state, and file errors come back as a fixed message with the
 * error text on a second line.
 */
#include "main/core/admin/billprints.h"

#include "common/db/query.h"
#include "common/platform/wholefile.h"

#include <QFile>
#include <QFileInfo>
#include <QSqlQuery>

namespace Dovrak::Admin {

Result<QList<BillPrintRow>> getBillPrintModule(const QSqlDatabase &db)
{
    // The LEFT JOIN keeps a template whose type has no numbering rule, and rowid settles the order
    // among templates of one type.
    Result<QSqlQuery> query = Db::select(
        db,
        QStringLiteral("SELECT a.ftypeid, ifnull(b.fNewBillName, ''), ifnull(a.fFileName, '') FROM tblBillPrint AS a "
                       "LEFT JOIN tblMaxBillNo AS b ON a.ftypeid = b.ftypeid ORDER BY a.ftypeid, a.rowid"));
    if (!query)
        return Result<QList<BillPrintRow>>::failure(query.error());
    QList<BillPrintRow> rows;
    while (query->next()) {
        BillPrintRow row{query->value(0).toInt(), query->value(1).toString(), query->value(2).toString()};
        if (row.typeId == StockLedgerType)
            row.billName = row.fileName = StockLedgerName;
        rows.append(row);
    }
    return rows;
}

Status exportBillPrint(const QSqlDatabase &db, int typeId, const QString &path)
{
    // Where a type has several rows, the one with the highest rowid is exported, which is the last
    // of that type in the list.
    Result<QSqlQuery> query = Db::select(
        db, QStringLiteral("SELECT fcontent FROM tblBillPrint WHERE ftypeid = ? ORDER BY rowid DESC LIMIT 1"), {typeId});
    if (!query)
        return Status::failure(query.error());
    if (!query->next() || query->value(0).isNull())
        return Status::failure(MsgNoTemplateToExport);
    const QByteArray content = query->value(0).toByteArray();
    if (const Status written = writeWholeFile(path, content); !written)
        return Status::failure(MsgExportFailed + u'\n' + written.error(), written.details());
    return {};
}

Result<QByteArray> readTemplateFile(const QString &path, qsizetype maxBytes, const QString &tooLargeMessage)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return Result<QByteArray>::failure(MsgReadFailed + u'\n' + file.errorString());
    if (file.size() > maxBytes)
        return Result<QByteArray>::failure(tooLargeMessage);
    // Asks for one byte beyond the limit, in case the file has grown since size() was read: with a
    // limit of 1000, getting 1001 bytes proves it too large.
    const QByteArray bytes = file.read(maxBytes + 1);
    // read() returns an empty array both at the end of the file and on failure, so only error()
    // tells them apart.
    if (file.error() != QFileDevice::NoError)
        return Result<QByteArray>::failure(MsgReadFailed + u'\n' + file.errorString());
    if (bytes.size() > maxBytes)
        return Result<QByteArray>::failure(tooLargeMessage);
    return bytes;
}

QString fileNameOnly(const QString &path)
{
    return QFileInfo(path).fileName();
}

} // namespace Dovrak::Admin
