#include "common/ui/layoutrules.h"

#include <gtest/gtest.h>

using namespace Dovrak::Layout;
using namespace Qt::StringLiterals;

namespace {

Control control(ControlKind kind, const QString &tag, Geometry g, const QString &name = u"ctl"_s)
{
    Control c;
    c.kind = kind;
    c.tag = tag;
    c.geometry = g;
    c.name = name;
    return c;
}

Form form(int width, int height, int screen = 0)
{
    Form f;
    f.scaleWidth = width;
    f.scaleHeight = height;
    f.screenWidth = screen;
    return f;
}

// Records at `design`, then places on `now`.
std::optional<Geometry> moved(const Control &c, const Form &design, const Form &now, Variant v = Variant::Component)
{
    return placeControl(c, recordPosition(c, design, v), now, v);
}

} // namespace

TEST(ComponentLayout, AtDesignSizeRightTaggedControlsSit80TwipsLeft)
{
    const Form f = form(9000, 6000);
    const Control button = control(ControlKind::Other, u"r"_s, {7000, 300, 1000, 375});
    const auto g = moved(button, f, f);
    ASSERT_TRUE(g);
    EXPECT_EQ(g->left, 7000 - RightGap);
    EXPECT_EQ(g->width, 1000);
}

TEST(ComponentLayout, EmptyTagNeverMoves)
{
    const Control label = control(ControlKind::Other, u"  "_s, {100, 100, 500, 300});
    EXPECT_FALSE(moved(label, form(9000, 6000), form(18000, 12000)));
}

TEST(ComponentLayout, LettersScaleTheRest)
{
    const Form design = form(9000, 6000);
    const Form wide = form(18000, 12000);
    // "lrtb": top kept, width and height scaled, left placed by the right margin.
    const auto grid = moved(control(ControlKind::Other, u"lrtb"_s, {300, 600, 8400, 5000}), design, wide);
    ASSERT_TRUE(grid);
    EXPECT_EQ(grid->top, 600);
    EXPECT_EQ(grid->width, 16800);
    EXPECT_EQ(grid->height, 10000);
    EXPECT_EQ(grid->left, 18000 - 300 - 16800 - RightGap);
    // "b" has no effect of its own: everything proportional.
    const auto box = moved(control(ControlKind::Other, u"b"_s, {900, 600, 900, 300}), design, wide);
    EXPECT_EQ(*box, (Geometry{1800, 1200, 1800, 600}));
    // Letters count only in lower case.
    const auto upper = moved(control(ControlKind::Other, u"L"_s, {900, 600, 900, 300}), design, wide);
    EXPECT_EQ(upper->left, 1800);
}

TEST(ComponentLayout, EditBoxesKeepTheirHeightAndBillFieldsTheirWidth)
{
    const Form design = form(9000, 6000);
    const Form tall = form(9000, 12000);
    const auto edit = moved(control(ControlKind::PowerEdit, u"x"_s, {900, 600, 1800, 315}), design, tall);
    EXPECT_EQ(edit->top, 1200);
    EXPECT_EQ(edit->height, PowerEditHeight);
    for (const QString &name : {u"txtBillNo"_s, u"txtBiller"_s, u"txtChecker"_s, u"thdate"_s}) {
        const auto field = moved(control(ControlKind::Other, u"x"_s, {900, 600, 1800, 315}, name), design, form(18000, 6000));
        EXPECT_EQ(field->width, 1800) << name.toStdString();
        EXPECT_EQ(field->left, 1800) << name.toStdString();
    }
}

TEST(ProgramLayout, ExactTagsFollowTheScreenWidth)
{
    Form design = form(11115, 9000, 19200);
    Form now = form(19200, 12000, 19200);
    // "r": keeps to the screen's right edge the distance it had to the reference width.
    const auto r = moved(control(ControlKind::Other, u"r"_s, {10000, 300, 1000, 375}), design, now, Variant::Program);
    EXPECT_EQ(r->left, 19200 - 1000 - (11115 - 10000 - 1000));
    // "lrtb": stretched to the screen width and to the window's height.
    const auto frame = moved(control(ControlKind::Other, u"lrtb"_s, {200, 1000, 10715, 7500}), design, now, Variant::Program);
    EXPECT_EQ(frame->width, 19200 - 200 - 200);
    EXPECT_EQ(frame->height, 12000 - 1000 - 500);
    // A tag with blanks is not the exact "r": proportional placing.
    const auto loose = moved(control(ControlKind::Other, u"r "_s, {10000, 300, 1000, 375}), design, now, Variant::Program);
    EXPECT_NE(loose->left, r->left);
}

TEST(ProgramLayout, PicturesInAFrameKeepTheirRelativePlace)
{
    Control picture = control(ControlKind::Picture, u"x"_s, {2000, 500, 600, 600});
    picture.inFrame = true;
    picture.frameWidth = 8000;
    const Form design = form(11115, 9000, 19200);
    const ControlPosition p = recordPosition(picture, design, Variant::Program);
    picture.frameWidth = 16000;
    const auto g = placeControl(picture, p, form(19200, 12000, 19200), Variant::Program);
    EXPECT_EQ(g->left, 4000);
    EXPECT_EQ(g->top, 500);
    // A picture with another tag stays where it is.
    EXPECT_FALSE(
        moved(control(ControlKind::Picture, u"lr"_s, {1, 1, 1, 1}), design, form(19200, 12000, 19200), Variant::Program));
}

TEST(ProgramLayout, MinimisedWindowsAndVanishingHeightsChangeNothing)
{
    const Control frame = control(ControlKind::Other, u"lrtb"_s, {200, 1000, 10715, 7500});
    const Form design = form(11115, 9000, 19200);
    EXPECT_FALSE(moved(frame, design, form(19200, 500, 19200), Variant::Program));
    const auto low = moved(frame, design, form(19200, 1200, 19200), Variant::Program);
    ASSERT_TRUE(low);
    EXPECT_EQ(low->height, 7500); // no height would remain: keeps its old one
    const auto rb = moved(control(ControlKind::Other, u"rb"_s, {200, 1000, 1000, 7500}), design, form(19200, 1200, 19200),
                          Variant::Program);
    EXPECT_EQ(rb->height, 7500);
}

TEST(Layout, SkippedControlsAreNeitherRecordedNorMoved)
{
    const Control bar = control(ControlKind::Skipped, u"lrtb"_s, {0, 0, 9000, 300}, u"stb1"_s);
    const ControlPosition p = recordPosition(bar, form(9000, 6000), Variant::Component);
    EXPECT_EQ(p.widthRatio, 0.0f);
    EXPECT_FALSE(placeControl(bar, p, form(18000, 6000), Variant::Component));
}

// The set-up windows of the customisation library: their tree and grid carry "xy", the choosers'
// status bar "lrt" (a status bar is never moved).
TEST(CustomisationLayout, XyControlsScaleInBothDirections)
{
    const Form design = form(10935, 8055);
    const Form twiceWide = form(21870, 8055);
    const auto grid = moved(control(ControlKind::Other, u"xy"_s, {2610, 0, 8310, 8025}, u"fps1"_s), design, twiceWide);
    ASSERT_TRUE(grid);
    EXPECT_EQ(*grid, (Geometry{5220, 0, 16620, 8025}));
    const Form twiceHigh = form(10935, 16110);
    const auto tree = moved(control(ControlKind::Other, u"xy"_s, {0, 30, 2595, 8025}, u"tv1"_s), design, twiceHigh);
    ASSERT_TRUE(tree);
    EXPECT_EQ(*tree, (Geometry{0, 60, 2595, 16050}));
}

TEST(CustomisationLayout, LrtKeepsLeftAndTopAndTheRightGapPlus80)
{
    const Form design = form(9000, 6000);
    const Form wide = form(18000, 9000);
    // Right gap as loaded: 9000 - 600 - 7800 = 600; the width doubles to 15600.
    const auto bar = moved(control(ControlKind::Other, u"lrt"_s, {600, 5600, 7800, 300}), design, wide);
    ASSERT_TRUE(bar);
    EXPECT_EQ(bar->top, 5600);
    EXPECT_EQ(bar->width, 15600);
    EXPECT_EQ(bar->left, 18000 - 600 - 15600 - 80);
    EXPECT_EQ(bar->height, 450);
    // The status bar stb1 carries the same tag and is never moved.
    const Control stb1 = control(ControlKind::Skipped, u"lrt"_s, {600, 5600, 7800, 300}, u"stb1"_s);
    EXPECT_FALSE(moved(stb1, design, wide));
}
