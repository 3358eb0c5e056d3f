#pragma once

#include <QString>

namespace Dovrak::Testing {

// The text of a PDF as a reader gets it (poppler's pdftotext, layout mode); empty when the tool is
// missing or does not finish within 30 seconds.
QString pdfLayoutText(const QString &path);

} // namespace Dovrak::Testing
