#include "common/print/tablefit.h"

#include "common/platform/widesttexts.h"
#include "common/print/fieldkind.h"
#include "common/print/pieces.h"
#include "common/print/printcolumns.h"
#include "common/print/summary.h"
#include "common/print/textfit.h"

#include <QFontMetricsF>
#include <QPaintDevice>

#include <algorithm>
#include <cmath>
#include <vector>

namespace Dovrak::Print {

namespace {

// What a printed cell keeps beside its text (the painter's inner margin of 0.6 mm on either side),
// and a hair.
constexpr double CellPaddingMm = 2 * 0.6 + 0.2;
// The narrowest width a title is set in whole is found to a twentieth of a millimetre.
constexpr double TitlePrecisionMm = 0.05;

// The texts of a column, in the content font (records) or the title font (the total row), figures
// apart from words: a text of a column of `kind` as its cell prints it, whole on one line or not.
enum TextTag { ContentWords, ContentFigure, TitleWords, TitleFigure };

int tagOf(const QString &text, bool titleFont, ColumnKind kind)
{
    const bool figure = printsWhole(kind, text);
    return titleFont ? (figure ? TitleFigure : TitleWords) : (figure ? ContentFigure : ContentWords);
}

// The fonts of a table and the device they are measured on, with their metrics as the device sets
// them (fontOnDevice), made once.
struct TableFonts
{
    TableFonts(const QFont &titleFont, const QFont &contentFont, const QPaintDevice &paintDevice)
        : title(titleFont), content(contentFont), device(&paintDevice),
          titleMetrics(fontOnDevice(title, device), const_cast<QPaintDevice *>(device)),
          contentMetrics(fontOnDevice(content, device), const_cast<QPaintDevice *>(device)),
          unitsPerMm(device->logicalDpiX() / 25.4)
    { }

    QFont title;
    QFont content;
    const QPaintDevice *device = nullptr;
    QFontMetricsF titleMetrics;
    QFontMetricsF contentMetrics;
    double unitsPerMm = 1;

    double millimetres(const QFontMetricsF &metrics, const QString &text) const
    {
        return metrics.horizontalAdvance(text) / unitsPerMm;
    }
    TableFonts scaled(double scale) const
    {
        QFont smallerTitle = title;
        QFont smallerContent = content;
        smallerTitle.setPointSizeF(scaledPoints(title, scale));
        smallerContent.setPointSizeF(scaledPoints(content, scale));
        return TableFonts(smallerTitle, smallerContent, *device);
    }
    // The least the type is set smaller to: where the titles or the cells reach the readable floor,
    // whichever comes first (a font designed at or below the floor is not set smaller).
    double floorScale() const { return std::max(floorScaleOf(title), floorScaleOf(content)); }

private:
    static double floorScaleOf(const QFont &font)
    {
        const double points = font.pointSizeF();
        return points > ReadableFloorPoints ? ReadableFloorPoints / points : 1.0;
    }
    // A size to a thousandth of a point: a font set smaller to the floor is set at 7 pt, not at the
    // 6.999… that a product of doubles may give.
    static double scaledPoints(const QFont &font, double scale) { return std::round(font.pointSizeF() * scale * 1000) / 1000; }
};

// The widest text of a column and its widest figure in millimetres, without padding.
struct TextWidths
{
    double whole = 0;
    double figures = 0;
};

// The texts of a column measured: all of them, or its figures only.
enum class Measured { All, Figures };

TextWidths measure(const WidestTexts &texts, const TableFonts &fonts, Measured measured = Measured::All)
{
    TextWidths widths;
    for (const WidestTexts::Candidate &text : texts.candidates()) {
        const bool figure = text.tag == ContentFigure || text.tag == TitleFigure;
        if (measured == Measured::Figures && !figure)
            continue;
        const bool inTitleFont = text.tag == TitleWords || text.tag == TitleFigure;
        const double width = fonts.millimetres(inTitleFont ? fonts.titleMetrics : fonts.contentMetrics, text.text);
        widths.whole = std::max(widths.whole, width);
        if (figure)
            widths.figures = std::max(widths.figures, width);
    }
    return widths;
}

// The narrowest a column of figures sets its title in, smaller or over the lines the header's cell
// (`headerHeight` mm high) holds but not cut short, no narrower than its figures (nor than `atLeast`);
// 0 for a column of words.
double figureTitleWidth(const Column &column, const TextWidths &widths, const TableFonts &fonts, double headerHeight,
                        double atLeast = 0)
{
    if (widths.figures <= 0)
        return 0;
    const double title = fonts.millimetres(fonts.titleMetrics, column.title);
    atLeast = std::max(atLeast, widths.figures);
    if (title <= atLeast)
        return title;
    const Wrapping wrapping = isFigureText(column.title) ? Wrapping::Never : Wrapping::AfterShrinking;
    const double set = narrowestWholeWidth(column.title, fonts.title, headerHeight * fonts.unitsPerMm, fonts.device, wrapping,
                                           TitlePrecisionMm * fonts.unitsPerMm, atLeast * fonts.unitsPerMm);
    return std::min(title, set / fonts.unitsPerMm);
}

// What a column of words holds at its least, a Chinese character and "…" (LeastWordsText), with its
// cell's margins.
double leastWordsWidth(const TableFonts &fonts)
{
    return fonts.millimetres(fonts.contentMetrics, LeastWordsText) + CellPaddingMm;
}

// The least a printed column is given: a column of figures its widest figure and its title set whole
// (smaller or over lines), any other a Chinese character and "…" (or its designed width where that is
// less); its cell's margins included.
double columnLeast(const Column &column, const TextWidths &widths, const TableFonts &fonts, double headerHeight)
{
    if (widths.figures > 0)
        return std::max(widths.figures, figureTitleWidth(column, widths, fonts, headerHeight)) + CellPaddingMm;
    return std::min(column.width, leastWordsWidth(fonts));
}

// What a printed column needs: its widest text, its title included, and its least. A column of
// figures also needs its texts with its title set as the header's cell (`headerHeight` high) sets it:
// smaller or over lines, but not cut short.
PrintColumnNeed columnNeed(const Column &column, const WidestTexts &texts, const TableFonts &fonts, double headerHeight)
{
    const TextWidths widths = measure(texts, fonts);
    const double title = fonts.millimetres(fonts.titleMetrics, column.title);
    const double whole = std::max(widths.whole, title);
    const bool holdsFigures = widths.figures > 0;
    const double compact = holdsFigures
        ? std::max(widths.whole, figureTitleWidth(column, widths, fonts, headerHeight, widths.whole))
        : whole;
    return {column.width, whole + CellPaddingMm, columnLeast(column, widths, fonts, headerHeight), holdsFigures,
            compact + CellPaddingMm};
}

bool printsColumn(const Column &column)
{
    return column.visible && column.width > 0;
}

// The column whose total cell holds the total row's caption: the first printed one that is not summed;
// -1 for none.
qsizetype totalCaptionColumn(const Table &table)
{
    for (qsizetype c = 0; c < table.columns.size(); ++c) {
        if (!table.columns.at(c).sum && printsColumn(table.columns.at(c)))
            return c;
    }
    return -1;
}

// Set smaller, the type shrinks with the columns but the cells' margins do not: it shrinks further
// until every figure fits its column, stopping at the readable floor where they fit there
// (textfit.h).
double typeScaleThatFits(const QList<const WidestTexts *> &texts, const QList<double> &widths, const TableFonts &fonts,
                         double scale)
{
    return Print::typeScaleThatFits(scale, fonts.floorScale(), [&](double at) {
        const TableFonts smaller = fonts.scaled(at);
        double worst = 0;
        for (qsizetype k = 0; k < texts.size(); ++k) {
            const double figures = measure(*texts.at(k), smaller, Measured::Figures).figures;
            if (figures > 0)
                worst = std::max(worst, figures / std::max(0.01, widths.at(k) - CellPaddingMm));
        }
        return worst;
    });
}

} // namespace

RowTexts::RowTexts(const Table &table, const RecordSet &records) : m_table(table), m_records(records)
{
    for (const Column &column : table.columns) {
        m_fields.append(records.fieldIndex(column.field));
        m_formats.append(ValueFormat(column.format));
        m_kinds.append(columnKind(column, records.fields()));
    }
}

QList<ColumnKind> RowTexts::totalKinds() const
{
    QList<ColumnKind> kinds;
    for (qsizetype c = 0; c < m_table.columns.size(); ++c)
        kinds.append(m_table.columns.at(c).sum ? m_kinds.at(c) : ColumnKind::Words);
    return kinds;
}

const QString *RowTexts::unchangedText(int record, qsizetype column) const
{
    return m_formats.at(column).unchangedText(m_records.value(record, m_fields.at(column)));
}

QString RowTexts::text(int record, qsizetype column) const
{
    return m_formats.at(column).text(m_records.value(record, m_fields.at(column)));
}

QStringList RowTexts::record(int record) const
{
    QStringList texts;
    texts.reserve(m_fields.size());
    for (qsizetype c = 0; c < m_fields.size(); ++c)
        texts.append(text(record, c));
    return texts;
}

QStringList RowTexts::totals() const
{
    QStringList texts;
    const qsizetype caption = totalCaptionColumn(m_table);
    for (qsizetype c = 0; c < m_table.columns.size(); ++c) {
        QString text;
        if (m_table.columns.at(c).sum) {
            const int field = m_fields.at(c);
            text = field < 0 ? QString()
                             : m_formats.at(c).text(summarize(m_records, field, SummaryFunction::Sum, 0, m_records.count()));
        } else if (c == caption) {
            text = m_table.totalCaption;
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
    const int pieces = piecesFor(records.count(), table.columns.size());
    // Each piece a list of its own: copies of one list would share its data, and every thread would
    // detach it at once.
    std::vector<QList<WidestTexts>> found;
    found.reserve(size_t(pieces));
    for (int piece = 0; piece < pieces; ++piece)
        found.emplace_back(table.columns.size());
    // Per piece and column, the text offered last: the lines of one bill share their texts (a date, a
    // number, a name), and a text shared is offered once.
    std::vector<std::vector<QStringView>> offeredLast(size_t(pieces), std::vector<QStringView>(size_t(table.columns.size())));
    const bool read = readInPieces(records.count(), pieces, progress, [&](int piece, qint64 record) {
        QList<WidestTexts> &widest = found[size_t(piece)];
        std::vector<QStringView> &last = offeredLast[size_t(piece)];
        for (qsizetype c = 0; c < widest.size(); ++c) {
            if (const QString *held = rows.unchangedText(int(record), c)) {
                QStringView &before = last[size_t(c)];
                if (held->constData() == before.data() && held->size() == before.size())
                    continue;
                before = *held;
                widest[c].offer(*held, tagOf(*held, false, rows.kinds().at(c)));
                continue;
            }
            const QString text = rows.text(int(record), c);
            widest[c].offer(text, tagOf(text, false, rows.kinds().at(c)));
        }
    });
    if (!read)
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
        const QList<ColumnKind> kinds = rows.totalKinds();
        for (qsizetype c = 0; c < totals.size(); ++c)
            widest[c].offer(totals.at(c), tagOf(totals.at(c), true, kinds.at(c)));
    }
    return widest;
}

QList<WidestTexts> widestColumnTexts(const Table &table, const QList<FieldDef> &fields, const StoredWidest &stored)
{
    QList<WidestTexts> widest(table.columns.size());
    const qsizetype caption = table.totalRow ? totalCaptionColumn(table) : -1;
    for (qsizetype c = 0; c < table.columns.size(); ++c) {
        const Column &column = table.columns.at(c);
        const ValueFormat format(column.format);
        const ColumnKind kind = columnKind(column, fields);
        if (c == caption)
            widest[c].offer(table.totalCaption, tagOf(table.totalCaption, true, ColumnKind::Words));
        const StoredFieldWidest *field = stored.field(column.field);
        if (!field)
            continue;
        for (const QVariant &value : field->values) {
            const QString text = format.text(value);
            widest[c].offer(text, tagOf(text, false, kind));
        }
        if (!table.totalRow || !column.sum)
            continue;
        for (const QVariant &total : field->totals) {
            const QString text = format.text(total);
            widest[c].offer(text, tagOf(text, true, kind));
        }
    }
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
    const TableFonts fonts(titleFont, contentFont, device);
    QList<PrintColumnNeed> needs;
    QList<qsizetype> printed; // the columns that print, in order
    QList<const WidestTexts *> printedTexts;
    double designed = 0;
    for (qsizetype c = 0; c < table.columns.size(); ++c) {
        const Column &column = table.columns.at(c);
        if (!printsColumn(column))
            continue;
        needs.append(columnNeed(column, widest.at(c), fonts, tmpl.bandHeight(BandKind::ColumnHeader)));
        printed.append(c);
        printedTexts.append(&widest.at(c));
        designed += column.width;
    }
    // A table designed wider than the room between the margins is fitted into it, not cut at the paper.
    const double room = table.fitToPage ? tmpl.page.contentWidth() : std::min(designed, tmpl.page.contentWidth());
    const FittedColumns fitted = fitColumns(needs, room, table.fitToPage ? FitRoom::FillRoom : FitRoom::KeepDesign);
    FittedTable result{table, titleFont, contentFont};
    for (qsizetype k = 0; k < printed.size(); ++k)
        result.table.columns[printed.at(k)].width = fitted.widths.at(k);
    const TableFonts type = fonts.scaled(typeScaleThatFits(printedTexts, fitted.widths, fonts, fitted.scale));
    result.titleFont = type.title;
    result.contentFont = type.content;
    return result;
}

double narrowestTableWidth(const Template &tmpl, const QList<WidestTexts> *widest, const QFont &titleFont,
                           const QFont &contentFont, const QPaintDevice &device)
{
    const TableFonts fonts(titleFont, contentFont, device);
    const double floorScale = fonts.floorScale();
    const TableFonts atFloor = fonts.scaled(floorScale);
    const double headerHeight = tmpl.bandHeight(BandKind::ColumnHeader);
    // Set smaller, the columns keep their least in proportion (printcolumns.h) and the type shrinks
    // until each figure fits its column within the cell's margins, which do not shrink: the room in
    // which the type reaches the floor is the one where the column whose figures are the narrowest
    // beside its margins holds them at the floor, as they measure in the type of the floor (type
    // does not shrink exactly in proportion). A title over figures is set smaller down to the floor,
    // not below it: its column holds it set whole in the type of the floor too.
    double least = 0;
    double scale = floorScale;
    const WidestTexts unread;
    for (qsizetype c = 0; c < tmpl.table.columns.size(); ++c) {
        const Column &column = tmpl.table.columns.at(c);
        if (!printsColumn(column))
            continue;
        const WidestTexts &texts = widest ? widest->at(c) : unread;
        const TextWidths widths = measure(texts, fonts, Measured::Figures);
        const double columnLeastWidth = columnLeast(column, widths, fonts, headerHeight);
        least += columnLeastWidth;
        if (widths.figures <= 0) {
            // A column of words holds its Chinese character and "…" in the type of the floor the same
            // way (one designed narrower keeps its width).
            if (columnLeastWidth >= leastWordsWidth(fonts))
                scale = std::max(scale, leastWordsWidth(atFloor) / columnLeastWidth);
            continue;
        }
        const TextWidths atFloorWidths = measure(texts, atFloor, Measured::Figures);
        const double held = std::max(atFloorWidths.figures, figureTitleWidth(column, atFloorWidths, atFloor, headerHeight));
        scale = std::max(scale, (CellPaddingMm + held) / columnLeastWidth);
    }
    return least * std::min(1.0, scale);
}

} // namespace Dovrak::Print
