#pragma once

#include <QList>
#include <QObject>

class QModelIndex;

namespace Dovrak {

class Sheet;

// Keeps every number column of a sheet at least as wide as the widest figure it shows, and never
// narrower than the width the window gave it (a bill definition's designed width), as the list and
// result grids fit their columns (cellwidths.h). A totals sheet under it takes the same widths, and
// its figures count as well. A column whose edge the user dragged keeps the user's width.
//
// A cell that changes is measured alone against its column's width, so that typing into a bill of
// thousands of lines measures one cell a change. A whole bill put in at once is measured once, when
// its Refit ends: every number column starts again from its designed width, so that the next bill
// does not keep the last one's wide figures. Nothing here is stored; the designed widths stay what
// the window gave.
//
//   setGridColumns(layout, m_fps1, m_fps2);
//   m_figureWidths = new SheetFigureWidths(m_fps1, m_fps2, this); // the widths now are the designed ones
//   {
//       const SheetFigureWidths::Refit refit(*m_figureWidths);
//       showRows();
//       refreshTotals();
//   }
class SheetFigureWidths : public QObject
{
    Q_OBJECT
public:
    // `totals` may be null. Takes the widths the columns of `lines` have now as their designed widths.
    SheetFigureWidths(Sheet *lines, Sheet *totals, QObject *parent = nullptr);

    // Takes the widths the columns have now as their designed widths (after the window gave the
    // columns anew).
    void takeDesignedWidths();
    int designedWidth(int column) const;

    // Every number column at its designed width, widened to the widest figure of every row of both
    // sheets.
    void refit();

    // While one lives, changed cells are not measured one by one; when the last ends, refit().
    class Refit
    {
    public:
        explicit Refit(SheetFigureWidths &widths) : m_widths(widths) { ++m_widths.m_refitting; }
        ~Refit()
        {
            if (--m_widths.m_refitting == 0)
                m_widths.refit();
        }
        Refit(const Refit &) = delete;
        Refit &operator=(const Refit &) = delete;

    private:
        SheetFigureWidths &m_widths;
    };

private:
    void cellsChanged(const Sheet &sheet, const QModelIndex &topLeft, const QModelIndex &bottomRight, const QList<int> &roles);
    // A shown number column of the lines whose width is not the user's.
    bool fitsFigures(int column) const;
    void setWidth(int column, int width);

    Sheet *m_lines;
    Sheet *m_totals;
    QList<int> m_designed; // per column of the lines, in pixels
    int m_refitting = 0;
};

} // namespace Dovrak
