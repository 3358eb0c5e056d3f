/*
 * Keeps a table from names to callbacks and runs them on request. Installing a name again replaces
 * its callback. show() works on a copy, so a running callback may change the table.
 */
#include "main/windows/programwindows.h"

#include "common/platform/componentregistry.h"

#include <QHash>

namespace Dovrak::ProgramWindows {

static QHash<QString, Opener> &openers()
{
    static QHash<QString, Opener> installed;
    return installed;
}

void install(const QString &name, Opener opener)
{
    openers().insert(name, std::move(opener));
}

bool isInstalled(const QString &name)
{
    return openers().contains(name);
}

void show(const QString &name, QWidget *caller)
{
    const Opener opener = openers().value(name);
    if (!opener) {
        showNotInstalled();
        return;
    }
    opener(caller);
}

void clear()
{
    openers().clear();
}

} // namespace Dovrak::ProgramWindows
