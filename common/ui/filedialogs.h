#pragma once

#include <QString>

#include <functional>

class QWidget;

namespace Dovrak::FileDialogs {

// One common open or save dialog: its title, starting folder, proposed file name and filter
// ("(说明)*.kx (*.kx)"). A save dialog asks nothing about existing files: the callers do that with
// their own messages.
struct Request
{
    enum Kind { Open, Save };
    Kind kind = Open;
    QString title;
    QString folder;
    QString fileName;
    QString filter;
};

// The chosen path, or an empty text when the user cancelled.
QString choose(QWidget *parent, const Request &request);

// Tests answer the dialogs themselves: the chooser gets every request instead of a dialog.
// An empty function restores the real dialogs.
using Chooser = std::function<QString(const Request &)>;
void setChooser(Chooser chooser);

} // namespace Dovrak::FileDialogs
