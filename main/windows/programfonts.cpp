/*
 * Builds the window fonts from an ordered list of families: the wanted face under its Latin and
 * its Chinese name, then two fallbacks. Qt uses the first family it finds on the system.
 */
#include "main/windows/programfonts.h"

#include <QStringList>

namespace Dovrak {

static QFont fontOf(const QStringList &families, double pointSize, bool bold)
{
    QFont font;
    font.setFamilies(families + QStringList{QStringLiteral("WenQuanYi Micro Hei"), QStringLiteral("Noto Sans CJK SC")});
    font.setPointSizeF(pointSize);
    font.setBold(bold);
    return font;
}

QFont songFont(double pointSize, bool bold)
{
    return fontOf({QStringLiteral("SimSun"), QStringLiteral("宋体")}, pointSize, bold);
}

QFont newSongFont(double pointSize, bool bold)
{
    return fontOf({QStringLiteral("NSimSun"), QStringLiteral("新宋体")}, pointSize, bold);
}

} // namespace Dovrak
