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
    // Room no text needs goes first, then the texts' room down to "x…", then the numbers'.
    giveUpWidth(columns, fitted.widths, room, every, whole);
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
