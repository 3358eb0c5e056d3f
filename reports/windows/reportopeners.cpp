/*
 * Keeps a table of installed openers that take precedence over the built-in ones; an entry with
 * neither gets the not-installed message.
 */
#include "reports/windows/reportopeners.h"

#include "common/platform/componentregistry.h"

#include <QHash>

namespace Dovrak::Reports {

namespace {

QHash<int, Opener> &openers()
{
    static QHash<int, Opener> table;
    return table;
}

} // namespace

void installOpener(ReportEntry entry, Opener opener)
{
    // Empty openers are not stored, so an entry found in the table can be called.
    if (opener)
        openers().insert(int(entry), std::move(opener));
    else
        openers().remove(int(entry));
}

void runOpener(ReportEntry entry)
{
    // A copy: the opener may install another while it runs.
    const Opener opener = openers().contains(int(entry)) ? openers().value(int(entry)) : builtInOpener(entry);
    if (opener)
        opener();
    else
        showNotInstalled();
}

} // namespace Dovrak::Reports
