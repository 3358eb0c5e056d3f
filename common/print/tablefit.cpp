#include "common/print/tablefit.h"

#include "common/platform/widesttexts.h"
#include "common/print/itemcontent.h"
#include "common/print/printcolumns.h"

#include <QFontMetricsF>
#include <QPaintDevice>

#include <algorithm>

namespace Dovrak::Print {

namespace {

// What a printed cell keeps beside its text (the painter's inner margin of 0.6 mm on either side),
// and a hair.
constexpr double CellPaddingMm = 2 * 0.6 + 0.2;

// The texts of a column, in the content font (records) or the title font (the total row), figures
// apart from words.
enum TextTag { ContentWords, ContentFigure, TitleWords, TitleFigure };

int tagOf(const QString &text, bool titleFont)
{
    const bool figure = isFigureText(text);
    return titleFont ? (figure ? TitleFigure : TitleWords) : (figure ? ContentFigure : ContentWords);
}

// Per table column, the texts that may be its widest: the records' and the total row's.
QList<WidestTexts> widestTexts(const Table &table, const RecordSet &records)
{
    QList<WidestTexts> widest(table.columns.size());
    for (int record = 0; record < records.count(); ++record) {
        const QStringList texts = recordRowTexts(table, records, record);
        for (qsizetype c = 0; c < texts.size(); ++c)
            widest[c].offer(texts.at(c), tagOf(texts.at(c), false));
    }
    if (table.totalRow) {
        const QStringList totals = totalRowTexts(table, records);
        for (qsizetype c = 0; c < totals.size(); ++c)
            widest[c].offer(totals.at(c), tagOf(totals.at(c), true));
    }
    return widest;
}

// The fonts of a table and the device they are measured on.
struct TableFonts
{
    QFont title;
    QFont content;
    const QPaintDevice *device = nullptr;

    double millimetres(const QFont &font, const QString &text) const
    {
        return QFontMetricsF(font, const_cast<QPaintDevice *>(device)).horizontalAdvance(text) / (device->logicalDpiX() / 25.4);
    }
    TableFonts scaled(double scale) const
    {
        TableFonts fonts = *this;
        fonts.title.setPointSizeF(title.pointSizeF() * scale);
        fonts.content.setPointSizeF(content.pointSizeF() * scale);
        return fonts;
    }
};

// The widest text of a column and its widest figure in millimetres, without padding.
struct TextWidths
{
    double whole = 0;
    double figures = 0;
};

TextWidths measure(const WidestTexts &texts, const TableFonts &fonts)
{
    TextWidths widths;
    for (const WidestTexts::Candidate &text : texts.candidates()) {
        const bool inTitleFont = text.tag == TitleWords || text.tag == TitleFigure;
        const double width = fonts.millimetres(inTitleFont ? fonts.title : fonts.content, text.text);
        widths.whole = std::max(widths.whole, width);
        if (text.tag == ContentFigure || text.tag == TitleFigure)
            widths.figures = std::max(widths.figures, width);
    }
    return widths;
}

// What a printed column needs: its widest text, its title included, and its least.
PrintColumnNeed columnNeed(const Column &column, const WidestTexts &texts, const TableFonts &fonts)
{
    TextWidths widths = measure(texts, fonts);
    widths.whole = std::max(widths.whole, fonts.millimetres(fonts.title, column.title));
    const double leastText = 2 * QFontMetricsF(fonts.content, const_cast<QPaintDevice *>(fonts.device)).averageCharWidth()
            / (fonts.device->logicalDpiX() / 25.4)
        + CellPaddingMm;
    const bool holdsFigures = widths.figures > 0;
    return {column.width, widths.whole + CellPaddingMm,
            holdsFigures ? widths.figures + CellPaddingMm : std::min(column.width, leastText), holdsFigures};
}

// Set smaller, the type shrinks with the columns but the cells' margins do not, and type does not
// shrink exactly in proportion: it shrinks further until every figure fits its column.
double typeScaleThatFits(const QList<const WidestTexts *> &texts, const QList<double> &widths, const TableFonts &fonts,
                         double scale)
{
    for (int attempt = 0; attempt < 4 && scale < 1; ++attempt) {
        const TableFonts smaller = fonts.scaled(scale);
        double worst = 0;
        for (qsizetype k = 0; k < texts.size(); ++k) {
            const double figures = measure(*texts.at(k), smaller).figures;
            if (figures > 0)
                worst = std::max(worst, figures / std::max(0.01, widths.at(k) - CellPaddingMm));
        }
        if (worst <= 1)
            break;
        scale *= 0.99 / worst;
    }
    return scale;
}

} // namespace

QStringList recordRowTexts(const Table &table, const RecordSet &records, int record)
{
    QStringList texts;
    for (const Column &column : table.columns)
        texts.append(fieldText(records, record, column.field, column.format));
    return texts;
}

QStringList totalRowTexts(const Table &table, const RecordSet &records)
{
    QStringList texts;
    bool captionPlaced = false;
    for (const Column &column : table.columns) {
        QString text;
        if (column.sum) {
            Item summary;
            summary.kind = ItemKind::Summary;
            summary.field = column.field;
            summary.format = column.format;
            ItemContext context;
            context.records = &records;
            text = itemContent(summary, context);
        } else if (!captionPlaced && column.visible && column.width > 0) {
            text = table.totalCaption;
            captionPlaced = true;
        }
        texts.append(text);
    }
    return texts;
}

FittedTable fitTable(const Template &tmpl, const RecordSet &records, const QFont &titleFont, const QFont &contentFont,
                     const QPaintDevice &device)
{
    const Table &table = tmpl.table;
    const QList<WidestTexts> widest = widestTexts(table, records);
    const TableFonts fonts{titleFont, contentFont, &device};
    QList<PrintColumnNeed> needs;
    QList<qsizetype> printed; // the columns that print, in order
    QList<const WidestTexts *> printedTexts;
    double designed = 0;
    for (qsizetype c = 0; c < table.columns.size(); ++c) {
        const Column &column = table.columns.at(c);
        if (!column.visible || column.width <= 0)
            continue;
        needs.append(columnNeed(column, widest.at(c), fonts));
        printed.append(c);
        printedTexts.append(&widest.at(c));
        designed += column.width;
    }
    const double room = table.fitToPage ? tmpl.page.contentWidth() : designed;
    const FittedColumns fitted = fitColumns(needs, room, table.fitToPage ? FitRoom::FillRoom : FitRoom::KeepDesign);
    FittedTable result{table, titleFont, contentFont};
    for (qsizetype k = 0; k < printed.size(); ++k)
        result.table.columns[printed.at(k)].width = fitted.widths.at(k);
    const TableFonts type = fonts.scaled(typeScaleThatFits(printedTexts, fitted.widths, fonts, fitted.scale));
    result.titleFont = type.title;
    result.contentFont = type.content;
    return result;
}

} // namespace Dovrak::Print
