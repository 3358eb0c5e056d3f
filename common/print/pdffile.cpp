#include "common/print/pdffile.h"

#include <QFile>
#include <QPdfWriter>
#include <QSaveFile>

#include <sys/stat.h>
#include <unistd.h>

namespace Dovrak::Print {

namespace {

Status fileNotWritten(const QString &path, const QString &reason)
{
    return Status::failure(MsgFileNotWritten + path, reason);
}

// A file written over an earlier one keeps the earlier one's group, as it keeps its mode: the file of
// the pages is made with the earlier file's mode (QSaveFile) but with the group of any new file of the
// user. Where the user may not give it that group, it keeps the new file's.
void keepGroupOf(const QString &path, int handle)
{
    struct stat earlier = {};
    struct stat written = {};
    if (::stat(QFile::encodeName(path).constData(), &earlier) != 0 || ::fstat(handle, &written) != 0
        || written.st_gid == earlier.st_gid)
        return;
    if (::fchown(handle, uid_t(-1), earlier.st_gid) != 0)
        return;
    // A change of group drops the set-id bits of the mode: the mode is given again.
    [[maybe_unused]] const int modeGiven = ::fchmod(handle, earlier.st_mode & 07777);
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
    keepGroupOf(path, file.handle());
    if (!file.commit())
        return fileNotWritten(path, file.errorString());
    return {};
}

} // namespace Dovrak::Print
