#pragma once

#include "common/print/gridprint.h"
#include "common/print/tests/pdftext.h"
#include "common/print/textfit.h"

#include <QHash>
#include <QMap>
#include <QPageLayout>
#include <QRectF>
#include <QStringList>

#include <gtest/gtest.h>

#include <algorithm>

// A grid's print read back from its PDF, and the page set-up at the edge of what the grid's room check
// takes: for the tests of the grid print and of the windows that print their grids through it.
namespace Dovrak::Print::Testing {

// The set-up whose left and right margins are alike and the widest, to a twip, that the grid's room
// check takes: the least room across that it accepts.
inline Dovrak::PageSetup atTheLeastRoomAcross(const GridPrinter &printer, Dovrak::PageSetup setup)
{
    const QPageLayout paper(printer.pageLayout().pageSize(), setup.orientation, QMarginsF());
    int taken = 0;
    int refused = int(paper.fullRectPoints().width() * 20 / 2);
    setup.leftTwips = setup.rightTwips = taken;
    EXPECT_TRUE(printer.checkPageRoom(setup).ok()) << "the paper without margins holds the grid";
    while (refused - taken > 1) {
        const int margin = (taken + refused) / 2;
        setup.leftTwips = setup.rightTwips = margin;
        (printer.checkPageRoom(setup).ok() ? taken : refused) = margin;
    }
    setup.leftTwips = setup.rightTwips = taken;
    return setup;
}

// What each column of a grid's print is, by its title.
inline QHash<QString, Dovrak::ColumnKind> columnKindsByTitle(const Dovrak::GridPrintData &data)
{
    QHash<QString, Dovrak::ColumnKind> kinds;
    for (const Dovrak::GridPrintColumn &column : data.columns)
        kinds.insert(column.title, column.kind);
    return kinds;
}

// What a PDF of a grid holds: the words of its pages (pdftotext -bbox), the sizes of its type in points
// and its cells.
struct PrintedGrid
{
    QList<QList<PdfWord>> pages;
    QList<double> points;
    QList<QRectF> cells;
};

inline PrintedGrid readPrintedGrid(const QString &path)
{
    return {pdfWords(path), pdfTypeSizes(path), pdfStrokedBoxes(path)};
}

// The room between the margins of the grid's page set-up on its paper, in points from the paper's top
// left corner.
inline QRectF bodyOf(const GridPrinter &printer)
{
    constexpr double PointsPerTwip = 72.0 / 1440.0;
    const Dovrak::PageSetup &setup = printer.pageSetup();
    const QSizeF paper = printer.pageLayout().fullRectPoints().size();
    return QRectF(setup.leftTwips * PointsPerTwip, setup.topTwips * PointsPerTwip,
                  paper.width() - (setup.leftTwips + setup.rightTwips) * PointsPerTwip,
                  paper.height() - (setup.topTwips + setup.bottomTwips) * PointsPerTwip);
}

// Checks a grid printed on one page: its type 7 pt or more; `title` whole (on one line or over more);
// each word of `figures` whole in the cells, as often as it is listed, within its cell (set to its right), clear of the
// rules around it (10 twips wide, half of it inside the cell) and keeping the cell's margin on its left
// as on its right; every word within the margins of `body`; and none of them, nor the title, cut short
// with "…" (the texts of a column of words may be).
inline void expectPrintedWhole(const PrintedGrid &printed, const QRectF &body, const QString &title, const QStringList &figures)
{
    ASSERT_FALSE(printed.points.isEmpty());
    EXPECT_GE(*std::min_element(printed.points.begin(), printed.points.end()), ReadableFloorPoints);
    ASSERT_EQ(printed.pages.size(), 1);
    const QList<PdfWord> &page = printed.pages.first();
    QStringList texts;
    for (const PdfWord &word : page)
        texts.append(word.text);
    EXPECT_EQ(texts.join(QString()).count(title), 1) << title.toStdString() << " in " << texts.join(u'|').toStdString();
    const QRectF within = body.adjusted(-0.5, -0.5, 0.5, 0.5);
    // The figures a cell prints (a figure no cell holds prints in two words), by the cell.
    QMap<qsizetype, QRectF> figureInCell;
    QStringList inCells;
    for (const PdfWord &word : page) {
        EXPECT_TRUE(within.contains(word.box)) << word.text.toStdString() << " at " << word.box.left() << "–" << word.box.right()
                                               << " of " << body.left() << "–" << body.right();
        if (word.text.endsWith(u'…') && word.text.size() > 1) {
            const QString kept = word.text.chopped(1);
            EXPECT_FALSE(title.startsWith(kept)
                         || std::any_of(figures.begin(), figures.end(), [&kept](const QString &f) { return f.startsWith(kept); }))
                << word.text.toStdString();
        }
        const auto cell = std::find_if(printed.cells.begin(), printed.cells.end(),
                                       [&word](const QRectF &box) { return box.contains(word.box.center()); });
        if (!figures.contains(word.text) || cell == printed.cells.end())
            continue;
        inCells.append(word.text);
        QRectF &text = figureInCell[cell - printed.cells.begin()];
        text = text.isNull() ? word.box : text.united(word.box);
    }
    for (const QString &figure : figures)
        EXPECT_EQ(inCells.count(figure), figures.count(figure))
            << figure.toStdString() << " in " << texts.join(u'|').toStdString();
    for (auto it = figureInCell.cbegin(); it != figureInCell.cend(); ++it) {
        const QRectF &cell = printed.cells.at(it.key());
        const QRectF &text = it.value();
        const QRectF inside = cell.adjusted(0.25, 0.25, -0.25, -0.25);
        EXPECT_TRUE(text.left() >= inside.left() && text.right() <= inside.right())
            << "a figure at " << text.left() << "–" << text.right() << " in a cell from " << cell.left() << " to "
            << cell.right();
        // Set to the right of its cell, a figure keeps the cell's margin on its right; one that fits its
        // cell keeps as much on its left.
        EXPECT_GE(text.left() - cell.left(), cell.right() - text.right() - 0.01)
            << "a figure at " << text.left() << "–" << text.right() << " in a cell from " << cell.left() << " to "
            << cell.right();
    }
}

} // namespace Dovrak::Print::Testing
