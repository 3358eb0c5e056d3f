#pragma once

#include "common/platform/result.h"

#include <QByteArray>
#include <QList>
#include <QSqlDatabase>
#include <QString>

// The list of bill print templates (tblBillPrint) and their export to files. Replacing and designing
// a template store it through common/print (saveBillPrint), which checks the bytes first.
namespace Dovrak::Admin {

// The template of the stock ledger, listed with the bill templates.
inline constexpr int StockLedgerType = 1000;
inline const QString StockLedgerName = QStringLiteral("库存台账");

struct BillPrintRow
{
    int typeId = 0;
    QString billName; // fNewBillName of the type's numbering rule; empty without one
    QString fileName; // fFileName
};

// One row per stored template, in the order of the bill type. The stock ledger shows "库存台账"
// as its name and as its file name.
Result<QList<BillPrintRow>> getBillPrintModule(const QSqlDatabase &db);

// Writes the stored bytes of the bill type's template, exactly as stored, to `path`. The file is
// replaced only once it has been written whole; a failure leaves an existing file as it was.
Status exportBillPrint(const QSqlDatabase &db, int typeId, const QString &path);

// The bytes of a template file to be stored, at most `maxBytes` of them (larger files are refused
// with `tooLargeMessage`).
Result<QByteArray> readTemplateFile(const QString &path, qsizetype maxBytes, const QString &tooLargeMessage);

// The file name without its folder, as the template row keeps it.
QString fileNameOnly(const QString &path);

inline const QString MsgNoTemplateToExport = QStringLiteral("该单据类型没有可导出的模板!");
inline const QString MsgExportFailed = QStringLiteral("模板导出失败!");
inline const QString MsgReadFailed = QStringLiteral("模板文件读取失败!");

} // namespace Dovrak::Admin
