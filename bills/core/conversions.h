#pragma once

#include "common/platform/result.h"

#include <QString>

namespace Dovrak::Bills {

// The conversions of cell texts for a save: the text is trimmed; an empty text gives 0, 0 and "".
// A text that is no number fails (the type mismatch of the original), and the save refuses it.
//
//   changeToNumber(u" 12 "_s)  -> 12        changeToNumber(u"2.5"_s) -> 2 (halves to the even number)
//   changeToFloat(u""_s)       -> 0         changeToFloat(u"abc"_s)  -> failure
Result<int> changeToNumber(const QString &text);
Result<double> changeToFloat(const QString &text);
QString changeToString(const QString &text);

} // namespace Dovrak::Bills
