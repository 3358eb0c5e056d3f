#pragma once

#include "common/platform/result.h"

#include <QString>
#include <QVariant>

#include <optional>

namespace Dovrak::BasicData {

inline const QString MsgNotANumber = QStringLiteral("数值格式不正确!");
inline const QString MsgNotADate = QStringLiteral("日期格式不正确!");

// The field types of tblTableInfo: the record window's cell kinds.
enum FieldType { DateField = 0, TextField = 1, CurrencyField = 12, NumberField = 13 };

// A plain decimal number ("12", "-3.5", ".5"), surrounding blanks allowed; nothing else (no
// exponent, no thousands separator, no "0x", no NaN or inf): Query::parseNumber, the one reading of
// numbers.
std::optional<double> parsePlainDecimal(const QString &text);

// Limits of a number field; none when the definition leaves both at 0.
struct NumberBounds
{
    double minimum = 0;
    double maximum = 0;
    bool applies() const { return minimum != 0 || maximum != 0; }
};

// What a typed value of a field is stored as: a number field a number (blank = 0), a date field its
// ISO date (blank = the set's blank date, Db::storedBlankDate), a text field the text as typed. A
// value that does not fit the type is refused with a message naming the field's caption.
Result<QVariant> storedValue(int fieldType, const QString &caption, const QString &typed, const NumberBounds &bounds = {});

} // namespace Dovrak::BasicData
