/*
 * Checks in real pixels how recorded control positions are applied after a window doubles in size,
 * from 600 x 400 to 1200 x 800.
 */
#include "common/ui/formlayout.h"

#include <QComboBox>
#include <QPushButton>
#include <QStatusBar>
#include <QTableView>
#include <QWidget>

#include <gtest/gtest.h>

using namespace Dovrak;
using namespace Qt::StringLiterals;

TEST(FormLayout, WindowResizeMovesTaggedControlsOnly)
{
    QWidget form;
    form.resize(600, 400);
    auto *grid = new QTableView(&form);
    grid->setObjectName(u"vsf1"_s);
    grid->setProperty("tag", u"lrtb"_s);
    grid->setGeometry(20, 40, 560, 300);
    auto *ok = new QPushButton(u"确定"_s, &form);
    ok->setObjectName(u"cmdOK"_s);
    ok->setProperty("tag", u"r"_s);
    ok->setGeometry(500, 350, 80, 25);
    auto *fixed = new QPushButton(u"帮助"_s, &form);
    fixed->setObjectName(u"cmdHelp"_s);
    fixed->setGeometry(20, 350, 80, 25);
    auto *combo = new QComboBox(&form);
    combo->setObjectName(u"cboKind"_s);
    combo->setProperty("tag", u"w"_s);
    combo->setGeometry(100, 10, 120, 22);
    auto *bar = new QStatusBar(&form);
    bar->setObjectName(u"stb1"_s);
    bar->setProperty("tag", u"lrtb"_s);
    bar->setGeometry(0, 380, 600, 20);

    // The positions must be recorded at the design size, before the resize, as the new places are
    // worked out from them.
    ControlPositions positions;
    GetSourcePos(&form, positions);
    form.resize(1200, 800);
    SetNewPos(&form, positions);

    // Twips: the grid's right margin 300 and the 80-twip gap put its left edge at 820 twips = 55 px.
    EXPECT_EQ(grid->geometry(), QRect(55, 40, 1120, 600));
    // The right margin is 20 px = 300 twips, so left is 18000 - 300 - 2400 - 80 = 15220 twips,
    // rounded to 1015 px.
    EXPECT_EQ(ok->geometry(), QRect(1015, 700, 160, 50));
    EXPECT_EQ(fixed->geometry(), QRect(20, 350, 80, 25));
    // All doubles except the height, which stays 22.
    EXPECT_EQ(combo->geometry(), QRect(200, 20, 240, 22));
    // Tagged like the grid, yet a status bar is left alone.
    EXPECT_EQ(bar->geometry(), QRect(0, 380, 600, 20));
}
