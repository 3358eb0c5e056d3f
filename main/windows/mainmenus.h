#pragma once

#include <QKeySequence>
#include <QList>
#include <QString>

namespace Dovrak {

// One entry of a menu of the main window; an entry without a name is a separator.
struct MenuEntry
{
    QString name;
    QString caption;
    QKeySequence shortcut;
    bool hidden = false;
};

struct TopMenu
{
    QString name;
    QString caption;
    bool hidden = false;
    QList<MenuEntry> entries;
};

// The menu bar of frmMain, in order. The entry named UserClassSlot marks where the entries of the
// user-defined basic-data classes go.
const QList<TopMenu> &mainMenuTable();

inline const QString UserClassSlot = QStringLiteral("MenuItem1");
inline const QString CustomisationMenu = QStringLiteral("MenuHigher");

} // namespace Dovrak
