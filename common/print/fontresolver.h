#pragma once

#include "common/print/printtemplate.h"

#include <QFont>

namespace Dovrak::Print {

inline const QString FallbackFontFamily = QStringLiteral("WenQuanYi Micro Hei");

// The font an item prints with. A family that is not installed, or that has no Chinese glyphs, is
// replaced by WenQuanYi Micro Hei (templates name 宋体, 黑体 and the like, which Linux lacks). For
// PDFs every family becomes WenQuanYi Micro Hei: with Noto CJK the PDF's text layer comes out wrong.
QFont resolveFont(const FontSpec &fontSpec, bool forPdf);

} // namespace Dovrak::Print
