#pragma once

#include "common/platform/result.h"

#include <QList>
#include <QSqlDatabase>
#include <QString>
#include <QVariant>

// The basic-data spreadsheet: the categories and records of one tree class on one sheet, row 1 the
// headings, one entry per row from row 2 on. Columns: the class's first two visible fields (short
// code and code), "是否为分类", "所属分类", the further visible fields, and for the item class
// "期初数量" and "期初金额". A category has its name in column 2, "是" in column 3 and its parent's
// name in column 4; a record's field valued from another class or list holds that entry's name.
namespace Dovrak::Setup {

inline const QString MsgExporting = QStringLiteral("正在导出数据...");
inline const QString MsgExportFailed = QStringLiteral("导出失败!");
inline const QString CategoryFlagCaption = QStringLiteral("是否为分类");
inline const QString ParentCaption = QStringLiteral("所属分类");
inline const QString CategoryYes = QStringLiteral("是");
inline const QString OpeningQtyHeading = QStringLiteral("期初数量");
inline const QString OpeningAmountHeading = QStringLiteral("期初金额");

// The sheet columns (from 1) that the layout fixes: a category's name, the category flag the export
// writes, and every entry's parent.
inline constexpr int CategoryNameColumn = 2;
inline constexpr int CategoryFlagColumn = 3;
inline constexpr int ParentColumn = 4;

// The sheet of the class: the heading row, then its unlocked categories and records in the order of
// their path and depth. Items carry their opening stock summed (the opening rows of OpeningStock).
Result<QList<QVariantList>> exportSheet(const QSqlDatabase &db, int classId);

// Writes exportSheet to a new .xlsx file at `path` (sheet "Sheet1"): the number of entries written,
// or why nothing was written.
Result<int> exportBasicInfo(const QSqlDatabase &db, int classId, const QString &path);

// "导出完成,共导出" n "条数据"
QString exportDoneText(int rows);

// The text of a sheet cell: a number as decimalText writes it, never in exponent form (a code typed
// as 1001 reads "1001", 0.00001 reads "0.00001"), a date as YYYY-MM-DD.
QString sheetCellText(const QVariant &value);

// The cell of `sheet` at row index `row` (0 the headings) and column `column` (from 1); invalid
// outside the sheet.
QVariant sheetCell(const QList<QVariantList> &sheet, qsizetype row, int column);

} // namespace Dovrak::Setup
