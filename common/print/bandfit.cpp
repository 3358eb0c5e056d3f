#include "common/print/bandfit.h"

#include "common/print/fontresolver.h"
#include "common/print/itemcontent.h"
#include "common/print/itempainter.h"
#include "common/print/textfit.h"

#include <QPaintDevice>

#include <algorithm>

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
        const QString text = itemContent(item, context);
        if (text.isEmpty())
            continue;
        const QFont font = resolveFont(item.font, false);
        const Wrapping wrapping = item.wordWrap ? Wrapping::First : Wrapping::AfterShrinking;
        const double height = item.height * unitsPerMm;
        const QSizeF designed((item.width - 2 * TextInnerMarginMm) * unitsPerMm, height);
        if (!setsWhole(text, font, designed, &device, wrapping))
            continue;
        const double narrowest = narrowestWholeWidth(text, font, height, &device, wrapping, PrecisionMm * unitsPerMm)
            / unitsPerMm;
        share = std::max(share, (narrowest + 2 * TextInnerMarginMm) / item.width);
    }
    return spanOf(band).width() * std::min(1.0, share);
}

} // namespace Dovrak::Print
