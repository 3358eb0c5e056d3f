/*
 * Detects a workbook's format from its first bytes and passes the path to the reader for that
 * format. Reading by name lists the sheets first and then reads by position, so the format is
 * detected twice and the file should stay unchanged in between.
 */
#include "common/io/spreadsheetreader.h"

#include "common/io/xlsreader.h"
#include "common/io/xlsxreader.h"

#include <QFile>

namespace Dovrak {

namespace {

enum class WorkbookFormat { Xlsx, Xls };

// Which of the two formats the file is in, told by its first bytes; or why it cannot be read.
Result<WorkbookFormat> workbookFormat(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return SpreadsheetDetail::sheetProblem(QStringLiteral("无法打开文件"), file.errorString());
    // A file shorter than the signatures yields fewer bytes, matches neither and is refused as no
    // spreadsheet.
    const QByteArray head = file.read(8);
    // This signature begins other zip archives too, so a match only selects the reader and does
    // not prove the file is a workbook.
    if (head.startsWith("PK\x03\x04"))
        return WorkbookFormat::Xlsx;
    if (head == QByteArray("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8))
        return WorkbookFormat::Xls;
    return SpreadsheetDetail::sheetProblem(QStringLiteral("不是电子表格文件"));
}

} // namespace

Result<QList<QVariantList>> readSpreadsheet(const QString &path)
{
    // The default request takes sheet 0 with a stop token that has no source, so this read cannot
    // be cancelled.
    return readSpreadsheet(path, SheetRequest());
}

Result<QList<QVariantList>> readSpreadsheet(const QString &path, const QString &sheetName)
{
    // Capturing by reference is sound because readNamedSheet calls both functions before it
    // returns and keeps neither.
    return SpreadsheetDetail::readNamedSheet(
        sheetName, [&] { return listSpreadsheetSheets(path); },
        [&](const SheetRequest &request) { return readSpreadsheet(path, request); });
}

Result<QList<QVariantList>> readSpreadsheet(const QString &path, const SheetRequest &request)
{
    const Result<WorkbookFormat> format = workbookFormat(path);
    if (!format)
        return format.problem();
    return *format == WorkbookFormat::Xlsx ? SpreadsheetDetail::readXlsx(path, request)
                                           : SpreadsheetDetail::readXls(path, request);
}

Result<QStringList> listSpreadsheetSheets(const QString &path)
{
    return listSpreadsheetSheets(path, std::stop_token());
}

Result<QStringList> listSpreadsheetSheets(const QString &path, std::stop_token stop)
{
    const Result<WorkbookFormat> format = workbookFormat(path);
    if (!format)
        return format.problem();
    return *format == WorkbookFormat::Xlsx
        ? SpreadsheetDetail::xlsxSheetNames(path, stop)
        : SpreadsheetDetail::xlsSheetNames(path, SpreadsheetDetail::XlsReaderProgram::standard(), stop);
}

} // namespace Dovrak
