#include "common/ui/figuredelegate.h"

#include "common/io/spreadsheetwriter.h"
#include "common/ui/cellwidths.h"

#include <QFontMetricsF>

namespace Dovrak {

void FigureDelegate::initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const
{
    QStyledItemDelegate::initStyleOption(option, index);
    if (option->text.isEmpty() || !isSpreadsheetNumber(index.data(Qt::EditRole)))
        return;
    const double room = option->rect.width() - 2 * cellTextMargin(option->widget);
    const QFontMetricsF metrics(option->font);
    if (metrics.horizontalAdvance(option->text) <= room)
        return;
    // As many marks as fill the cell, at least one to say that a number is there.
    const int marks = std::max(1, int(room / metrics.horizontalAdvance(u'#')));
    option->text = QString(marks, u'#');
}

} // namespace Dovrak

#include "moc_figuredelegate.cpp"
