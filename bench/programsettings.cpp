/*
 * Reads the set's system settings into a temporary Session and returns its two decimal counts and
 * item word as detail settings, or nothing when the reading fails.
 */
#include "bench/programsettings.h"

#include "common/session/session.h"
#include "main/core/systeminfo.h"

#include <cstdio>

namespace Dovrak::Bench {

std::optional<Report::DetailSettings> programDetailSettings(const QSqlDatabase &db)
{
    Session session;
    if (const auto read = Login::readSystemInfo(db, session); !read) {
        std::fprintf(stderr, "the set's settings: %s\n", qPrintable(read.error()));
        return std::nullopt;
    }
    return Report::DetailSettings{
        .quantityDecimals = session.intZeroNumber, .priceDecimals = session.intPriceNumber, .itemWord = session.gItemAllName};
}

} // namespace Dovrak::Bench
