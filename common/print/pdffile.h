#pragma once

#include "common/platform/wholefile.h"
#include "common/print/pageddocument.h"

#include <QPageLayout>
#include <QPagedPaintDevice>

namespace Dovrak::Print {

// A PDF that could not be written says this and the file's path (the one text of every file written).
using Dovrak::MsgFileNotWritten;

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
// (writePages), whole or not at all (WholeFile): a print that stops before its end — 取消, a failure,
// the program ended, killed or cut off from its screen — leaves a file of that name as it was, or none.
// A folder that takes no file, a disk that fills up or a file past the user's size limit fails with
// MsgFileNotWritten and the path, the system's reason as the details; a write that failed stops the
// pages before the next one. The file keeps the mode and group of the one it replaces.
//
//   PdfSettings settings;
//   settings.title = title;
//   Status written = writePdfFile(renderer, path, settings);
Status writePdfFile(PagedDocument &document, const QString &path, const PdfSettings &settings = {}, PageRange range = {},
                    const BeforePage &beforePage = {});

} // namespace Dovrak::Print
