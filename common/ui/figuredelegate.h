#pragma once

#include <QStyledItemDelegate>

namespace Dovrak {

// Draws a grid's cells as QStyledItemDelegate does, except that a number too wide for its cell shows
// as "###", as a spreadsheet shows it, rather than cut short with "…": a figure is read whole or not at
// all. A number is a cell whose Qt::EditRole value is one. The list and result grids draw through it.
class FigureDelegate : public QStyledItemDelegate
{
    Q_OBJECT
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    // The cell's option as drawn; its text is the cell's own or, for a number that does not fit, "###".
    void initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const override;
};

} // namespace Dovrak
