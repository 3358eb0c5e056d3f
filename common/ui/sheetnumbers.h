#pragma once

#include "common/db/numbers.h"
#include "common/platform/result.h"

#include <QString>
#include <QVariant>

#include <optional>

namespace Dovrak {

struct CellType;

// What a number cell takes from the keyboard, and the words for what it does not. A typed text is
// taken whole or refused with a message that names the bound, figures grouped as the windows group
// them; it is never shortened or rounded into another figure. The bounds are the cell's own and the
// one of what a cell shows at its decimals (isHeldFigure, numbers.h: below the bound of every stored
// number, and no more significant digits than a double holds), so that no typed figure is one the
// cell shows as the bound's words, nor one a row may not store: a figure past it is refused in those
// very words. The text is read by readFigure (numbers.h), as every number cell, figure edit and
// import reads one.
//
//   typedNumber(u"1,234.5"_s, CellType::number(2, 0, 99999999.99))  -> 1234.5
//   typedNumber(u""_s, …)                                           -> an empty value (a cleared cell)
//   typedNumber(u"1e13"_s, CellType::number(2, 0, 99999999.99))     -> "数值超出范围：最大 99,999,999.99"
//   typedNumber(u"-5"_s, CellType::number(2, 0))                    -> "数值超出范围：最小 0"
//   typedNumber(u"1e13"_s, CellType::number(2))                     -> "数值超出范围：最大 999,999,999,999.99"
//   typedNumber(u"5,000,000,000"_s, CellType::number(6))            -> "数值超出范围：最大 999,999,999.999999"
//   typedNumber(u"12.345"_s, CellType::number(2))                   -> "小数位数超出范围：最多 2 位"
//   typedNumber(u"1234.5"_s, CellType::number(0))                   -> "请录入整数!"
//   typedNumber(u"12元"_s, …)                                        -> "请录入数字!"
//   typedNumber(u"0,75"_s, …)                                        -> "请录入数字!"
Result<QVariant> typedNumber(const QVariant &typed, const CellType &type);

// A number set by a window (worked out or read) that no stored row may hold: not finite, or of the
// bound of stored numbers or more in magnitude.
bool isUnstorableNumber(const QVariant &value);

// Why such a value cannot be stored, naming the bound of stored numbers at the cell's decimals:
// "数值超出范围：最大 999,999,999,999.99" (two decimals), "数值超出范围：最小 -999,999,999,999.99".
QString unstorableMessage(const QVariant &value, const CellType &type);

inline const QString MsgEnterNumber = QStringLiteral("请录入数字!");
inline const QString MsgEnterWholeNumber = QStringLiteral("请录入整数!");

} // namespace Dovrak
