#include "common/ui/filedialogs.h"

#include <QDir>
#include <QFileDialog>

namespace Dovrak::FileDialogs {

static Chooser &installedChooser()
{
    static Chooser chooser;
    return chooser;
}

void setChooser(Chooser chooser)
{
    installedChooser() = std::move(chooser);
}

QString choose(QWidget *parent, const Request &request)
{
    if (installedChooser())
        return installedChooser()(request);
    QFileDialog dialog(parent, request.title, request.folder, request.filter);
    const bool save = request.kind == Request::Save;
    dialog.setAcceptMode(save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    dialog.setFileMode(save ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
    dialog.setOption(QFileDialog::DontConfirmOverwrite);
    if (!request.fileName.isEmpty())
        dialog.selectFile(QDir(request.folder).filePath(request.fileName));
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return QString();
    return dialog.selectedFiles().constFirst();
}

} // namespace Dovrak::FileDialogs
