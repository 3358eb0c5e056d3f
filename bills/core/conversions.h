#pragma once

#include "common/db/numbers.h"
#include "common/platform/result.h"

#include <QString>

namespace Dovrak::Bills {

// Why a cell text is no number a bill may hold.
enum class NumberProblem {
    NotANumber = 1, // the text does not read as a number at all ("abc", "五", "1,234.5")
    OutOfRange,     // it reads as a number, but as NaN, an infinity or one of NumberLimit or more
};

// A number cell holds less than this in magnitude: the bound of every stored number (numbers.h).
inline constexpr double NumberLimit = StoredNumberLimit;

// The conversions of cell texts for a save: the text is trimmed; an empty text gives 0, 0 and "".
// A text that is no number, NaN, an infinity or a number whose
// magnitude reaches NumberLimit is refused, with the NumberProblem as its code.
//
//   changeToNumber(u" 12 "_s)  -> 12        changeToNumber(u"2.5"_s) -> 2 (halves to the even number)
//   changeToFloat(u""_s)       -> 0         changeToFloat(u"abc"_s)  -> refused, NotANumber
//   changeToFloat(u"1e12"_s)   -> refused, OutOfRange
Result<int> changeToNumber(const QString &text);
Result<double> changeToFloat(const QString &text);
QString changeToString(const QString &text);

} // namespace Dovrak::Bills
