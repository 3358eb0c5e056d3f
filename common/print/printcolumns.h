#pragma once

#include <QList>

// Fitting the columns of a printed grid or template table into the width they have on the paper: the
// one rule of every printed grid (GridPrinter) and of the template tables (Renderer). A number is never
// cut short: its column widens, the room the other columns do not need goes first, then the room a
// number column's title takes beyond its numbers, then the text columns give way, and only when the
// numbers alone are too wide is the whole table set smaller. Room a column does not need goes to the
// text columns that would otherwise cut a text.
namespace Dovrak::Print {

// A printed column as the fitting sees it, in one unit throughout (printer dots, millimetres).
struct PrintColumnNeed
{
    double width = 0; // as designed: the screen's width, the template's
    double whole = 0; // what prints every text of the column (and its title) whole, padding included
    double least = 0; // the least it may be given: a number column's widest number; a text column's "x…"
    bool number = false;
    // A number column's least before a text column gives way: its texts whole, its title set as the
    // header sets it, smaller or over the lines the header holds, but not cut short. At most `whole`.
    double compact = 0;
};

struct FittedColumns
{
    QList<double> widths;
    // Below 1 when the numbers alone are wider than the room: columns and type are set this much smaller.
    double scale = 1;
};

enum class FitRoom {
    // The columns keep their designed widths where their texts fit, and their total where it fits.
    KeepDesign,
    // The columns fill the room: each is first as wide as its widest text, then all are widened in
    // proportion until together they are as wide as the room.
    FillRoom,
};

// Fits `columns` into `room`:
//  1. every number column is at least as wide as its texts (with FillRoom every column is, and columns
//     narrower together than the room widen in proportion to fill it);
//  2. when they are wider together than the room, the columns first give up what they have beyond
//     their widest text;
//  3. what columns still have beyond their widest text goes to the text columns narrower than their
//     widest text, each given the same share of what it lacks, each giving the same share of what it
//     has beyond its widest text (a design where every text fits is kept as it is);
//  4. when they are still wider than the room, the number columns give up what they have beyond their
//     `compact` (their titles then take a smaller type or wrap), and what they then still have beyond
//     it goes to the text columns narrower than their widest text, as in 3;
//  5. when they are still wider than the room, the text columns give up what they have beyond their
//     least (their long texts then take a smaller type, wrap or end in "…"), then the number columns
//     what they have beyond their widest number — at each step each column the same share of what it
//     has to give;
//  6. when they are still too wide, every width is scaled down to the room, and `scale` says by how much.
FittedColumns fitColumns(const QList<PrintColumnNeed> &columns, double room, FitRoom mode);

} // namespace Dovrak::Print
