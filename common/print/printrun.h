#pragma once

#include "common/platform/result.h"
#include "common/print/pageddocument.h"

#include <QDialog>

#include <functional>

class QLabel;
class QPrinter;
class QProgressBar;

namespace Dovrak::Print {

// How far a print has come — "正在分页…", then "正在打印第 n 页，共 N 页" — with 取消 (also Esc and the
// close box). It is modal: nothing else is touched while a print runs.
class PrintProgressWindow : public QDialog
{
    Q_OBJECT
public:
    explicit PrintProgressWindow(QWidget *parent = nullptr);

    void setProgress(const QString &text, qint64 done, qint64 total);
    bool isCancelled() const { return m_cancelled; }

    void reject() override;

Q_SIGNALS:
    void cancelled();

private:
    QLabel *m_text;
    QProgressBar *m_bar;
    bool m_cancelled = false;
};

inline const QString MsgPrintedPage = QStringLiteral("正在打印第 %1 页，共 %2 页");
inline const QString MsgPaginating = QStringLiteral("正在分页…");

// Prepares the document (PagedDocument::prepare) off the window's thread, if it is not yet, with the
// progress window once that takes half a second; false when 取消 stopped it.
bool prepareWithProgress(PagedDocument &document, QWidget *parent);

// Runs any other long step of printing off the window's thread the same way, `text` on the progress
// window: `work` reads nothing the window's thread touches meanwhile, is told how far it came and returns
// false when told to stop. False when 取消 stopped it (or `work` failed).
bool runWithProgress(const std::function<bool(const StepProgress &)> &work, const QString &text, QWidget *parent);

// Prints the document on `printer` (the pages of its range; all when it has none), one page at a time
// between the window's events, with the progress window once it takes half a second; a document not
// yet prepared is prepared off the window's thread first (PagedDocument::prepare). 取消 stops after the
// page being written: the print job is aborted, and a PDF being written never takes its name (an
// earlier file of that name stays as it was). Returns cancelled then, and the failure when the
// printer or the file cannot be used (a PDF that cannot be written: MsgFileNotWritten in common/platform/wholefile.h).
Status printDocument(PagedDocument &document, QPrinter &printer, QWidget *parent);

// The same without a window: the pages of the printer's range written on it, or, for a PDF printer
// with a file name, into that file whole or not at all (writePdfFile), each after `beforePage`.
Status printPages(PagedDocument &document, QPrinter &printer, const BeforePage &beforePage = {});

} // namespace Dovrak::Print
