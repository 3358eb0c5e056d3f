#pragma once

#include "common/platform/result.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

namespace Dovrak {

// Reads the first sheet of a workbook: .xlsx (by any program that writes the format) or the older
// .xls. Rows come back from the sheet's first row down, each row as wide as the widest row, one
// value per cell: a QString for text, a double for a number, a QDate for a date (a QDateTime when it
// has a time of day), a bool for a truth value, an invalid QVariant for an empty cell. Which of the
// two formats a file is in is told by its content, not by its name.
//
//   auto rows = readSpreadsheet(fileName);
//   if (!rows) { error(rows.error()); return; }
Result<QList<QVariantList>> readSpreadsheet(const QString &path);

// The names of a workbook's sheets in the order the workbook keeps them (.xlsx or .xls).
Result<QStringList> listSpreadsheetSheets(const QString &path);

// The same as readSpreadsheet for the sheet named `sheetName` (as listSpreadsheetSheets gives it);
// a name the workbook does not hold is refused.
Result<QList<QVariantList>> readSpreadsheet(const QString &path, const QString &sheetName);

// The most cells a sheet read may span (rows down to the last value times columns across to the
// widest), and the most values it may hold: about 128 MB of values. A larger sheet is refused rather
// than read into memory.
inline constexpr qint64 MaxSheetCells = 4'000'000;
// The most characters of text a read may hold: 128 MB.
inline constexpr qint64 MaxSheetCharacters = 64 * 1024 * 1024;

namespace SpreadsheetDetail {

// What one read may hold and go through. A workbook is untrusted input: a small file may describe
// far more than it holds (a zip archive unpacks a thousandfold, a sheet may repeat one cell without
// end), so every reader counts what it keeps and refuses the file past these bounds.
struct SheetLimits
{
    // The cells a sheet spans and the values it holds; for an .xlsx also the shared strings, sheets,
    // cell styles and number formats held.
    qint64 cells = MaxSheetCells;
    // The characters of the texts held: the values, and the shared strings of an .xlsx.
    qint64 characters = MaxSheetCharacters;
    // The bytes of one part of an .xlsx archive, unpacked, that a read goes through (a sheet of
    // MaxSheetCells values takes about 200 MB).
    qint64 partBytes = qint64(256) * 1024 * 1024;
};

// The program that reads .xls files (libfreexl) in a process of its own, so that a fault of the
// library on a hostile file ends that process, not this one, and how long it may run.
struct XlsReaderProgram
{
    // The program beside this one's executable, where the build and an installation put it.
    static QString besideExecutable();

    QString path = besideExecutable();
    int timeoutMs = 60'000;
};

// An empty `sheetName` reads the first sheet.
Result<QList<QVariantList>> readXlsx(const QString &path, const QString &sheetName = QString());
Result<QList<QVariantList>> readXlsx(const QString &path, const QString &sheetName, const SheetLimits &limits);
Result<QList<QVariantList>> readXls(const QString &path, const QString &sheetName = QString());
Result<QList<QVariantList>> readXls(const QString &path, const QString &sheetName, const SheetLimits &limits,
                                    const XlsReaderProgram &program);
Result<QStringList> xlsxSheetNames(const QString &path);
Result<QStringList> xlsSheetNames(const QString &path);
Result<QStringList> xlsSheetNames(const QString &path, const XlsReaderProgram &program);
// The refusal of a sheet name that the workbook does not hold.
QString noSuchSheet(const QString &path, const QString &sheetName);
// The refusal of a file whose inner structure is not sound; `detail` says what is wrong, for a
// technician.
QString badFormat(const QString &path, const QString &detail);
// The refusal of a file that holds more than a read may: `what` names the bound passed.
QString tooLarge(const QString &path, const QString &what);
// Makes every row as wide as the widest and drops empty rows at the end.
void squareRows(QList<QVariantList> &rows);

// The values of a sheet as they are read, kept by position so that the rows come out sized by the
// cells that hold a value, however far apart a file places them.
class SheetCells
{
public:
    explicit SheetCells(const SheetLimits &limits = {}) : m_limits(limits) { }
    // Keeps a value (an empty one is passed over); false once the values read would span or hold
    // more than the limits allow.
    bool add(int row, int column, const QVariant &value);
    // The rows from the first down to the last that holds a value, each as wide as the widest.
    QList<QVariantList> rows() const;
    // The refusal of a sheet that spans or holds too much.
    QString tooLarge(const QString &path) const;

private:
    struct Cell
    {
        int row;
        int column;
        QVariant value;
    };
    SheetLimits m_limits;
    QList<Cell> m_cells;
    int m_rows = 0;
    int m_columns = 0;
    qint64 m_characters = 0;
    QString m_exceeded; // which bound the last refused value passed
};

} // namespace SpreadsheetDetail

} // namespace Dovrak
