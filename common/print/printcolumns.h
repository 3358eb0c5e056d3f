#pragma once

#include <QList>

// Fitting the columns of a printed grid or template table into the width they have on the paper: the
// one rule of every printed grid (GridPrinter) and of the template tables (Renderer). A number is never
// cut short: its column widens, the room the other columns do not need goes first, then the text
// columns give way, and only when the numbers alone are too wide is the whole table set smaller.
namespace Dovrak::Print {

// A printed column as the fitting sees it, in one unit throughout (printer dots, millimetres).
struct PrintColumnNeed
{
    double width = 0; // as designed: the screen's width, the template's
    double whole = 0; // what prints every text of the column whole, padding included
    double least = 0; // the least it may be given: a number column's widest number; a text column's "x…"
    bool number = false;
};

struct FittedColumns
{
    QList<double> widths;
    // Below 1 when the numbers alone are wider than the room: columns and type are set this much smaller.
    double scale = 1;
};

enum class FitRoom {
    // The columns keep their designed widths where their numbers fit, and their total where it fits.
    KeepDesign,
    // The columns fill the room: each is first as wide as its widest text, then all are widened in
    // proportion until together they are as wide as the room.
    FillRoom,
};

// Fits `columns` into `room`:
//  1. every number column is at least its widest number (with FillRoom every column is at least its
//     widest text, and columns narrower together than the room widen in proportion to fill it);
//  2. when they are wider together than the room, the columns first give up what they have beyond
//     their widest text, then the text columns what they have beyond their least (their long texts
//     then end in "…"), then the number columns what they have beyond their widest number — at each
//     step each column the same share of what it has to give;
//  3. when they are still too wide, every width is scaled down to the room, and `scale` says by how much.
FittedColumns fitColumns(const QList<PrintColumnNeed> &columns, double room, FitRoom mode);

} // namespace Dovrak::Print
