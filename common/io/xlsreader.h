#pragma once

#include "common/io/sheetreading.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <optional>
#include <stop_token>

// The reader of the older binary workbook format (.xls), through a program of its own. Rows come back
// as readSpreadsheet (spreadsheetreader.h) gives them; a file that is no sound workbook, asks for more
// than `limits` allow, or makes the program fail or run past its time, is refused.
namespace Dovrak::SpreadsheetDetail {

// The program that reads .xls files (libfreexl) in a process of its own, so that a fault of the
// library on a hostile file ends that process, not this one, how long it may take to start, and how
// long it may run once started, whatever it sends meanwhile.
struct XlsReaderProgram
{
    // The program beside this one's executable, where the build and an installation put it.
    static QString besideExecutable();
    // The program that reads use when they are handed none: the one beside the executable, or the
    // one a test put in its place with setStandard (std::nullopt puts the usual one back).
    static XlsReaderProgram standard();
    static void setStandard(std::optional<XlsReaderProgram> program);

    QString path = besideExecutable();
    // The wait for the program to start, apart from timeoutMs: on a loaded machine a start may take
    // long, and a slow start is no fault of the file (a program that cannot run fails at once).
    int startTimeoutMs = 30'000;
    // How long it may run once started.
    int timeoutMs = 60'000;
};

// The sheet at `request.sheet`; the first without a request.
Result<QList<QVariantList>> readXls(const QString &path, const SheetRequest &request, const SheetLimits &limits = {},
                                    const XlsReaderProgram &program = XlsReaderProgram::standard());
// The same by the sheet's name, as readSpreadsheet takes it; a null `sheetName` reads the first sheet.
Result<QList<QVariantList>> readXls(const QString &path, const QString &sheetName = QString());
Result<QList<QVariantList>> readXls(const QString &path, const QString &sheetName, const SheetLimits &limits,
                                    const XlsReaderProgram &program);
// The names of the workbook's sheets in the order the workbook keeps them.
Result<QStringList> xlsSheetNames(const QString &path, const XlsReaderProgram &program = XlsReaderProgram::standard(),
                                  std::stop_token stop = {});

} // namespace Dovrak::SpreadsheetDetail
