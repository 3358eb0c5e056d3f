#pragma once

#include "common/print/pageddocument.h"

#include <QPageLayout>
#include <QPagedPaintDevice>

namespace Dovrak::Print {

// A PDF that could not be written: the text is this and the file's path, the system's reason goes to
// the details.
inline const QString MsgFileNotWritten = QStringLiteral("无法写入文件: ");

// How a PDF file is written.
struct PdfSettings
{
    // The paper a document that keeps its device's paper prints on (the grid print); a document with a
    // paper of its own puts that on. The margins are not used: documents place everything from the
    // paper's edge.
    QPageLayout layout = QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF());
    int resolution = 1200;
    QString title;
    QString creator = QStringLiteral("Dovrak");
    QPagedPaintDevice::PdfVersion version = QPagedPaintDevice::PdfVersion_1_4;
};

// Writes the pages of `range` of `document`, with the fonts of a PDF, as the PDF file `path`
// (writePages), whole or not at all. The pages go to a file of their own in the same folder, which
// takes the name only once the last page is written and the file is complete and on the disk; a print
// that stops before — 取消, a failure, the program ended, killed or cut off from its screen — leaves a
// file of that name as it was, or none. The file of the pages has no name while it is written (a file
// the system removes with the process), or, where the file system cannot do that, a name of its own
// beside the target ("<name>.XXXXXX") that never becomes the target's. A folder that takes no file or
// a disk that fills up fails with MsgFileNotWritten and the path; a write that failed stops the pages
// before the next one.
//
//   PdfSettings settings;
//   settings.title = title;
//   Status written = writePdfFile(renderer, path, settings);
Status writePdfFile(PagedDocument &document, const QString &path, const PdfSettings &settings = {}, PageRange range = {},
                    const BeforePage &beforePage = {});

} // namespace Dovrak::Print
