#include "bills/core/itemprice.h"

#include "bills/core/codelookup.h"
#include "common/db/numbers.h"

#include <QRegularExpression>

namespace Dovrak::Bills {

double leadingNumber(const QString &text)
{
    // A sign, digits with at most one decimal point, and an exponent only when digits follow it.
    static const QRegularExpression number(QStringLiteral("^[+-]?(\\d+\\.?\\d*|\\.\\d+)([eE][+-]?\\d+)?"));
    const QRegularExpressionMatch match = number.match(text.trimmed());
    if (!match.hasMatch())
        return 0;
    bool ok = false;
    const double value = match.captured(0).toDouble(&ok);
    return ok ? value : 0;
}

bool priceCellIsEmpty(const QString &text)
{
    return text.trimmed().isEmpty() || isZero(leadingNumber(text));
}

std::optional<double> ItemPricing::enteredItem(const CodeRecord &item, const QString &priceText) const
{
    if (!priceCellIsEmpty(priceText))
        return std::nullopt;
    switch (source) {
    case ItemPriceSource::BookCost:
        return item.bookCost;
    case ItemPriceSource::PurchasePrice:
        if (purchasePriceOption)
            return item.inPrice;
        return std::nullopt;
    }
    return std::nullopt;
}

std::optional<double> ItemPricing::importedItem(double inPrice) const
{
    if (source == ItemPriceSource::PurchasePrice && purchasePriceOption)
        return inPrice;
    return std::nullopt;
}

} // namespace Dovrak::Bills
