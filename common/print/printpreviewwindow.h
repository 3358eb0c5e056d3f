#pragma once

#include "common/print/pageview.h"

#include <QDialog>

#include <functional>
#include <memory>

class QAction;
class QComboBox;
class QIntValidator;
class QLabel;
class QLineEdit;
class QPrinter;

namespace Dovrak::Print {

// The print preview of a document (frmPrintPreview): its pages in a PageView, drawn as they are seen,
// under a tool bar — 适合宽度 and 整页, the zoom in per cent with 缩小 and 放大, 纵向 and 横向, the first,
// previous, next and last page and the number of a page to go to, 页面设置 where the window offers it,
// and 打印, which opens the print dialog (a printer, or a PDF file) and prints with its progress and
// 取消 (printrun.h). 取消 while the pages are being laid out closes the window.
//
//   Renderer renderer(tmpl, records);
//   PrintPreviewWindow window(renderer, parent);
//   window.exec();
class PrintPreviewWindow : public QDialog
{
    Q_OBJECT
public:
    // The document outlives the window.
    explicit PrintPreviewWindow(PagedDocument &document, QWidget *parent = nullptr);
    ~PrintPreviewWindow() override;

    PageView *view() const { return m_view; }

    // 页面设置: shown when set; `edit` asks for the set-up and gives it to the document, true when it
    // changed it (the pages are laid out again then).
    void setPageSetup(std::function<bool(QWidget *owner)> edit);
    // 纵向 and 横向 ask `check` first: a turn it refuses is refused with its message, the paper staying
    // as it was.
    void setTurnCheck(std::function<Status(QPageLayout::Orientation)> check);

    // Asked once the document is prepared, before its pages show: a document it refuses (a page set-up
    // without room for the records' figures) is refused with its message, and the window closes.
    void setOpeningCheck(std::function<Status()> check);

    // 打印: the print dialog, then the pages on the printer chosen; false when cancelled or failed.
    bool printWithDialog();

private:
    void checkOpening();
    QAction *toolAction(const QString &name, const QString &caption);
    void pageShown(int page);
    void zoomShown(double factor);
    void zoomTyped();
    void pageTyped();
    void setOrientation(QPageLayout::Orientation orientation);
    void updateActions();

    PagedDocument &m_document;
    PageView *m_view;
    std::unique_ptr<QPrinter> m_printer;
    // The fonts the preview shows: those of the printer the print dialog offers first.
    bool m_pdfFonts = false;
    std::function<bool(QWidget *)> m_editPageSetup;
    std::function<Status(QPageLayout::Orientation)> m_turnCheck;
    std::function<Status()> m_openingCheck;
    QComboBox *m_zoom;
    QLineEdit *m_pageNumber;
    QIntValidator *m_pageValidator;
    QLabel *m_pages;
    QAction *m_fitWidth;
    QAction *m_fitPage;
    QAction *m_portrait;
    QAction *m_landscape;
    QAction *m_first;
    QAction *m_previous;
    QAction *m_next;
    QAction *m_last;
    QAction *m_pageSetup;
    QAction *m_print;
    QList<QAction *> m_needPages;
};

} // namespace Dovrak::Print
