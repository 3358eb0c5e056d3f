#include "common/print/tablefit.h"

#include "common/platform/widesttexts.h"
#include "common/print/printcolumns.h"
#include "common/print/summary.h"

#include <QFontMetricsF>
#include <QPaintDevice>

#include <algorithm>
#include <atomic>
#include <thread>
#include <vector>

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

// The records read between two reports of progress.
constexpr int RecordsPerProgress = 2048;
// The records of a large report are read in pieces, each on a thread of its own (the first on the
// caller's), so that the widest texts of a hundred thousand lines are found in a fraction of the time:
// a piece for so many records, and no more pieces than this.
constexpr int RecordsPerScanPiece = 16384;
constexpr int MostScanPieces = 4;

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

RowTexts::RowTexts(const Table &table, const RecordSet &records) : m_table(table), m_records(records)
{
    for (const Column &column : table.columns) {
        m_fields.append(records.fieldIndex(column.field));
        m_formats.append(ValueFormat(column.format));
    }
}

QStringList RowTexts::record(int record) const
{
    QStringList texts;
    texts.reserve(m_fields.size());
    for (qsizetype c = 0; c < m_fields.size(); ++c)
        texts.append(m_formats.at(c).text(m_records.value(record, m_fields.at(c))));
    return texts;
}

QStringList RowTexts::totals() const
{
    QStringList texts;
    bool captionPlaced = false;
    for (qsizetype c = 0; c < m_table.columns.size(); ++c) {
        const Column &column = m_table.columns.at(c);
        QString text;
        if (column.sum) {
            const int field = m_fields.at(c);
            text = field < 0 ? QString()
                             : m_formats.at(c).text(summarize(m_records, field, SummaryFunction::Sum, 0, m_records.count()));
        } else if (!captionPlaced && column.visible && column.width > 0) {
            text = m_table.totalCaption;
            captionPlaced = true;
        }
        texts.append(text);
    }
    return texts;
}

QStringList recordRowTexts(const Table &table, const RecordSet &records, int record)
{
    return RowTexts(table, records).record(record);
}

QStringList totalRowTexts(const Table &table, const RecordSet &records)
{
    return RowTexts(table, records).totals();
}

std::optional<QList<WidestTexts>> widestColumnTexts(const Table &table, const RecordSet &records, const StepProgress &progress)
{
    const RowTexts rows(table, records);
    const int count = records.count();
    // The pieces depend on the number of records alone, so that the same records always give the same
    // texts.
    const int pieces = std::clamp(count / RecordsPerScanPiece, 1, MostScanPieces);
    std::vector<QList<WidestTexts>> found(size_t(pieces), QList<WidestTexts>(table.columns.size()));
    std::atomic<qint64> done{0};
    std::atomic<bool> stopped{false};
    // Reads a piece of the records; the first piece tells the progress and is told to stop.
    const auto scan = [&](int piece) {
        const int first = int(qint64(count) * piece / pieces);
        const int end = int(qint64(count) * (piece + 1) / pieces);
        QList<WidestTexts> &widest = found[size_t(piece)];
        for (int record = first; record < end; ++record) {
            if ((record - first) % RecordsPerProgress == 0) {
                if (record > first)
                    done += RecordsPerProgress;
                if (stopped || (piece == 0 && progress && !progress(done, count))) {
                    stopped = true;
                    return;
                }
            }
            const QStringList texts = rows.record(record);
            for (qsizetype c = 0; c < texts.size(); ++c)
                widest[c].offer(texts.at(c), tagOf(texts.at(c), false));
        }
    };
    std::vector<std::thread> helpers;
    for (int piece = 1; piece < pieces; ++piece)
        helpers.emplace_back(scan, piece);
    scan(0);
    for (std::thread &helper : helpers)
        helper.join();
    if (stopped)
        return std::nullopt;

    QList<WidestTexts> widest = found.front();
    for (int piece = 1; piece < pieces; ++piece) {
        for (qsizetype c = 0; c < widest.size(); ++c) {
            for (const WidestTexts::Candidate &candidate : found[size_t(piece)].at(c).candidates())
                widest[c].offer(candidate.text, candidate.tag);
        }
    }
    if (table.totalRow) {
        const QStringList totals = rows.totals();
        for (qsizetype c = 0; c < totals.size(); ++c)
            widest[c].offer(totals.at(c), tagOf(totals.at(c), true));
    }
    if (progress)
        progress(count, count);
    return widest;
}

FittedTable fitTable(const Template &tmpl, const RecordSet &records, const QFont &titleFont, const QFont &contentFont,
                     const QPaintDevice &device)
{
    return fitTable(tmpl, *widestColumnTexts(tmpl.table, records), titleFont, contentFont, device);
}

FittedTable fitTable(const Template &tmpl, const QList<WidestTexts> &widest, const QFont &titleFont, const QFont &contentFont,
                     const QPaintDevice &device)
{
    const Table &table = tmpl.table;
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
