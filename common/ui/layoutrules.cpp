/*
 * Computes where a form's controls go when the form changes size, from numbers alone and with no
 * state kept between calls. recordPosition turns a control's geometry into shares of the form and
 * margins; placeControl later combines that record with the form's present size. It first picks
 * the rule by variant, kind and tag, then leaves the arithmetic to placeByLetters or
 * placeByExactTag. The same variant has to be used for both calls, because it decides which sizes
 * the shares and margins refer to.
 */
#include "common/ui/layoutrules.h"

#include <QStringList>

#include <cmath>

namespace Dovrak::Layout {

// A whole of 0 gives 0, because a division by zero would pass an infinity or NaN on to the
// rounding in scaled().
static float ratio(int part, int whole)
{
    return whole == 0 ? 0.0f : float(part) / float(whole);
}

ControlPosition recordPosition(const Control &c, const Form &form, Variant variant)
{
    ControlPosition p;
    const Geometry &g = c.geometry;
    // Only the program variant measures the left edge of a framed control against its frame.
    const bool programFrame = variant == Variant::Program && c.inFrame;
    switch (c.kind) {
    case ControlKind::Skipped:
        return p;
    case ControlKind::Combo:
        p.leftRatio = ratio(g.left, form.scaleWidth);
        p.widthRatio = ratio(g.width, form.scaleWidth);
        p.topRatio = ratio(g.top, form.scaleHeight);
        return p;
    case ControlKind::PowerEdit:
        p.leftRatio = ratio(g.left, form.scaleWidth);
        p.widthRatio = ratio(g.width, form.scaleWidth);
        p.topRatio = ratio(g.top, form.scaleHeight);
        p.heightRatio = ratio(g.height, form.scaleHeight);
        return p;
    // These two kinds go on to the full record below, the only one with margins.
    case ControlKind::Picture:
    case ControlKind::Other:
        break;
    }
    p.leftRatio = ratio(g.left, programFrame ? c.frameWidth : form.scaleWidth);
    p.topRatio = ratio(g.top, form.scaleHeight);
    p.widthRatio = ratio(g.width, form.scaleWidth);
    p.heightRatio = ratio(g.height, form.scaleHeight);
    const int refWidth = variant == Variant::Program ? form.refWidth : form.scaleWidth;
    const int refHeight = variant == Variant::Program ? form.refHeight : form.scaleHeight;
    // With a reference width of 11115, a control at left 9000 and 1000 wide records 1115. The
    // value is negative when the control reaches past the reference size.
    p.rightMargin = float(refWidth - g.left - g.width);
    p.bottomMargin = float(refHeight - g.top - g.height);
    return p;
}

static int scaled(int size, float ratio)
{
    // Rounding makes up for the inexact float: 7000 of 10000 is stored slightly below 0.7, and
    // cutting off the fraction would give 6999 when scaled back.
    return int(std::lround(double(size) * double(ratio)));
}

static bool keepsWidth(const QString &name)
{
    static const QStringList fixed{QStringLiteral("txtChecker"), QStringLiteral("txtBiller"), QStringLiteral("txtBillNo"),
                                   QStringLiteral("thdate")};
    return fixed.contains(name);
}

// Steps 2 to 6 of the component variant: proportional placing by the letters of the tag.
static Geometry placeByLetters(const Control &c, const ControlPosition &p, const Form &form)
{
    const QString tag = c.tag.trimmed();
    // Starts from the present geometry, so whatever no rule below touches stays as it is.
    Geometry g = c.geometry;
    // The letters "l" and "t" hold an edge where it is; without them the edge moves in proportion.
    if (!tag.contains(u'l'))
        g.left = scaled(form.scaleWidth, p.leftRatio);
    if (!tag.contains(u't'))
        g.top = scaled(form.scaleHeight, p.topRatio);
    if (!keepsWidth(c.name))
        g.width = scaled(form.scaleWidth, p.widthRatio);
    // Has to follow the width step, as the left edge depends on the new width, and it replaces
    // whatever left was set above. Width 12000, margin 500 and control width 1000 give 12000 - 500
    // - 1000 - 80 = 10420.
    if (tag.contains(u'r'))
        g.left = form.scaleWidth - int(p.rightMargin) - g.width - RightGap;
    if (c.kind == ControlKind::PowerEdit)
        g.height = PowerEditHeight;
    else if (c.kind != ControlKind::Combo)
        g.height = scaled(form.scaleHeight, p.heightRatio);
    return g;
}

// The exact tags of the program variant; the height is only changed when some height remains.
static Geometry placeByExactTag(const QString &tag, const Control &c, const ControlPosition &p, const Form &form)
{
    Geometry g = c.geometry;
    // The height that keeps the recorded bottom margin under the present top: 8000 - 1000 - 500 =
    // 6500.
    const int remainingHeight = form.scaleHeight - g.top - int(p.bottomMargin);
    if (tag == QLatin1String("x")) {
        // Uses the same base as recordPosition did for the program variant, the frame's width for
        // a framed control.
        g.left = scaled(c.inFrame ? c.frameWidth : form.scaleWidth, p.leftRatio);
    } else if (tag == QLatin1String("r")) {
        g.left = form.screenWidth - g.width - int(p.rightMargin);
    } else if (tag == QLatin1String("rb")) {
        g.left = form.screenWidth - g.width - int(p.rightMargin);
        if (remainingHeight > 0)
            g.height = remainingHeight;
    } else if (tag == QLatin1String("lrtb")) {
        // The left edge stays and the width takes up the rest of the screen, less the recorded
        // margin.
        g.width = form.screenWidth - g.left - int(p.rightMargin);
        if (remainingHeight > 0)
            g.height = remainingHeight;
    }
    return g;
}

// Whole tags, matched by case: "lr" is none of them and is read letter by letter.
static bool isExactTag(const QString &tag)
{
    return tag == QLatin1String("x") || tag == QLatin1String("lrtb") || tag == QLatin1String("rb") || tag == QLatin1String("r");
}

std::optional<Geometry> placeControl(const Control &c, const ControlPosition &p, const Form &form, Variant variant)
{
    if (c.kind == ControlKind::Skipped)
        return std::nullopt;
    if (variant == Variant::Component) {
        if (c.tag.trimmed().isEmpty())
            return std::nullopt;
        return placeByLetters(c, p, form);
    }
    // Program variant: a minimised window changes nothing.
    if (form.scaleHeight <= 500)
        return std::nullopt;
    if (c.kind == ControlKind::Picture) {
        const QString tag = c.tag.trimmed();
        // A picture with another tag stays put, as it never falls back to the letters.
        if (!isExactTag(tag))
            return std::nullopt;
        return placeByExactTag(tag, c, p, form);
    }
    if (c.tag.trimmed().isEmpty())
        return std::nullopt;
    if (isExactTag(c.tag))
        return placeByExactTag(c.tag, c, p, form);
    return placeByLetters(c, p, form);
}

} // namespace Dovrak::Layout
