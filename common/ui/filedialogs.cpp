/*
 * Gets a file path to open or save, from an installed chooser if one is set, else from a
 * QFileDialog. choose() hands a path to open back as it came; a path to save first passes through
 * savedName and, where the request asks for it, mayReplace. An empty string means that nothing was
 * chosen or that replacing was declined.
 */
#include "common/ui/filedialogs.h"

#include "common/platform/messages.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>

namespace Dovrak::FileDialogs {

// The static is built on first use, so setChooser may run at any point of the start-up.
static Chooser &installedChooser()
{
    static Chooser chooser;
    return chooser;
}

void setChooser(Chooser chooser)
{
    installedChooser() = std::move(chooser);
}

static QString fromDialog(QWidget *parent, const Request &request)
{
    QFileDialog dialog(parent, request.title, request.folder, request.filter);
    dialog.setObjectName(QStringLiteral("cd1"));
    const bool save = request.kind == Request::Save;
    dialog.setAcceptMode(save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    dialog.setFileMode(save ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
    // The question comes after the dialog, for the name with its suffix, from mayReplace.
    dialog.setOption(QFileDialog::DontConfirmOverwrite);
    if (!request.fileName.isEmpty())
        dialog.selectFile(QDir(request.folder).filePath(request.fileName));
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return QString();
    return dialog.selectedFiles().constFirst();
}

static QString savedName(QString path, const Request &request)
{
    path = path.trimmed();
    // Only a name without a suffix gets one: with "txt" requested, "a" becomes "a.txt", while
    // "a.b" stays as it is.
    if (!path.isEmpty() && !request.suffix.isEmpty() && QFileInfo(path).suffix().isEmpty())
        path += u'.' + request.suffix;
    return path;
}

bool mayReplace(const QString &path)
{
    const QFileInfo existing(path);
    // A folder is not replaced: writing to it fails and says so.
    if (!existing.exists() || existing.isDir())
        return true;
    return ask(MsgReplaceFile);
}

QString choose(QWidget *parent, const Request &request)
{
    const QString chosen = installedChooser() ? installedChooser()(request) : fromDialog(parent, request);
    if (request.kind != Request::Save)
        return chosen;
    const QString path = savedName(chosen, request);
    if (path.isEmpty() || (request.existingFile == Request::AskToReplace && !mayReplace(path)))
        return QString();
    return path;
}

} // namespace Dovrak::FileDialogs
