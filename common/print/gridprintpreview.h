#pragma once

#include "common/print/gridprint.h"

#include <QDialog>

class QAction;

namespace Dovrak {

namespace Print {
class PageView;
}

// The print preview of a grid: the pages of a GridPrinter at 100 per cent, each drawn as it comes into
// view after the rows were read off the window's thread (Print::PageView), a tool bar with 打印 and
// 关闭 and the menu 文件(&F) with 页面设置 (hidden unless switched on), 打印 (Ctrl+P) and 关闭 (Ctrl+X). 打印
// opens the print dialog, where the user picks the printer (or a PDF file) and the pages or cancels,
// and prints with its progress and 取消 (printrun.h); the dialog offers the paper of the document's page
// set-up. 页面设置 opens the page set-up dialog over the document's paper, margins and orientation and,
// when accepted, lays the document out again on the paper chosen and raises pageSetupChanged (the
// window keeps it). A paper or margins chosen there without room for a page are refused in the words
// of GridPrinter::checkPageRoom, and the dialog opens again on them. Once the rows are read, the
// shown preview checks that its page set-up leaves room for a page (GridPrinter::checkPageRoom): where
// it does not, it says so in those words and, with 页面设置 switched on, opens the page set-up dialog,
// where another set-up (landscape, narrower margins) is chosen; left, or without 页面设置, the window
// closes before a page is shown below the readable floor. A grid print window (frmPrint,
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
    // The pages, once they are laid out (0 before).
    int pageCount() const;
    Print::PageView *view() const { return m_preview; }
    void setPageSetupVisible(bool visible);

    // 打印: the print dialog, then the document on the chosen printer; false when cancelled.
    bool printWithDialog();
    // 页面设置: the page set-up dialog; false when cancelled.
    bool editPageSetup();

Q_SIGNALS:
    void pageSetupChanged(const Dovrak::PageSetup &setup);

protected:
    void showEvent(QShowEvent *event) override;

private:
    // The document read for the print dialog: the preview's reading is done here, with its progress,
    // when it is still under way. False when 取消 stopped it.
    bool preparedForPrint();
    // The room check of a shown preview, once its rows are read.
    void checkRoomOnceReady();

    bool m_roomChecked = false;

    GridPrinter m_document;
    Print::PageView *m_preview;
    QAction *m_pageSetupAction;
};

} // namespace Dovrak
