#include "common/print/printrun.h"

#include "common/print/documentpreparation.h"
#include "common/print/pdffile.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QLabel>
#include <QPrinter>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

namespace Dovrak::Print {

namespace {

// Lets the window's events through between two steps of a print: paints and timers always, and the
// user's input once the progress window (which is modal) shows, so that nothing else is touched
// meanwhile.
class PrintPacing
{
public:
    explicit PrintPacing(PrintProgressWindow &window) : m_window(window) { m_clock.start(); }

    void letEventsThrough(QEventLoop::ProcessEventsFlags wait = QEventLoop::AllEvents)
    {
        if (!m_window.isVisible() && m_clock.elapsed() >= ProgressDelayMs)
            m_window.show();
        QCoreApplication::processEvents(wait
                                        | (m_window.isVisible() ? QEventLoop::AllEvents : QEventLoop::ExcludeUserInputEvents));
    }

private:
    PrintProgressWindow &m_window;
    QElapsedTimer m_clock;
};

// Runs the preparation off the window's thread, `text` and its progress on the window once it takes
// long; false when 取消 stopped it.
bool runShowing(DocumentPreparation &preparation, PrintProgressWindow &window, PrintPacing &pacing, const QString &text)
{
    bool prepared = false;
    QObject::connect(&preparation, &DocumentPreparation::finished, &preparation, [&prepared](bool done) { prepared = done; });
    QObject::connect(&window, &PrintProgressWindow::cancelled, &preparation, &DocumentPreparation::stop);
    // Wakes the wait below for the progress and the window's delay.
    QTimer tick;
    tick.start(ProgressUpdateMs);
    preparation.start();
    while (preparation.isRunning()) {
        window.setProgress(text, preparation.rowsDone(), preparation.rowsTotal());
        pacing.letEventsThrough(QEventLoop::WaitForMoreEvents);
    }
    return prepared;
}

// Prepares the document and readies it for a device of `dpi` (none: 0).
bool prepareShowing(PagedDocument &document, PrintProgressWindow &window, PrintPacing &pacing, int dpi)
{
    if (document.isPrepared() && (dpi == 0 || document.isReadyFor(dpi)))
        return true;
    DocumentPreparation preparation(document, dpi);
    return runShowing(preparation, window, pacing, MsgPaginating);
}

} // namespace

PrintProgressWindow::PrintProgressWindow(QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::CustomizeWindowHint), m_text(new QLabel(this)),
      m_bar(new QProgressBar(this))
{
    setObjectName(QStringLiteral("frmPrintProgress"));
    setWindowTitle(QStringLiteral("打印"));
    setWindowModality(Qt::ApplicationModal);
    m_text->setObjectName(QStringLiteral("lblProgress"));
    m_bar->setMinimumWidth(280);
    auto *cancel = new QPushButton(QStringLiteral("取消"), this);
    cancel->setObjectName(QStringLiteral("cmdCancel"));
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_text);
    layout->addWidget(m_bar);
    layout->addWidget(cancel, 0, Qt::AlignHCenter);
    connect(cancel, &QPushButton::clicked, this, &PrintProgressWindow::reject);
}

void PrintProgressWindow::setProgress(const QString &text, qint64 done, qint64 total)
{
    m_text->setText(text);
    // A bar of whole numbers: large counts in thousands.
    const qint64 unit = total > 1000000 ? 1000 : 1;
    m_bar->setRange(0, int(std::max<qint64>(1, total / unit)));
    m_bar->setValue(int(done / unit));
}

void PrintProgressWindow::reject()
{
    if (m_cancelled)
        return;
    m_cancelled = true;
    Q_EMIT cancelled();
}

bool prepareWithProgress(PagedDocument &document, QWidget *parent)
{
    PrintProgressWindow window(parent);
    PrintPacing pacing(window);
    return prepareShowing(document, window, pacing, 0);
}

bool runWithProgress(const std::function<bool(const StepProgress &)> &work, const QString &text, QWidget *parent)
{
    PrintProgressWindow window(parent);
    PrintPacing pacing(window);
    DocumentPreparation preparation(work);
    return runShowing(preparation, window, pacing, text);
}

Status printPages(PagedDocument &document, QPrinter &printer, const BeforePage &beforePage)
{
    const PageRange range{printer.fromPage(), printer.toPage()};
    if (printer.outputFormat() == QPrinter::PdfFormat && !printer.outputFileName().isEmpty()) {
        PdfSettings settings;
        settings.layout = printer.pageLayout();
        settings.resolution = printer.resolution();
        settings.title = printer.docName();
        if (!printer.creator().isEmpty())
            settings.creator = printer.creator();
        settings.version = printer.pdfVersion();
        return writePdfFile(document, printer.outputFileName(), settings, range, beforePage);
    }
    printer.setFullPage(true);
    document.setPdfOutput(printer.outputFormat() == QPrinter::PdfFormat);
    return writePages(document, printer, range, beforePage);
}

Status printDocument(PagedDocument &document, QPrinter &printer, QWidget *parent)
{
    PrintProgressWindow window(parent);
    PrintPacing pacing(window);
    // The fonts of the output first: the document is readied in them.
    document.setPdfOutput(printer.outputFormat() == QPrinter::PdfFormat);
    if (!prepareShowing(document, window, pacing, printer.resolution()))
        return Status::cancelled();
    return printPages(document, printer, [&](int written, int total) -> Status {
        window.setProgress(MsgPrintedPage.arg(written + 1).arg(total), written, total);
        pacing.letEventsThrough();
        if (!window.isCancelled())
            return {};
        // A printer drops the job where it can; a PDF is never put in place.
        printer.abort();
        return Status::cancelled();
    });
}

} // namespace Dovrak::Print

#include "moc_printrun.cpp"
