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
// widest): about 128 MB of values. A larger sheet is refused rather than read into memory.
inline constexpr qint64 MaxSheetCells = 4'000'000;

namespace SpreadsheetDetail {
// An empty `sheetName` reads the first sheet.
Result<QList<QVariantList>> readXlsx(const QString &path, const QString &sheetName = QString());
Result<QList<QVariantList>> readXls(const QString &path, const QString &sheetName = QString());
Result<QStringList> xlsxSheetNames(const QString &path);
Result<QStringList> xlsSheetNames(const QString &path);
// The refusal of a sheet name that the workbook does not hold.
QString noSuchSheet(const QString &path, const QString &sheetName);
// Makes every row as wide as the widest and drops empty rows at the end.
void squareRows(QList<QVariantList> &rows);

// The values of a sheet as they are read, kept by position so that the rows come out sized by the
// cells that hold a value, however far apart a file places them.
class SheetCells
{
public:
    // Keeps a value (an empty one is passed over); false once the values read would span more than
    // MaxSheetCells.
    bool add(int row, int column, const QVariant &value);
    // The rows from the first down to the last that holds a value, each as wide as the widest.
    QList<QVariantList> rows() const;
    // The refusal of a sheet that spans too much.
    QString tooLarge(const QString &path) const;

private:
    struct Cell
    {
        int row;
        int column;
        QVariant value;
    };
    QList<Cell> m_cells;
    int m_rows = 0;
    int m_columns = 0;
};
} // namespace SpreadsheetDetail

} // namespace Dovrak
