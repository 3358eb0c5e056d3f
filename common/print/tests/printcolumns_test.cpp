// Fitting printed columns into the room they have, worked by hand from the rule: numbers at least their
// widest number, room no text needs goes to the numbers and then to the texts that would be cut, then
// the room the numbers' titles take on one line beyond their compact need (title set smaller or over
// lines), text columns give way next (each the same share of what it has beyond its least), then
// numbers down to their widest number, and only then is everything set smaller.

#include "common/print/printcolumns.h"

#include <gtest/gtest.h>

using namespace Dovrak::Print;

namespace {

struct FitCase
{
    const char *name;
    QList<PrintColumnNeed> columns;
    double room;
    FitRoom mode;
    QList<double> widths;
    double scale;
};

class PrintColumns : public ::testing::TestWithParam<FitCase>
{ };

TEST_P(PrintColumns, FitTheRoomAndNeverCutAFigure)
{
    const FitCase &c = GetParam();
    const FittedColumns fitted = fitColumns(c.columns, c.room, c.mode);
    ASSERT_EQ(fitted.widths.size(), c.widths.size());
    for (qsizetype k = 0; k < c.widths.size(); ++k)
        EXPECT_NEAR(fitted.widths.at(k), c.widths.at(k), 1e-9) << "column " << k;
    EXPECT_NEAR(fitted.scale, c.scale, 1e-9);
}

// {width, whole, least, number, compact}
INSTANTIATE_TEST_SUITE_P(
    Cases, PrintColumns,
    ::testing::Values(
        // A number widens to its widest number; the text keeps its width; 55 of 100 used.
        FitCase{"keepsTheDesignWhereItFits", {{30, 50, 5, false}, {10, 25, 25, true}}, 100, FitRoom::KeepDesign, {30, 25}, 1},
        // 40 + 30 + 40 = 110 in 80: the texts give up 30 of their 34 + 26 spare, half of each.
        FitCase{"textsGiveWayToANumber",
                {{40, 40, 6, false}, {30, 30, 4, false}, {10, 40, 40, true}},
                80,
                FitRoom::KeepDesign,
                {23, 17, 40},
                1},
        // 60 + 60 + 20: the text gives up all its 15 spare, 125 remain in 100: everything × 0.8.
        FitCase{"numbersTooWideSetTheTableSmaller",
                {{10, 60, 60, true}, {10, 60, 60, true}, {20, 20, 5, false}},
                100,
                FitRoom::KeepDesign,
                {48, 48, 4},
                0.8},
        // A number column wider than its numbers gives up what it has beyond them: 100 − 50 = 50.
        FitCase{"aNumberGivesUpWhatItHasBeyondItsNumbers",
                {{10, 10, 10, false}, {100, 30, 30, true}},
                60,
                FitRoom::KeepDesign,
                {10, 50},
                1},
        // 40 + 20 + 30 = 90 in 70: the room beyond the texts goes first, 20 of 30 + 2, 0.625 of each,
        // and every text stays whole.
        FitCase{"roomNoTextNeedsGoesFirst",
                {{40, 10, 4, false}, {20, 18, 4, false}, {10, 30, 30, true}},
                70,
                FitRoom::KeepDesign,
                {21.25, 18.75, 30},
                1},
        // 30 + 20 + 10 = 60 fit the room, but the second text needs 35: of the 20 + 2 the others have
        // beyond their texts, 15 go to it, each giving 15/22 of its spare.
        FitCase{"spareRoomGoesToATextItWouldCut",
                {{30, 10, 5, false}, {20, 35, 5, false}, {10, 8, 8, true}},
                60,
                FitRoom::KeepDesign,
                {30 - 20 * 15.0 / 22, 35, 10 - 2 * 15.0 / 22},
                1},
        // 10 spare for 15 + 5 lacking: each text that would be cut gets half of what it lacks.
        FitCase{"tooLittleSpareIsSharedByWhatEachLacks",
                {{30, 20, 5, false}, {15, 30, 5, false}, {15, 20, 5, false}},
                60,
                FitRoom::KeepDesign,
                {20, 22.5, 17.5},
                1},
        // The number widens from 10 to 20 first, paid from the first text's 30 spare; 15 of the 20
        // left go to the second text.
        FitCase{"aNumberIsPaidBeforeATextIsLent",
                {{40, 10, 5, false}, {10, 25, 5, false}, {10, 20, 20, true}},
                60,
                FitRoom::KeepDesign,
                {15, 25, 20},
                1},
        // Filling: the text widens to its 30, then 30 + 20 double to fill 100.
        FitCase{"fillsTheRoomInProportion", {{10, 30, 3, false}, {20, 15, 15, true}}, 100, FitRoom::FillRoom, {60, 40}, 1},
        // Filling, but 70 + 40 = 110: the text gives back 10 of its 65 spare.
        FitCase{"fillingTakesNoMoreThanTheRoom", {{10, 70, 5, false}, {10, 40, 40, true}}, 100, FitRoom::FillRoom, {60, 40}, 1},
        // 60 + 20 + 30 = 110 in 80: the numbers give up their titles' room first, all of 10 + 18 = 28,
        // and the text only the 2 still too many.
        FitCase{"numbersGiveUpTheirTitlesRoomBeforeATextIsCut",
                {{30, 60, 5, false}, {20, 20, 8, true, 10}, {20, 30, 8, true, 12}},
                80,
                FitRoom::FillRoom,
                {58, 10, 12},
                1},
        // The same in 100: 10 of the 28, each number 10/28 of its title's room, and the text whole.
        FitCase{"numbersGiveUpNoMoreTitleRoomThanTheyMust",
                {{30, 60, 5, false}, {20, 20, 8, true, 10}, {20, 30, 8, true, 12}},
                100,
                FitRoom::FillRoom,
                {60, 20 - 10 * 10.0 / 28, 30 - 18 * 10.0 / 28},
                1},
        // The number's title needs no more than its numbers: 60 + 20 in 60, the text gives up 20.
        FitCase{"withoutTitleRoomTheTextGivesWayAsBefore",
                {{30, 60, 5, false}, {20, 20, 20, true, 20}},
                60,
                FitRoom::FillRoom,
                {40, 20},
                1},
        // The title could be set in 10, but the numbers need 15: the number gives 5, the text 15.
        FitCase{
            "aNumberKeepsWhatItsNumbersNeed", {{30, 60, 5, false}, {20, 20, 15, true, 10}}, 60, FitRoom::FillRoom, {45, 15}, 1},
        // 30 + 20 = 50 fill 100: every text whole, nothing given up, 60 and 40.
        FitCase{"whatFitsIsLeftAsItIs", {{30, 30, 5, false}, {20, 20, 8, true, 10}}, 100, FitRoom::FillRoom, {60, 40}, 1},
        // As designed, 25 + 30 fit 100 and every text is whole: the design is kept.
        FitCase{"aDesignThatFitsIsKept", {{30, 25, 5, false}, {25, 20, 8, true, 10}}, 100, FitRoom::KeepDesign, {30, 25}, 1},
        // As designed, 40 + 20 + 20 fill the 80, but the text needs 60: the numbers' titles' room,
        // 10 + 8, goes to it.
        FitCase{"aDesignLendsTheTitlesRoomToATextItWouldCut",
                {{40, 60, 5, false}, {20, 20, 8, true, 10}, {20, 20, 8, true, 12}},
                80,
                FitRoom::KeepDesign,
                {58, 10, 12},
                1}),
    [](const ::testing::TestParamInfo<FitCase> &info) { return std::string(info.param.name); });

} // namespace
