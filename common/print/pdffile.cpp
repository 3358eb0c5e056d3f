#include "common/print/pdffile.h"

#include <QPdfWriter>
#include <QSaveFile>

namespace Dovrak::Print {

namespace {

Status fileNotWritten(const QString &path, const QString &reason)
{
    return Status::failure(MsgFileNotWritten + path, reason);
}

} // namespace

Status writePdfFile(PagedDocument &document, const QString &path, const PdfSettings &settings, PageRange range,
                    const BeforePage &beforePage)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return fileNotWritten(path, file.errorString());
    {
        QPdfWriter writer(&file);
        writer.setResolution(settings.resolution);
        writer.setTitle(settings.title);
        writer.setCreator(settings.creator);
        writer.setPdfVersion(settings.version);
        QPageLayout layout = settings.layout;
        layout.setMinimumMargins(QMarginsF());
        layout.setMargins(QMarginsF());
        writer.setPageLayout(layout);
        document.setPdfOutput(true);
        const Status written = writePages(document, writer, range, [&](int done, int total) -> Status {
            // The writer does not look whether its file took the bytes: a full disk shows here.
            if (file.error() != QFileDevice::NoError)
                return fileNotWritten(path, file.errorString());
            return beforePage ? beforePage(done, total) : Status();
        });
        // Whatever stopped the pages, the file of the pages goes with `file` and the target stays as
        // it was.
        if (!written)
            return written.wasCancelled() || file.error() == QFileDevice::NoError ? written
                                                                                  : fileNotWritten(path, file.errorString());
    }
    if (!file.commit())
        return fileNotWritten(path, file.errorString());
    return {};
}

} // namespace Dovrak::Print
