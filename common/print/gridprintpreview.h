#pragma once

#include "common/print/gridprint.h"

#include <QDialog>

#include <memory>

class QAction;
class QPrintPreviewWidget;
class QPrinter;

namespace Dovrak {

// The print preview of a grid: the pages of a GridPrinter at 100 per cent, a tool bar with 打印 and
// 关闭 and the menu 文件(&F) with 页面设置 (hidden unless switched on), 打印 (Ctrl+P) and 关闭 (Ctrl+X). 打印
// opens the print dialog, where the user picks the printer and the pages or cancels. 页面设置 opens
// the page set-up dialog over the document's margins and orientation and, when accepted, lays the
// document out again and raises pageSetupChanged (the window stores it). A grid print window (frmPrint,
// frmReportPrint) is this dialog with its own object name and caption:
//
//   GridPrintPreview preview(this);
//   preview.setObjectName(u"frmPrint"_s);
//   preview.setDocument(GridPrinter(gridPrintData(*m_vsf1), gItemClassName, setup));
//   preview.exec();
class GridPrintPreview : public QDialog
{
    Q_OBJECT
public:
    explicit GridPrintPreview(QWidget *parent = nullptr);
    ~GridPrintPreview() override;

    // Shows the document; the caption becomes its title.
    void setDocument(const GridPrinter &document);
    const GridPrinter &document() const { return m_document; }
    int pageCount() const;
    void setPageSetupVisible(bool visible);

    // 打印: the print dialog, then the document on the chosen printer; false when cancelled.
    bool printWithDialog();
    // 页面设置: the page set-up dialog; false when cancelled.
    bool editPageSetup();

Q_SIGNALS:
    void pageSetupChanged(const Dovrak::PageSetup &setup);

private:
    GridPrinter m_document;
    QPrintPreviewWidget *m_preview;
    std::unique_ptr<QPrinter> m_printer;
    QAction *m_pageSetupAction;
};

} // namespace Dovrak
