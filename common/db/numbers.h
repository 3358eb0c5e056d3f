#pragma once

#include <QString>
#include <QVariant>

#include <optional>
#include <string_view>

namespace Dovrak {

// Values closer to zero than this count as zero before they are shown, compared or turned into text.
inline constexpr double ZeroTolerance = 1e-9;

// Inline: reports judge every line and every cell by it.
inline bool isZero(double value)
{
    return value < ZeroTolerance && value > -ZeroTolerance;
}

// A number a stored row may hold is finite and less than this in magnitude: larger values are
// typing slips, and two of them (1e308 and 1e308) would make a stock sum infinite. Every way a
// number comes in (cells, the bill engine, imports) refuses the others with numberOutOfRangeMessage.
inline constexpr double StoredNumberLimit = 1e12;

bool isStorableNumber(double value);
// Whether a value holds a number (of an integer or floating-point type), as a grid weighs its
// figures, a workbook writes its numbers and a print formats them; texts, truth values, dates and
// empty values do not.
bool holdsNumber(const QVariant &value);

// 数值超出范围: "<shown>", `shown` the number as typed or read.
QString numberOutOfRangeMessage(const QString &shown);
// "数值超出范围：最大 <bound>" and "数值超出范围：最小 <bound>": a figure beyond a bound of a cell or
// of stored numbers, the bound written as the windows write figures.
QString aboveBoundMessage(const QString &bound);
QString belowBoundMessage(const QString &bound);
// The largest figure below the bound of stored numbers at `decimals` that a number cell takes:
// "999,999,999,999.99" for two. A double holds 15 significant digits, so past three decimals it stays
// "999,999,999,999.999", the largest of them: with a fourth the figure is no longer one a double holds.
QString largestStorableText(int decimals);
// Why a figure no stored row may hold is refused, naming the bound it passes at `decimals`:
//   unstorableNumberMessage(3.2e13, 2)  -> "数值超出范围：最大 999,999,999,999.99"
//   unstorableNumberMessage(-1e12, 0)   -> "数值超出范围：最小 -999,999,999,999"
QString unstorableNumberMessage(double value, int decimals);
// Whether a cell shows `value` at `decimals` decimals as it is: the figure it shows (roundShown) lies
// below the bound of stored numbers and has no more significant digits than a double holds (15).
// A sum of figures that each do may not: 1.2345 + 99,999,999,999.9999 + 0.0001 at four decimals is
// 100,000,000,001.2345, which would show a wrong last digit.
bool isHeldFigure(double value, int decimals);
// The largest figure a cell shows at `decimals`: largestStorableText up to three decimals,
// "99,999,999,999.9999" at four, "9,999,999,999.99999" at five.
QString largestHeldText(int decimals);
// Why a figure a cell does not show (isHeldFigure) is not shown, naming the bound at `decimals`:
//   unheldFigureMessage(1.1e12, 2)               -> "数值超出范围：最大 999,999,999,999.99"
//   unheldFigureMessage(100000000001.2345, 4)    -> "数值超出范围：最大 99,999,999,999.9999"
//   unheldFigureMessage(-1.1e12, 0)              -> "数值超出范围：最小 -999,999,999,999"
QString unheldFigureMessage(double value, int decimals);
// A refusal of a grid's cell, naming its row (counted from 1) and its column's caption:
//   cellRefusalMessage(3, u"金额"_s, unstorableNumberMessage(…)) -> "第3行金额数值超出范围：最大 …"
QString cellRefusalMessage(int row, const QString &caption, const QString &why);
// The value, or exactly 0 when it counts as zero (no "-0.00" on screen).
inline double cleanZero(double value)
{
    return isZero(value) ? 0.0 : value;
}

// Round and formatNumber decide on the decimal a double stands for, digit by digit: its shortest
// form that reads back as the same double, or, when that needs 16 or 17 digits, the decimal of 15
// significant digits (what a double always holds) within a few units in the last place of it. So
// 2.675 (stored as 2.67499999…) and 3 × 0.335 (1.0050000000000001) are decimal ties, 0.1 + 0.2
// is 0.3, and no value gains a digit it does not have: 600000 shows no 1 at its ninth decimal.

// Round half to even ("banker's rounding"), the rounding of every figure the system works out and
// stores: halves rounded in a sum go up and down alike, so that the sum does not drift upwards. The
// nearest double to the rounded decimal. A negative count of decimals rounds to tens, hundreds, ...
double Round(double value, int decimals = 0);

// The one rounding of what is shown: halves away from zero, as people round a figure they read or
// write down (12.5 shown without decimals reads 13). The figure `value` shows at `decimals` decimals,
// the nearest double to the decimal formatNumber writes for it; a figure judged as a person reads it
// on the screen (stock against its levels) is this one, so that what is judged is what is shown.
double roundShown(double value, int decimals);

// A figure to 15 significant digits, the digits a double always holds, as the windows keep a
// figure they work out (a price from an amount, a column's total): halves away from zero, as every
// figure shown rounds. The digits are counted from the figure's first digit, also where log10 of it
// rounds up to a whole number (999,999,999.999999 keeps its six decimals):
//   toFifteenDigits(0.25 / 2)               -> 0.125
//   toFifteenDigits(10.0 / 3)               -> 3.33333333333333
//   toFifteenDigits(999999999.999999)       -> 999999999.999999
double toFifteenDigits(double value);

// Display formats of the system, as the windows write them:
//   "#,###"        thousands separators, no decimals, an empty text for zero
//   "#,###.##"     up to two decimals, no forced digits
//   "#,###0.##…"   at least one integer digit and up to as many decimals as there are "#"
//   "#,###0.00"    exactly two decimals
// Any pattern of that shape works ("0" after the point forces a digit, "#" allows one). A trailing
// decimal point with no digits after it is left off. The figure written is roundShown's (halves
// away from zero), while Round keeps ties to even for the figures that are stored. Decimals past the
// digits of the value are zeros. A value that is not finite gives notFiniteText.
QString formatNumber(double value, const QString &pattern);

// formatNumber's pattern read once, for the many figures of a column or a report. Most figures lie
// nowhere near a half of the last decimal shown, and are rounded from the double scaled to a whole
// number; the others are worked out from their decimal digits (textFromDigits), which give the same
// text for every value, only slower.
class NumberFormat
{
public:
    explicit NumberFormat(const QString &pattern);

    // formatNumber(value, pattern).
    QString text(double value) const;
    // The most decimals the pattern shows.
    int decimals() const { return m_decimals; }
    // The same text, always worked out from the decimal digits of the value.
    QString textFromDigits(double value) const;

private:
    // The text of a figure from its whole part ("0" for none, without leading zeros) and exactly
    // m_decimals decimals; `negative` for a figure below zero that does not round to zero.
    QString shownText(bool negative, std::string_view whole, std::string_view decimals) const;

    int m_decimals = 0;      // the most decimals shown
    int m_leastDecimals = 0; // the decimals always shown ("0" after the point)
    bool m_wholeDigit = false;
    bool m_grouped = false;
};

// A figure the program worked out (a total of a report, a list or a grid, or a line's amount) in
// `pattern`: formatNumber's text, or for a figure that no cell shows at the pattern's decimals
// (isHeldFigure) the words for it (unheldFigureMessage), so that no cell shows a figure it could not
// hold:
//   heldFigureText(1100000546382.2, u"#,###.##"_s) -> "数值超出范围：最大 999,999,999,999.99"
QString heldFigureText(double value, const QString &pattern);
// The same with the pattern read once, for the many figures of a column, a report or a print.
QString heldFigureText(double value, const NumberFormat &format);
// Whether a text is the words heldFigureText gives for a figure no cell holds ("数值超出范围：最大 …",
// "数值超出范围：最小 …"): a print sets them whole in one line, as it does a figure.
bool isUnheldFigureText(QStringView text);

// What a value that is no number shows as: "数值溢出" for an infinity (an amount divided by a zero
// quantity, a statement's overflow), "无效数值" for a NaN. formatNumber and plainNumberText give it.
QString notFiniteText(double value);
// A number without a pattern: up to 15 significant digits, as the grids and prints show a figure
// whose column has no format (fifteenDigitText of the value, zero for a value that counts as zero).
QString plainNumberText(double value);
// The text of QString::number(value, 'g', 15), for every double: the value rounded to 15 significant
// digits (halves up), trailing zeros left off, with an exponent below 1e-4 and from 1e15 on. Most
// values are written without Qt's slow exact division of large numbers, which some take.
QString fifteenDigitText(double value);

// A figure as text for a later step that reads it again (a record's typed values, a search value, a
// stored record): the decimal the value stands for (as Round and formatNumber read it), never in
// exponent form, without group separators, with a point only before decimals it has. What the
// windows' parsers (Query::parseNumber, readFigure) read back as the figure shown:
//   decimalText(0.00001) -> "0.00001"   decimalText(1e15) -> "1000000000000000"
//   decimalText(-2.5)    -> "-2.5"      decimalText(0.1 + 0.2) -> "0.3"
// A value that is no number gives notFiniteText, which no parser takes.
QString decimalText(double value);

// The figure a number cell, a figure edit or an import reads from what it is given: a number as it
// is; a text trimmed, with a point for decimals and an exponent allowed ("12.5", "-3", "1e3"), and
// commas only as separators of groups of three digits in the whole part ("1,234.5", "12,345,678",
// "-1,234"). A comma anywhere else ("0,75", "12,5", "1,00", ",5", "1,2,3", "1,2345") makes the text
// no figure, so that a slip of the finger beside the point is never read as a figure ten or a
// hundred times as large. NaN is no figure; an infinity is one (and out of every bound).
std::optional<double> readFigure(const QVariant &typed);

// "#,###0." followed by `decimals` times "#": quantities (intZeroNumber) and prices (intPriceNumber).
QString decimalsPattern(int decimals);

} // namespace Dovrak
