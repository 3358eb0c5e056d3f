#include "common/print/pdffile.h"

#include "common/platform/wholefile.h"

#include <QPdfWriter>

namespace Dovrak::Print {

Status writePdfFile(PagedDocument &document, const QString &path, const PdfSettings &settings, PageRange range,
                    const BeforePage &beforePage)
{
    WholeFile file(path);
    if (!file.isValid())
        return file.status();
    {
        QPdfWriter writer(&file.device());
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
            if (!file.isValid())
                return file.status();
            return beforePage ? beforePage(done, total) : Status();
        });
        // Whatever stopped the pages, the work file goes with `file` and the target stays as it was.
        if (!written)
            return written.wasCancelled() || file.isValid() ? written : file.status();
    }
    // The writer wrote the end of the file as it went: a failure there shows in the commit.
    return file.commit();
}

} // namespace Dovrak::Print
