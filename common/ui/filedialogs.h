#pragma once

#include <QString>

#include <functional>

class QWidget;

namespace Dovrak::FileDialogs {

// The one question before a file the user chose is replaced.
inline const QString MsgReplaceFile = QStringLiteral("文件已存在,确认替换它！");

// One common open or save dialog: its title, starting folder, proposed file name (a whole path
// starts in its own folder) and filter ("(说明)*.kx (*.kx)").
struct Request
{
    enum Kind { Open, Save };
    // What a save does about a file already there: ask the user (mayReplace) before the chosen name is
    // returned, or leave it to the caller, which takes the name into a box the user may still type
    // over and asks when it writes, or never replaces a file.
    enum ExistingFile { AskToReplace, CallerDecides };
    // Every member has an initialiser, so that a request names only what it sets.
    Kind kind = Open;
    QString title{};
    QString folder{};
    QString fileName{};
    QString filter{};
    // The suffix, without its dot, a saved name typed without one gets ("xlsx"); none when empty.
    QString suffix{};
    ExistingFile existingFile = AskToReplace;
};

// The chosen path, or an empty text when the user cancelled. A save's name is taken without blanks
// around it and with the request's suffix where it has none, and where a file is already there it is
// returned only when the user answers 是 to MsgReplaceFile (the dialog's own question is off, so that
// it is asked once, in the program's words, for the name that is written); 否 is a cancel. The
// question is asked after a test's chooser too.
//
//   const QString path = FileDialogs::choose(this, {.kind = FileDialogs::Request::Save,
//                                                   .filter = u"Excel文件(*.xlsx)"_s, .suffix = u"xlsx"_s});
//   if (path.isEmpty())
//       return; // cancelled, or the file there is kept
QString choose(QWidget *parent, const Request &request);

// True when no file is at `path` or the user answers 是 to MsgReplaceFile: the question of every save
// that replaces a file, for callers that ask when they write (Request::CallerDecides).
bool mayReplace(const QString &path);

// Tests answer the dialogs themselves: the chooser gets every request instead of a dialog.
// An empty function restores the real dialogs.
using Chooser = std::function<QString(const Request &)>;
void setChooser(Chooser chooser);

} // namespace Dovrak::FileDialogs
