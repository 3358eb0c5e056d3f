#pragma once

#include "common/db/numbers.h"

#include <QString>
#include <QVariant>

#include <optional>

namespace Dovrak::Print {

// The text a value prints as. Numbers (and texts that read as numbers) under a number pattern such as
// "#,###0.00" go through the system's number formatter as the windows show them (heldFigureText): a
// figure no cell holds at the pattern's decimals prints as the words for it; dates and date-times (and texts that read as
// dates) under a date pattern such as "yyyy-MM-dd" through Qt's date format; everything else prints
// as it is. Without a format, dates print as yyyy-MM-dd, numbers with up to 15 significant digits
// and booleans as 是 / 否. Unset values, and dates that are the set's blank date, print empty.
QString formatValue(const QVariant &value, const QString &format);

// A format read once for the many values of one column, each formatted as formatValue formats it.
class ValueFormat
{
public:
    explicit ValueFormat(const QString &format = QString());
    QString text(const QVariant &value) const;
    // The text a value holds, where it prints as it is (a text under no number or date pattern):
    // what text() gives, without a copy; null otherwise.
    const QString *unchangedText(const QVariant &value) const;

private:
    QString m_format;
    NumberFormat m_numberFormat;
    bool m_number = false;
    bool m_date = false;
};

// The number a text prints as under a number pattern: its commas left out and the blanks around it,
// read as QString::toDouble reads it; nothing when it reads as no number. A plain decimal ("-12.5")
// is read without a copy of the text.
std::optional<double> figureOfText(const QString &text);

// The number pattern of a figure with exactly `decimals` decimals, its thousands grouped as on every
// printed figure: "#,###0.00" for 2, "#,###0" for 0.
QString fixedDecimalsFormat(int decimals);

// Whether a printed text is set whole on one line or not at all, as a figure: a figure itself (a text
// without letters: a number, a date, a code) or the words a figure no cell holds prints as
// ("数值超出范围：最大 999,999,999,999.99"), which say nothing when cut short.
bool printsAsFigure(const QString &text);

bool isNumberPattern(const QString &format);
bool isDatePattern(const QString &format);

} // namespace Dovrak::Print
