#pragma once

#include "common/platform/result.h"
#include "common/print/gridprint.h"

#include <QList>
#include <QString>
#include <QVariant>

class QTableView;
class QWidget;

namespace Dovrak::BasicData {

inline const QString ExcelFileFilter = QStringLiteral("Excel文件(*.xlsx)");
inline const QString MsgExported = QStringLiteral("导出成功!");

// exportToExcel: asks for a file (FileDialogs::choose: the one chosen last time is offered again, and
// a file already there is replaced only when the user says so), writes the grid as exportGrid does
// (the header row, then every row over the visible columns; numbers as numbers in their column's
// format, codes and other texts as the text shown, so codes keep their leading zeros) and reports
// "导出成功!" only after the file was written; a failed write says why. Cancelling, or keeping the
// file there, writes nothing and says nothing more. True when the file was written.
bool exportToExcel(QWidget *owner, const QTableView &grid, QString &lastFile);

// printList: the grid as a paged document on `setup` with the class name in the page header and the
// page numbers "第 n 页  共 N 页" at the foot of each page.
GridPrinter listDocument(const QTableView &grid, const QString &className, const PageSetup &setup = {});
// The preview window frmPrint over that document, shown modally, with 页面设置 (paper, margins, portrait
// or landscape); a set-up accepted there becomes `setup`, which the list window keeps for its next
// preview and print, its paper the one they are laid out and printed on. A set-up that leaves too little
// room for a page (GridPrinter::checkPageRoom: the figures whole, every column and text at 7 pt or more)
// is refused in words, and the page set-up dialog opens.
void previewList(QWidget *owner, const QTableView &grid, const QString &className, PageSetup &setup);
// Prints at once through the print dialog (printer or PDF file), which offers the set-up's paper,
// without the preview; a set-up without room for a page on the paper chosen is refused in words, and
// nothing prints.
void printListNow(QWidget *owner, const QTableView &grid, const QString &className, const PageSetup &setup);

} // namespace Dovrak::BasicData
