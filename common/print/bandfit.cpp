#include "common/print/bandfit.h"

#include "common/print/fieldkind.h"
#include "common/print/fontresolver.h"
#include "common/print/itemcontent.h"
#include "common/print/itempainter.h"
#include "common/print/textfit.h"
#include "common/print/valueformat.h"

#include <QFontMetricsF>
#include <QPaintDevice>
#include <QSet>

#include <algorithm>
#include <utility>

namespace Dovrak::Print {

namespace {

// The narrowest box a text is set whole in is found to a twentieth of a millimetre.
constexpr double PrecisionMm = 0.05;

bool holdsText(const Item &item)
{
    return item.kind != ItemKind::Line && item.kind != ItemKind::Box;
}

// What a band's items take across as designed: from its left edge, or the item left of it, to the
// right edge of the item furthest right.
struct Span
{
    double left = 0;
    double right = 0;
    double width() const { return right - left; }
};

Span spanOf(const Band &band)
{
    Span span;
    for (const Item &item : band.items) {
        span.left = std::min(span.left, item.x);
        span.right = std::max(span.right, item.x + item.width);
    }
    return span;
}

} // namespace

BandPlacement placeBand(const Band &band, double room)
{
    const Span span = spanOf(band);
    if (span.width() <= room || span.width() <= 0)
        return {span.left, 1};
    return {span.left, std::max(0.0, room) / span.width()};
}

namespace {

// Whether an item's text differs from page to page with the records: a field's value, a page summary.
bool variesByPage(const Item &item)
{
    return item.kind == ItemKind::Field || (item.kind == ItemKind::Summary && item.scope == SummaryScope::Page);
}

// The values an item may print on a page of any of the stored records: a field's, a summary's sums
// (those of a part of a bill's lines too, on a page), its numbers of records, or its field's numbers.
QList<QVariant> storedValues(const Item &item, const StoredWidest &stored)
{
    const StoredFieldWidest *field = stored.field(item.field);
    if (item.kind == ItemKind::Summary && item.function == SummaryFunction::Count) {
        QList<QVariant> counts;
        for (const int count : StoredWidest::countsOfEveryWidth(stored.mostRecords))
            counts.append(count);
        return counts;
    }
    if (!field)
        return {};
    if (item.kind == ItemKind::Field)
        return field->values;
    if (item.function == SummaryFunction::Sum)
        return item.scope == SummaryScope::Page ? field->totals + field->partTotals : field->totals;
    QList<QVariant> numbers;
    for (const QVariant &value : field->values) {
        if (value.metaType().id() != QMetaType::QString)
            numbers.append(value);
    }
    return numbers;
}

// The texts an item of a band of `kind` prints, each once: on every page where its text follows the
// records and the pages are known (as the renderer gives each band its record), else the one text the
// band's `context` gives it.
QList<QString> printedTexts(const Item &item, BandKind kind, const BandTexts &texts, ItemContext context)
{
    if (texts.stored) {
        QList<QString> found;
        const auto offer = [&found](QString text) {
            if (!found.contains(text))
                found.append(std::move(text));
        };
        if (item.kind == ItemKind::Field || item.kind == ItemKind::Summary) {
            for (const QVariant &value : storedValues(item, *texts.stored))
                offer(item.text + formatValue(value, item.format));
        } else if (item.kind == ItemKind::PageNumber || item.kind == ItemKind::PageCount) {
            // The last page of a bill of any number of pages up to the longest's.
            for (const int pages : StoredWidest::countsOfEveryWidth(texts.pageCount)) {
                context.pageNumber = context.pageCount = pages;
                offer(itemContent(item, context));
            }
        }
        if (!found.isEmpty())
            return found;
        if (item.kind == ItemKind::Field || item.kind == ItemKind::Summary)
            return {item.text};
    }
    if (!variesByPage(item) || !texts.pages || !texts.records || texts.pages->isEmpty())
        return {itemContent(item, context)};
    const int count = texts.records->count();
    if (item.kind == ItemKind::Field)
        context.field = texts.records->fieldIndex(item.field);
    QSet<QString> seen;
    QList<QString> found;
    const auto offer = [&](const PagePlan &plan, int page, int record) {
        context.record = record;
        context.pageFirstRecord = plan.firstRecord;
        context.pageRecordCount = plan.recordCount;
        context.pageNumber = page + 1;
        QString text = itemContent(item, context);
        if (!seen.contains(text)) {
            seen.insert(text);
            found.append(std::move(text));
        }
    };
    const QList<PagePlan> &pages = *texts.pages;
    switch (kind) {
    case BandKind::ReportHeader:
        offer(pages.first(), 0, count > 0 ? 0 : -1);
        break;
    case BandKind::ReportFooter:
        offer(pages.last(), int(pages.size()) - 1, count - 1);
        break;
    case BandKind::Detail:
        for (qsizetype page = 0; page < pages.size(); ++page) {
            const PagePlan &plan = pages.at(page);
            for (int record = plan.firstRecord; record < plan.firstRecord + plan.recordCount; ++record)
                offer(plan, int(page), record);
        }
        break;
    case BandKind::PageHeader:
    case BandKind::ColumnHeader:
    case BandKind::PageFooter:
        for (qsizetype page = 0; page < pages.size(); ++page) {
            const PagePlan &plan = pages.at(page);
            const int lastOnPage = plan.recordCount > 0 ? plan.firstRecord + plan.recordCount - 1
                                                        : std::min(plan.firstRecord, count) - 1;
            const int headerRecord = plan.recordCount > 0 ? plan.firstRecord : lastOnPage;
            const int footerRecord = lastOnPage >= 0 ? lastOnPage : count - 1;
            offer(plan, int(page), kind == BandKind::PageFooter ? footerRecord : headerRecord);
        }
        break;
    }
    return found;
}

} // namespace

double narrowestBandWidth(const Band &band, const BandTexts &texts, const QPaintDevice &device)
{
    const double unitsPerMm = device.logicalDpiX() / 25.4;
    ItemContext context;
    context.tmpl = texts.tmpl;
    context.records = texts.records;
    if (texts.records && texts.records->count() > 0) {
        context.record = 0;
        context.pageRecordCount = texts.records->count();
    }
    context.pageNumber = texts.pageCount;
    context.pageCount = texts.pageCount;
    context.today = texts.today;
    // The share of its designed width the band may be narrowed to: the most any of its texts needs.
    double share = 0;
    for (const Item &item : band.items) {
        if (!holdsText(item) || item.width <= 2 * TextInnerMarginMm)
            continue;
        QList<QString> printed = printedTexts(item, band.kind, texts, context);
        const QFont font = resolveFont(item.font, false);
        // Widest first, as each is set on one line in the type of the floor: a text that fits the room a
        // wider one needs that way is set whole there (smaller, on one line), and so is any text after it.
        QFont floorFont = font;
        if (floorFont.pointSizeF() > ReadableFloorPoints)
            floorFont.setPointSizeF(ReadableFloorPoints);
        const QFontMetricsF metrics(fontOnDevice(floorFont, &device), const_cast<QPaintDevice *>(&device));
        QList<std::pair<double, qsizetype>> order;
        order.reserve(printed.size());
        for (qsizetype k = 0; k < printed.size(); ++k) {
            if (!printed.at(k).isEmpty())
                order.append({metrics.horizontalAdvance(printed.at(k)), k});
        }
        std::sort(order.begin(), order.end(), [](const auto &a, const auto &b) { return a.first > b.first; });
        const ColumnKind kind = texts.tmpl ? itemKind(item, *texts.tmpl) : ColumnKind::Words;
        const double height = item.height * unitsPerMm;
        const QSizeF designed((item.width - 2 * TextInnerMarginMm) * unitsPerMm, height);
        double needed = 0; // device units, the room the texts measured so far need
        for (const auto &[atTheFloor, k] : order) {
            if (needed > 0 && atTheFloor <= needed)
                break;
            const QString &text = printed.at(k);
            const LineBreaks breaks = itemLineBreaks(item, text, kind);
            if (!setsWhole(text, font, designed, &device, breaks))
                continue;
            needed = std::max(needed, narrowestWholeWidth(text, font, height, &device, breaks, PrecisionMm * unitsPerMm, needed));
        }
        if (needed > 0)
            share = std::max(share, (needed / unitsPerMm + 2 * TextInnerMarginMm) / item.width);
    }
    return spanOf(band).width() * std::min(1.0, share);
}

} // namespace Dovrak::Print
