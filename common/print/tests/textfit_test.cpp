// Texts set in boxes they may not fit, measured on a recording device of 300 dpi in the PDFs' font:
// a smaller type first (never below the floor, and no smaller than needed), then lines within the
// box, and "…" only when even the lines at the floor outrun it.

#include "common/print/fontresolver.h"
#include "common/print/tests/paintrecorder.h"
#include "common/print/textfit.h"

#include <QFontDatabase>
#include <QFontMetricsF>

#include <gtest/gtest.h>

#include <cmath>

using namespace Dovrak::Print;
using namespace Dovrak::Print::Testing;
using namespace Qt::Literals::StringLiterals;

namespace {

// The readable floor as a device of 300 dpi sets it: 7 pt is 29.17 of its pixels, and a device sets
// type in whole pixels, here at least as many as the floor takes: 30, 7.2 pt.
constexpr double FloorAt300Dpi = 7.2;

// The size a device of `dpi` sets a font of `points` in: the nearest whole pixels, halves up (as the
// PDFs Qt writes read back: 7 pt at 300 dpi is set in 29 pixels, at 1200 in 117).
double setPoints(double points, int dpi)
{
    return std::floor(points * dpi / 72 + 0.5) * 72 / dpi;
}

enum class Outcome {
    AsDesigned,        // one line in the designed type
    Smaller,           // one line in a smaller type
    Wrapped,           // several lines, the whole text
    WrappedAsDesigned, // several lines in the designed type
    CutShort,          // at the floor, the last line ending in "…"
};

struct FitCase
{
    const char *name;
    QString text;
    double widthMm;
    double heightMm;
    Wrapping wrapping;
    Outcome outcome;
};

// Cases set on a recording device of 300 dpi, in the PDFs' font.
template<typename Case> class SetInTheFont : public ::testing::TestWithParam<Case>
{
protected:
    void SetUp() override
    {
        if (!QFontDatabase::hasFamily(FallbackFontFamily))
            GTEST_SKIP() << "fonts-wqy-microhei is not installed";
    }
    PaintRecorder m_device{210, 297, 300};
};

using TextFit = SetInTheFont<FitCase>;

// Twelve Chinese characters at 10.5 pt (an em of 3.70 mm) are 44.5 mm wide; a line of the type is
// about 1.3 em high. 南京宁钢物资贸易有限公司 in:
//   50 × 6 mm   fits as it is;
//   40 × 6 mm   fits one line at 40 / 12 = 3.33 mm an em, 9.4 pt;
//   20 × 12 mm  needs 29.6 mm on one line even at 7 pt, holds 6 characters a line at 9 pt, two lines;
//   25 × 12 mm  holds 6 characters a line at 10.5 pt, two lines of 4.8 mm;
//   10 × 4 mm   holds 4 characters a line at 7 pt, and one line only.
INSTANTIATE_TEST_SUITE_P(
    Cases, TextFit,
    ::testing::Values(
        FitCase{"fits", u"南京宁钢物资贸易有限公司"_s, 50, 6, Wrapping::AfterShrinking, Outcome::AsDesigned},
        FitCase{"shrinks", u"南京宁钢物资贸易有限公司"_s, 40, 6, Wrapping::AfterShrinking, Outcome::Smaller},
        FitCase{"wrapsWhatTheFloorCannotHold", u"南京宁钢物资贸易有限公司"_s, 20, 12, Wrapping::AfterShrinking, Outcome::Wrapped},
        FitCase{"wrapsAWordWithoutBreaks", u"HW200×200×8×12"_s, 12, 12, Wrapping::AfterShrinking, Outcome::Wrapped},
        FitCase{"designedToWrap", u"南京宁钢物资贸易有限公司"_s, 25, 12, Wrapping::First, Outcome::WrappedAsDesigned},
        FitCase{"shrinksBeforeItWraps", u"南京宁钢物资贸易有限公司"_s, 40, 12, Wrapping::AfterShrinking, Outcome::Smaller},
        FitCase{"endsInAnEllipsis", u"南京宁钢物资贸易有限公司"_s, 10, 4, Wrapping::AfterShrinking, Outcome::CutShort},
        FitCase{"aFigureIsNeverSplit", u"1,234,567,890.25"_s, 12, 12, Wrapping::Never, Outcome::CutShort}),
    [](const ::testing::TestParamInfo<FitCase> &info) { return std::string(info.param.name); });

TEST_P(TextFit, SetsTheTextWithinItsBox)
{
    const FitCase &c = GetParam();
    const QFont designed = resolveFont(FontSpec{u"宋体"_s, 10.5}, true);
    const QSizeF box(c.widthMm * m_device.dotsPerMm(), c.heightMm * m_device.dotsPerMm());
    const SetText set = setTextInBox(c.text, designed, box, &m_device, c.wrapping);
    ASSERT_FALSE(set.lines.isEmpty());
    const double points = set.font.pointSizeF();
    const QFontMetricsF metrics(set.font, &m_device);
    EXPECT_DOUBLE_EQ(set.lineHeight, metrics.height());
    EXPECT_DOUBLE_EQ(set.lineSpacing, metrics.lineSpacing());
    for (const QString &line : set.lines)
        EXPECT_LE(metrics.horizontalAdvance(line), box.width()) << line.toStdString();
    EXPECT_GE(points, ReadableFloorPoints);
    EXPECT_GE(setPoints(points, 300), ReadableFloorPoints) << "as the device sets it";
    EXPECT_LE(points, 10.5);
    if (c.outcome != Outcome::CutShort)
        EXPECT_LE(metrics.height() + (set.lines.size() - 1) * metrics.lineSpacing(), box.height());

    const QString joined = set.lines.join(QString());
    switch (c.outcome) {
    case Outcome::AsDesigned:
        EXPECT_EQ(set.lines, QStringList{c.text});
        EXPECT_EQ(points, 10.5);
        break;
    case Outcome::Smaller: {
        EXPECT_EQ(set.lines, QStringList{c.text});
        EXPECT_LT(points, 10.5);
        // No smaller than it needs: a tenth of a point larger, it would not fit.
        QFont larger = set.font;
        larger.setPointSizeF(points + 0.1);
        EXPECT_GT(QFontMetricsF(larger, &m_device).horizontalAdvance(c.text), box.width());
        break;
    }
    case Outcome::Wrapped:
    case Outcome::WrappedAsDesigned:
        EXPECT_GT(set.lines.size(), 1);
        EXPECT_EQ(joined, c.text);
        if (c.outcome == Outcome::WrappedAsDesigned)
            EXPECT_EQ(points, 10.5);
        break;
    case Outcome::CutShort:
        EXPECT_DOUBLE_EQ(points, FloorAt300Dpi);
        EXPECT_TRUE(set.lines.last().endsWith(u'…')) << joined.toStdString();
        EXPECT_TRUE(c.text.startsWith(joined.chopped(1))) << joined.toStdString();
        if (c.wrapping == Wrapping::Never)
            EXPECT_EQ(set.lines.size(), 1);
        break;
    }
}

// A report sets the same texts again and again (a column's title on every page, a bill's number on
// each of its lines): what it set is kept, and a text kept for one box or type is never taken for
// another.
class TextSetting : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (!QFontDatabase::hasFamily(FallbackFontFamily))
            GTEST_SKIP() << "fonts-wqy-microhei is not installed";
    }
    PaintRecorder m_device{210, 297, 300};
};

TEST_F(TextSetting, TheSetterKeepsWhatItSetForEachBoxApart)
{
    const QFont designed = resolveFont(FontSpec{u"宋体"_s, 10.5}, true);
    const QFont bold = resolveFont(FontSpec{u"宋体"_s, 10.5, true}, true);
    const double mm = m_device.dotsPerMm();
    const QString name = u"南京宁钢物资贸易有限公司"_s;
    struct Setting
    {
        QString text;
        QFont font;
        QSizeF box;
        LineBreaks breaks;
    };
    const QList<Setting> settings = {
        {name, designed, QSizeF(50 * mm, 6 * mm), Wrapping::AfterShrinking},
        {name, designed, QSizeF(40 * mm, 6 * mm), Wrapping::AfterShrinking},
        {name, bold, QSizeF(40 * mm, 6 * mm), Wrapping::AfterShrinking},
        {name, designed, QSizeF(20 * mm, 12 * mm), Wrapping::AfterShrinking},
        {name, designed, QSizeF(20 * mm, 12 * mm), Wrapping::Never},
        {u"1,234,567,890.25"_s, designed, QSizeF(12 * mm, 12 * mm), Wrapping::Never},
        {u"1,234.25"_s, designed, QSizeF(30 * mm, 6 * mm), Wrapping::Never},
        // Line breaks in a box wide enough for either line, and a box lower than a line.
        {u"南京宁钢\n物资贸易"_s, designed, QSizeF(50 * mm, 12 * mm), Wrapping::AfterShrinking},
        {u"南京宁钢"_s + QChar(QChar::LineSeparator) + u"物资贸易"_s, designed, QSizeF(50 * mm, 12 * mm),
         Wrapping::AfterShrinking},
        {u"南京"_s, designed, QSizeF(50 * mm, 2 * mm), Wrapping::AfterShrinking},
        // A bill's number after its caption, broken anywhere, and never within the number.
        {u"单据编号: RK26110005"_s, designed, QSizeF(15 * mm, 12 * mm), Wrapping::First},
        {u"单据编号: RK26110005"_s, designed, QSizeF(15 * mm, 12 * mm), LineBreaks(Wrapping::First, 6)},
    };
    TextSetter setter;
    // Twice over, the second time from what was kept; and past what a box keeps.
    for (int round = 0; round < 2; ++round) {
        for (const Setting &s : settings) {
            const SetText kept = setter.set(s.text, s.font, s.box, &m_device, s.breaks);
            const SetText fresh = setTextInBox(s.text, s.font, s.box, &m_device, s.breaks);
            EXPECT_EQ(kept.lines, fresh.lines) << s.box.width() / mm << " mm, round " << round;
            EXPECT_EQ(kept.font, fresh.font) << s.box.width() / mm << " mm, round " << round;
            EXPECT_DOUBLE_EQ(kept.lineHeight, fresh.lineHeight);
            EXPECT_DOUBLE_EQ(kept.lineSpacing, fresh.lineSpacing);
        }
        for (int k = 0; k < 600; ++k)
            setter.set(QString::number(k), designed, settings.first().box, &m_device, Wrapping::AfterShrinking);
    }
    // On a device of another resolution the same text in a box of the same size is set anew.
    PaintRecorder coarse{210, 297, 72};
    const Setting &first = settings.at(1);
    EXPECT_EQ(setter.set(first.text, first.font, first.box, &coarse, first.breaks).font,
              setTextInBox(first.text, first.font, first.box, &coarse, first.breaks).font);
}

// A value read whole after its caption — a bill's number, a code, a date — as an item prints a field's:
// the caption wraps, the value is never broken over lines. It follows the caption's last line where it
// fits there, else takes a line of its own, in a smaller type where even that line is too narrow, and
// where it is too wide for the box even at the floor, it ends in "…" on its line. Where the control
// says so, the same text without the value read whole breaks the value.
struct WholeAfterCaptionCase
{
    const char *name;
    QString caption;
    QString value;
    double widthMm;
    double heightMm;
    Wrapping wrapping;
    bool cutShort;
    bool brokenWithoutIt; // the control
};

using WholeAfterCaption = SetInTheFont<WholeAfterCaptionCase>;

// At 10.5 pt RK26110005 is about 20 mm wide, 单据编号: about 16; at the floor 13 and 11.
INSTANTIATE_TEST_SUITE_P(Cases, WholeAfterCaption,
                         ::testing::Values(WholeAfterCaptionCase{"aBillNumberOnALineOfItsOwn", u"单据编号: "_s, u"RK26110005"_s,
                                                                 15, 12, Wrapping::First, false, true},
                                           WholeAfterCaptionCase{"aCodeOfLettersAndAHyphen", u"代码: "_s, u"08.G-100A"_s, 12, 12,
                                                                 Wrapping::AfterShrinking, false, true},
                                           WholeAfterCaptionCase{"afterTheCaptionWhereItFits", u"编号: "_s, u"08.001"_s, 40, 6,
                                                                 Wrapping::AfterShrinking, false, false},
                                           WholeAfterCaptionCase{"cutShortOnItsLine", u"单据编号: "_s, u"RK26110005RK26110005"_s,
                                                                 12, 12, Wrapping::AfterShrinking, true, false}),
                         [](const ::testing::TestParamInfo<WholeAfterCaptionCase> &info) {
                             return std::string(info.param.name);
                         });

TEST_P(WholeAfterCaption, TheCaptionWrapsAndTheValueIsNeverBroken)
{
    const WholeAfterCaptionCase &c = GetParam();
    const QFont designed = resolveFont(FontSpec{u"宋体"_s, 10.5}, true);
    const QSizeF box(c.widthMm * m_device.dotsPerMm(), c.heightMm * m_device.dotsPerMm());
    const QString text = c.caption + c.value;
    const SetText set = setTextInBox(text, designed, box, &m_device, LineBreaks(c.wrapping, c.caption.size()));
    ASSERT_FALSE(set.lines.isEmpty());
    const QFontMetricsF metrics(set.font, &m_device);
    for (const QString &line : set.lines)
        EXPECT_LE(metrics.horizontalAdvance(line), box.width()) << line.toStdString();
    EXPECT_GE(set.font.pointSizeF(), ReadableFloorPoints);
    EXPECT_LE(set.font.pointSizeF(), 10.5);
    const auto withoutBlanks = [](QString shown) { return shown.remove(u' '); };
    const QString before = set.lines.mid(0, set.lines.size() - 1).join(QString());
    EXPECT_TRUE(withoutBlanks(c.caption).startsWith(withoutBlanks(before))) << set.lines.join(u'|').toStdString();
    if (c.cutShort) {
        EXPECT_DOUBLE_EQ(set.font.pointSizeF(), FloorAt300Dpi);
        EXPECT_TRUE(set.lines.last().endsWith(u'…')) << set.lines.join(u'|').toStdString();
        EXPECT_TRUE(c.value.startsWith(set.lines.last().chopped(1))) << set.lines.join(u'|').toStdString();
    } else {
        EXPECT_TRUE(set.lines.last().endsWith(c.value)) << set.lines.join(u'|').toStdString();
        EXPECT_EQ(withoutBlanks(set.lines.join(QString())), withoutBlanks(text));
        EXPECT_LE(metrics.height() + (set.lines.size() - 1) * metrics.lineSpacing(), box.height());
    }
    if (c.brokenWithoutIt) {
        const SetText broken = setTextInBox(text, designed, box, &m_device, c.wrapping);
        EXPECT_FALSE(broken.lines.last().endsWith(c.value)) << broken.lines.join(u'|').toStdString();
    }
}

// The narrowest box a text is set whole in (not cut short), as a column's title asks it of the header:
// one line at the floor when the box holds one line there (or is lower than a line: it holds one line
// all the same), the lines the box holds at the floor when it holds more, a figure on one line at the
// floor, and the figure's width as designed when it is cut short however wide the box.
struct NarrowestCase
{
    const char *name;
    QString text;
    double heightMm;
    LineBreaks breaks;
    // What the narrowest box holds: this text on a line at `points`.
    QString widestLine;
    double points;
};

using NarrowestWhole = SetInTheFont<NarrowestCase>;

// 期初结存数量 at 9 pt: a line is 3.77 mm high at 9 pt, 2.96 mm at the floor (7.2 pt at 300 dpi). A box
// 4 mm high holds one line even at the floor; one 7 mm high holds two lines at the floor, three
// characters each; one 2 mm high holds one line of text, and no figure: a figure is set only where its
// line fits. A bill's number after its caption, in a box 12 mm high, takes a line of its own below the
// caption at the floor: the narrowest box is the number's width there.
INSTANTIATE_TEST_SUITE_P(
    Cases, NarrowestWhole,
    ::testing::Values(
        NarrowestCase{"oneLineAtTheFloor", u"期初结存数量"_s, 4, Wrapping::AfterShrinking, u"期初结存数量"_s, FloorAt300Dpi},
        NarrowestCase{"overTheLinesTheBoxHolds", u"期初结存数量"_s, 7, Wrapping::AfterShrinking, u"期初结"_s, FloorAt300Dpi},
        NarrowestCase{"aFigureOnOneLine", u"2026.12"_s, 7, Wrapping::Never, u"2026.12"_s, FloorAt300Dpi},
        NarrowestCase{"aBoxLowerThanALine", u"期初结存数量"_s, 2, Wrapping::AfterShrinking, u"期初结存数量"_s, FloorAt300Dpi},
        NarrowestCase{"aFigureCutEvenAsDesigned", u"2026.12"_s, 2, Wrapping::Never, u"2026.12"_s, 9},
        NarrowestCase{"aCodeAfterItsCaption", u"单据编号:RK26110005"_s, 12, LineBreaks(Wrapping::AfterShrinking, 5),
                      u"RK26110005"_s, FloorAt300Dpi}),
    [](const ::testing::TestParamInfo<NarrowestCase> &info) { return std::string(info.param.name); });

TEST_P(NarrowestWhole, IsTheNarrowestBoxTheTextIsSetWholeIn)
{
    const NarrowestCase &c = GetParam();
    const QFont designed = resolveFont(FontSpec{u"宋体"_s, 9}, true);
    const double mm = m_device.dotsPerMm();
    const double height = c.heightMm * mm;
    const double precision = 0.05 * mm;
    const double narrowest = narrowestWholeWidth(c.text, designed, height, &m_device, c.breaks, precision);
    QFont font = designed;
    font.setPointSizeF(c.points);
    const double line = QFontMetricsF(font, &m_device).horizontalAdvance(c.widestLine);
    EXPECT_GE(narrowest, line - 0.5) << narrowest / mm << " mm";
    EXPECT_LE(narrowest, line + precision + 0.5) << narrowest / mm << " mm";
    if (c.points < designed.pointSizeF()) {
        // Set whole there, and cut short a little narrower.
        const SetText set = setTextInBox(c.text, designed, QSizeF(narrowest, height), &m_device, c.breaks);
        EXPECT_EQ(set.lines.join(QString()), c.text);
        const SetText narrower = setTextInBox(c.text, designed, QSizeF(narrowest - 2 * precision, height), &m_device, c.breaks);
        EXPECT_TRUE(narrower.lines.last().endsWith(u'…')) << narrower.lines.join(u'|').toStdString();
    }
    // Asked for no narrower than a width: that width where the text is set whole in it, the same
    // narrowest box where it is not.
    if (narrowest < line) {
        EXPECT_EQ(narrowestWholeWidth(c.text, designed, height, &m_device, c.breaks, precision, narrowest + 3 * mm),
                  narrowest + 3 * mm);
    }
    const double fromBelow = narrowestWholeWidth(c.text, designed, height, &m_device, c.breaks, precision, narrowest / 2);
    EXPECT_GE(fromBelow, line - 0.5);
    EXPECT_LE(fromBelow, line + precision + 0.5);
}

} // namespace
