/*
 * Turns a template's font into a QFont: the family is settled first, from what the font database
 * reports and whether a PDF is written, then size and style are set on it.
 */
#include "common/print/fontresolver.h"

#include <QFontDatabase>
#include <QHash>
#include <QMutex>

namespace Dovrak::Print {

namespace {

// The families looked at, for every thread: pages are also laid out off the window's thread.
bool hasChineseGlyphs(const QString &family)
{
    static QMutex guard;
    static QHash<QString, bool> known;
    // Held from lookup to insert, so threads share one answer per family; a font installed later
    // goes unnoticed once its family is known.
    const QMutexLocker locked(&guard);
    const auto found = known.constFind(family);
    if (found != known.constEnd())
        return *found;
    // A Noto family counts as unusable even with Chinese glyphs, outside PDFs too.
    const bool usable = QFontDatabase::hasFamily(family)
        && QFontDatabase::writingSystems(family).contains(QFontDatabase::SimplifiedChinese)
        && !family.contains(QStringLiteral("Noto"), Qt::CaseInsensitive);
    known.insert(family, usable);
    return usable;
}

QString printableFamily(const QString &requested, bool forPdf)
{
    const bool fallbackInstalled = hasChineseGlyphs(FallbackFontFamily);
    if (forPdf && fallbackInstalled)
        return FallbackFontFamily;
    // Without the fallback installed, the requested family stands, whatever it lacks.
    if (hasChineseGlyphs(requested) || !fallbackInstalled)
        return requested;
    return FallbackFontFamily;
}

} // namespace

QFont resolveFont(const FontSpec &fontSpec, bool forPdf)
{
    QFont font(printableFamily(fontSpec.family, forPdf));
    font.setPointSizeF(fontSpec.pointSize);
    font.setBold(fontSpec.bold);
    font.setItalic(fontSpec.italic);
    font.setUnderline(fontSpec.underline);
    font.setStyleStrategy(QFont::PreferAntialias);
    return font;
}

} // namespace Dovrak::Print
