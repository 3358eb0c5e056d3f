#pragma once

#include "common/platform/result.h"

#include <QList>
#include <QMetaType>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <functional>
#include <optional>
#include <stop_token>

namespace Dovrak {

// Reads the first sheet of a workbook: .xlsx (by any program that writes the format) or the older
// .xls. Rows come back from the sheet's first row down, each row as wide as the widest row, one
// value per cell: a QString for text, a double for a number, a QDate for a date (a QDateTime when it
// has a time of day), a bool for a truth value, a FormulaWithoutResult for a formula that holds no
// result, an invalid QVariant for an empty cell. Which of the two formats a file is in is told by
// its content, not by its name. A file that cannot be read is refused with a Chinese text that names
// its cause and no path ("文件格式不正确" for a damaged or hostile file, "电子表格太大, 不能读取 (…)"
// for one that asks for more than a read may hold), the technical cause as the failure's details.
//
//   auto rows = readSpreadsheet(fileName);
//   if (!rows) { error(rows.error()); return; }
Result<QList<QVariantList>> readSpreadsheet(const QString &path);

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

// The names of a workbook's sheets in the order the workbook keeps them (.xlsx or .xls). Names may
// repeat or be empty in a file no spreadsheet program wrote: choose a sheet by its place.
Result<QStringList> listSpreadsheetSheets(const QString &path);

// The same as readSpreadsheet for the sheet named `sheetName` (as listSpreadsheetSheets gives it);
// a name the workbook does not hold, or holds for more than one sheet, is refused.
Result<QList<QVariantList>> readSpreadsheet(const QString &path, const QString &sheetName);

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
Result<QList<QVariantList>> readSpreadsheet(const QString &path, const SheetRequest &request);
Result<QStringList> listSpreadsheetSheets(const QString &path, std::stop_token stop);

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
// library on a hostile file ends that process, not this one, and how long it may run, whatever it
// sends meanwhile.
struct XlsReaderProgram
{
    // The program beside this one's executable, where the build and an installation put it.
    static QString besideExecutable();
    // The program that reads use when they are handed none: the one beside the executable, or the
    // one a test put in its place with setStandard (std::nullopt puts the usual one back).
    static XlsReaderProgram standard();
    static void setStandard(std::optional<XlsReaderProgram> program);

    QString path = besideExecutable();
    int timeoutMs = 60'000;
};

// The sheet at `request.sheet`; the first without a request.
Result<QList<QVariantList>> readXlsx(const QString &path, const SheetRequest &request, const SheetLimits &limits = {});
Result<QList<QVariantList>> readXls(const QString &path, const SheetRequest &request, const SheetLimits &limits = {},
                                    const XlsReaderProgram &program = XlsReaderProgram::standard());
Result<QStringList> xlsxSheetNames(const QString &path, std::stop_token stop = {});
Result<QStringList> xlsSheetNames(const QString &path, const XlsReaderProgram &program = XlsReaderProgram::standard(),
                                  std::stop_token stop = {});
// The same by the sheet's name, as readSpreadsheet takes it; a null `sheetName` reads the first sheet.
Result<QList<QVariantList>> readXlsx(const QString &path, const QString &sheetName = QString());
Result<QList<QVariantList>> readXlsx(const QString &path, const QString &sheetName, const SheetLimits &limits);
Result<QList<QVariantList>> readXls(const QString &path, const QString &sheetName = QString());
Result<QList<QVariantList>> readXls(const QString &path, const QString &sheetName, const SheetLimits &limits,
                                    const XlsReaderProgram &program);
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
    Problem tooLarge() const;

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

Q_DECLARE_METATYPE(Dovrak::FormulaWithoutResult)
