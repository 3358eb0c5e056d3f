/*
 * Builds a titled dialog of fixed size without controls and places it on the primary screen.
 */
#include "reports/windows/frmgoodssumfind.h"

#include <QGuiApplication>
#include <QScreen>

namespace Dovrak::Reports {

namespace {
constexpr int TwipsPerPixel = 15;
}

frmGoodsSumFind::frmGoodsSumFind(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmGoodsSumFind"));
    setWindowTitle(QStringLiteral("收发汇总表"));
    // 4740 / 15 = 316 by 3240 / 15 = 216 pixels; set before the move, which centres by rect().
    setFixedSize(4740 / TwipsPerPixel, 3240 / TwipsPerPixel);
    if (const QScreen *screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
}

} // namespace Dovrak::Reports

#include "moc_frmgoodssumfind.cpp"
