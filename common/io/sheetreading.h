#pragma once

#include "common/platform/result.h"

#include <QList>
#include <QMetaType>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <functional>
#include <stop_token>

// What every read of a workbook shares, whatever its format: which sheet it takes and how it is
// stopped, the bounds of what it may hold, the value of a formula without its result, and the
// refusals. The readers of each format (xlsxreader.h, xlsreader.h) and the reader that tells the
// formats apart (spreadsheetreader.h) build on it.
namespace Dovrak {

// The value of a formula cell that holds no result: the program that wrote the workbook did not
// calculate it (a program that only writes workbooks often does not). What the formula stands for is
// unknown, so the cell is neither 0 nor empty: whoever takes its value refuses it, with
// formulaWithoutResultMessage. A formula that holds its result reads as that result.
struct FormulaWithoutResult
{
    friend bool operator==(const FormulaWithoutResult &, const FormulaWithoutResult &) = default;
};
bool isFormulaWithoutResult(const QVariant &value);
// "<caption>：公式没有计算结果": the refusal of such a cell in the column `caption`.
QString formulaWithoutResultMessage(const QString &caption);

// Which sheet a read takes, and how another thread stops it. A workbook's cost is the file's to
// decide, so a window reads it on a thread of its own and requests the stop when the user cancels;
// a stopped read ends within a fraction of a second, cancelled (Failure::Cancelled, no text).
//
//   readSpreadsheet(path, {.sheet = sheets->currentIndex(), .stop = stop.get_token()});
struct SheetRequest
{
    int sheet = 0; // the sheet's place in listSpreadsheetSheets, from 0
    std::stop_token stop = {};
};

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

// Reads with `read` the one sheet named `sheetName` among the workbook's `names` (the first sheet
// for a null name); refused when no sheet or more than one has the name.
Result<QList<QVariantList>> readNamedSheet(const QString &sheetName, const std::function<Result<QStringList>()> &names,
                                           const std::function<Result<QList<QVariantList>>(const SheetRequest &)> &read);
// Why a workbook cannot be read: `text` for the user (Chinese, naming no path), `details` for a
// technician.
Problem sheetProblem(const QString &text, const QString &details = QString());
// The refusal of a sheet name that the workbook does not hold.
Problem noSuchSheet(const QString &sheetName);
// The refusal of a sheet place past the workbook's sheets.
Problem noSheetAt(int sheet);
// The refusal of a file whose inner structure is not sound: "文件格式不正确", with `detail` (what is
// wrong, for a technician) as its details.
Problem badFormat(const QString &detail);
// The refusal of a file that holds more than a read may: `what` names the bound passed, `details`
// where in the file (for a technician).
Problem tooLarge(const QString &what, const QString &details = QString());
// A count or a size in the text of a refusal, its digits grouped as the windows show figures
// ("67,108,864").
QString groupedFigure(qint64 figure);

} // namespace SpreadsheetDetail

} // namespace Dovrak

Q_DECLARE_METATYPE(Dovrak::FormulaWithoutResult)
