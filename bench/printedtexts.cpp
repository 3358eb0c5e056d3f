/*
 * Turns a report into the input of the plain loop and compares the texts the two ways of printing
 * draw. plainPagesOf maps the template's bands, columns and fitted widths to the loop's own types;
 * renderedTexts and plainTexts then list one page's texts from either side, both through
 * printedText so that the strings can be matched directly. samePrintedTexts calls the two sources
 * page by page, has alikeTexts pair the strings off, prints the first differing pages and sums up
 * the result. Positions and drawing order take no part in the comparison.
 */
#include "bench/printedtexts.h"

#include "common/print/fontresolver.h"
#include "common/print/renderer.h"
#include "common/print/report.h"
#include "common/print/tablefit.h"

#include <QDate>
#include <QHash>

#include <cstdio>

namespace Dovrak::Bench {

namespace {

// The size is part of the string, so equal words in another size do not match; sizes that round to
// the same two decimals do, as 9.001 and 9.004 both give 9.00.
QString printedText(const QString &text, const QFont &font)
{
    return u'"' + text + QStringLiteral("\" %1 pt").arg(font.pointSizeF(), 0, 'f', 2);
}

// The texts of a page drawn alike by both sides, and the first few one of them draws alone.
struct PageAlike
{
    qint64 alike = 0;
    qint64 rendered = 0;
    QStringList renderedOnly;
    QStringList plainOnly;

    // plainOnly is cut off after a few entries, but it is empty only if no plain text was left
    // over. renderedOnly needs no test, since a text without a partner already leaves alike
    // smaller than rendered.
    bool same() const { return alike == rendered && plainOnly.isEmpty(); }
};

// Pairs the texts off by count: rendered A, A, B against plain A, B, B gives 2 of 3 alike, with A
// drawn by the renderer alone and B by the plain loop alone.
PageAlike alikeTexts(const QStringList &rendered, const QStringList &plain)
{
    constexpr qsizetype Shown = 5;
    QHash<QString, int> drawnPlainly;
    for (const QString &text : plain)
        ++drawnPlainly[text];
    PageAlike alike;
    for (const QString &text : rendered) {
        ++alike.rendered;
        // operator[] adds a text the plain loop did not draw with a count of 0, which is why the
        // loop over the leftovers tests for counts above 0.
        int &left = drawnPlainly[text];
        if (left > 0) {
            --left;
            ++alike.alike;
        } else if (alike.renderedOnly.size() < Shown) {
            alike.renderedOnly.append(text);
        }
    }
    // The hash has no fixed order, so which leftovers are listed can vary; a text left over
    // several times is listed once.
    for (auto left = drawnPlainly.cbegin(); left != drawnPlainly.cend() && alike.plainOnly.size() < Shown; ++left) {
        if (left.value() > 0)
            alike.plainOnly.append(left.key());
    }
    return alike;
}

} // namespace

namespace {

PlainAlign plainAlignOf(Print::HAlign align)
{
    switch (align) {
    case Print::HAlign::Left:
        return PlainAlign::Left;
    case Print::HAlign::Center:
        return PlainAlign::Center;
    case Print::HAlign::Right:
        return PlainAlign::Right;
    }
    return PlainAlign::Left;
}

// The band of `kind` as the plain loop prints it: its height and the texts of the kinds it prints (a
// text, a parameter, the title among them, the page number and the print date).
PlainBand plainBandOf(const Print::Template &layout, Print::BandKind kind)
{
    PlainBand plain;
    plain.height = layout.bandHeight(kind);
    const Print::Band *band = layout.band(kind);
    // A band the template lacks still passes on its height, with no texts.
    if (!band)
        return plain;
    for (const Print::Item &item : band->items) {
        PlainBandText text{.text = item.text,
                           .dateFormat = item.format,
                           .x = item.x,
                           .y = item.y,
                           .width = item.width,
                           .height = item.height,
                           .points = item.font.pointSize,
                           .bold = item.font.bold,
                           .align = plainAlignOf(item.align)};
        switch (item.kind) {
        case Print::ItemKind::Text:
            text.kind = PlainBandText::Text;
            break;
        case Print::ItemKind::Parameter:
            text.kind = item.parameter.compare(Print::TitleParameter, Qt::CaseInsensitive) == 0 ? PlainBandText::Title
                                                                                                : PlainBandText::Text;
            break;
        case Print::ItemKind::PageNumber:
            text.kind = PlainBandText::PageNumber;
            break;
        case Print::ItemKind::PrintDate:
            text.kind = PlainBandText::PrintDate;
            break;
        default:
            // Inside the switch, continue goes on with the next item of the band, so an item of
            // another kind is not appended.
            continue;
        }
        plain.texts.append(text);
    }
    return plain;
}

} // namespace

PlainReportPages plainPagesOf(const Print::Report &report, const QPaintDevice &device)
{
    const Print::Template &layout = report.layout();
    const Print::RecordSet &records = report.records();
    const Print::FittedTable fitted = Print::fitTable(layout, records, Print::resolveFont(layout.table.titleFont, true),
                                                      Print::resolveFont(layout.table.contentFont, true), device);
    const Print::PageSetup &page = layout.page;
    PlainLayout plain{.paperWidth = page.width,
                      .paperHeight = page.height,
                      .landscape = page.orientation == Print::Orientation::Landscape,
                      .marginTop = page.marginTop,
                      .marginBottom = page.marginBottom,
                      .marginLeft = page.marginLeft,
                      .title = layout.title,
                      .pageHeader = plainBandOf(layout, Print::BandKind::PageHeader),
                      .reportHeader = plainBandOf(layout, Print::BandKind::ReportHeader),
                      .columnHeader = plainBandOf(layout, Print::BandKind::ColumnHeader),
                      .reportFooter = plainBandOf(layout, Print::BandKind::ReportFooter),
                      .pageFooter = plainBandOf(layout, Print::BandKind::PageFooter),
                      .rowHeight = layout.bandHeight(Print::BandKind::Detail),
                      .gridLines = layout.table.gridLines,
                      .lineWidth = layout.table.lineWidth};
    for (qsizetype c = 0; c < layout.table.columns.size(); ++c) {
        const Print::Column &column = layout.table.columns.at(c);
        // Widths come from the fitted table by the same index, the rest from the template; a
        // column without a fitted counterpart gets width 0. Hidden columns stay in the list with
        // visible false.
        plain.columns.append({.field = records.fieldIndex(column.field),
                              .title = column.title,
                              .format = column.format,
                              .align = plainAlignOf(column.align),
                              .visible = column.visible,
                              .widthMm = c < fitted.table.columns.size() ? fitted.table.columns.at(c).width : 0});
    }
    // The lambda refers to the report's records without copying them, so the report must live as
    // long as rows are read through the result. The print date is taken once, here, and not as
    // pages are drawn.
    return PlainReportPages(
        std::move(plain), {records.count(), [&records](int record) -> const QVector<QVariant> & { return records.row(record); }},
        fitted.titleFont, fitted.contentFont, fitted.contentFont.family(), QDate::currentDate());
}

QStringList renderedTexts(const Print::Renderer &renderer, const QPaintDevice &device, int page)
{
    QStringList texts;
    // The last argument is the device's dots per millimetre: 600 dpi gives about 23.6.
    for (const Print::PaintedPart &part : renderer.pagePainting(device, page, device.logicalDpiX() / 25.4)) {
        for (const Print::PaintedLine &line : part.lines)
            texts.append(printedText(line.text, line.font));
    }
    return texts;
}

QStringList plainTexts(const PlainReportPages &plain, const QPaintDevice &device, int page)
{
    QStringList texts;
    for (const PlainLine &line : plain.workedOutPage(device, page).lines)
        texts.append(printedText(line.text, line.font));
    return texts;
}

bool samePrintedTexts(int pageCount, const PageTexts &rendered, const PageTexts &plain)
{
    constexpr int PagesShown = 5;
    qint64 alike = 0;
    qint64 drawnByRenderer = 0;
    int differing = 0;
    for (int page = 0; page < pageCount; ++page) {
        const PageAlike onPage = alikeTexts(rendered(page), plain(page));
        alike += onPage.alike;
        drawnByRenderer += onPage.rendered;
        // differing goes up only for a page that is not the same, and keeps counting after the
        // printing stops: with 7 differing pages, 5 are printed and the last line says 7.
        if (onPage.same() || ++differing > PagesShown)
            continue;
        std::printf("page %d: %lld of the renderer's %lld texts drawn alike by the plain loop (the same text in the same size "
                    "of type)\n",
                    page + 1, onPage.alike, onPage.rendered);
        for (const QString &text : onPage.renderedOnly)
            std::printf("  drawn by the renderer alone: %s\n", qPrintable(text));
        for (const QString &text : onPage.plainOnly)
            std::printf("  drawn by the plain loop alone: %s\n", qPrintable(text));
    }
    std::printf("every page's texts beside the plain loop's: %d pages, %lld of the renderer's %lld texts drawn alike, %d pages "
                "differ (%s)\n",
                pageCount, alike, drawnByRenderer, differing, differing == 0 ? "the same" : "NOT the same");
    return differing == 0;
}

} // namespace Dovrak::Bench
