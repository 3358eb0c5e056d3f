#pragma once

#include <QString>

namespace Dovrak::Summaries {

// The session's settings a summary's rows are made with.
struct SummarySettings
{
    int quantityDecimals = 0; // intZeroNumber
    int priceDecimals = 2;    // intPriceNumber
    QString itemWord = QStringLiteral("货品");
};

} // namespace Dovrak::Summaries
