#include "common/print/printcolumns.h"

#include <algorithm>
#include <numeric>

namespace Dovrak::Print {

namespace {

double totalOf(const QList<double> &widths)
{
    return std::accumulate(widths.begin(), widths.end(), 0.0);
}

// The columns `giving` takes in give up what the others lack of the room, each the same share of what
// it has beyond its `floor`.
template<typename Giving, typename Floor>
void giveUpWidth(const QList<PrintColumnNeed> &columns, QList<double> &widths, double room, Giving giving, Floor floor)
{
    const double excess = totalOf(widths) - room;
    if (excess <= 0)
        return;
    double spare = 0;
    for (qsizetype c = 0; c < columns.size(); ++c) {
        if (giving(columns.at(c)))
            spare += std::max(0.0, widths.at(c) - floor(columns.at(c)));
    }
    if (spare <= 0)
        return;
    const double share = std::min(1.0, excess / spare);
    for (qsizetype c = 0; c < columns.size(); ++c) {
        if (giving(columns.at(c)))
            widths[c] -= std::max(0.0, widths.at(c) - floor(columns.at(c))) * share;
    }
}

// The room the columns `giving` takes in have beyond their `floor` goes to the text columns too narrow
// for their widest text: all of it when they lack more, else what they lack, each giving the same share
// of what it has beyond its floor and each given the same share of what it lacks. The total stays as
// it is.
template<typename Giving, typename Floor>
void lendSpareRoom(const QList<PrintColumnNeed> &columns, QList<double> &widths, Giving giving, Floor floor)
{
    double spare = 0;
    double lacking = 0;
    for (qsizetype c = 0; c < columns.size(); ++c) {
        const PrintColumnNeed &column = columns.at(c);
        if (giving(column))
            spare += std::max(0.0, widths.at(c) - floor(column));
        if (!column.number)
            lacking += std::max(0.0, column.whole - widths.at(c));
    }
    const double lent = std::min(spare, lacking);
    if (lent <= 0)
        return;
    for (qsizetype c = 0; c < columns.size(); ++c) {
        const PrintColumnNeed &column = columns.at(c);
        const double width = widths.at(c);
        if (giving(column) && width > floor(column))
            widths[c] -= (width - floor(column)) * (lent / spare);
        else if (!column.number && width < column.whole)
            widths[c] += (column.whole - width) * (lent / lacking);
    }
}

} // namespace

FittedColumns fitColumns(const QList<PrintColumnNeed> &columns, double room, FitRoom mode)
{
    FittedColumns fitted;
    const bool fill = mode == FitRoom::FillRoom;
    for (const PrintColumnNeed &column : columns) {
        const bool widen = fill || column.number;
        fitted.widths.append(std::max({column.width, column.least, widen ? column.whole : 0.0}));
    }
    const double total = totalOf(fitted.widths);
    if (fill && total > 0 && total < room) {
        for (double &width : fitted.widths)
            width *= room / total;
    }
    const auto every = [](const PrintColumnNeed &) { return true; };
    const auto texts = [](const PrintColumnNeed &column) { return !column.number; };
    const auto numbers = [](const PrintColumnNeed &column) { return column.number; };
    const auto whole = [](const PrintColumnNeed &column) { return column.whole; };
    const auto least = [](const PrintColumnNeed &column) { return column.least; };
    const auto compact = [](const PrintColumnNeed &column) { return std::max(column.least, column.compact); };
    // Room no text needs goes first, to what the columns lack of the room and then to the texts
    // that would be cut; then the room the numbers' titles take on one line beyond their numbers, the
    // same way; then the texts' room down to "x…", then the numbers'.
    giveUpWidth(columns, fitted.widths, room, every, whole);
    lendSpareRoom(columns, fitted.widths, every, whole);
    giveUpWidth(columns, fitted.widths, room, numbers, compact);
    lendSpareRoom(columns, fitted.widths, numbers, compact);
    giveUpWidth(columns, fitted.widths, room, texts, least);
    giveUpWidth(columns, fitted.widths, room, numbers, least);
    const double needed = totalOf(fitted.widths);
    if (room > 0 && needed > room) {
        fitted.scale = room / needed;
        for (double &width : fitted.widths)
            width *= fitted.scale;
    }
    return fitted;
}

} // namespace Dovrak::Print
