#pragma once

#include "common/print/designer/pagesetupdialog.h"
#include "common/ui/figureedit.h"
#include "testsupport/modal.h"
#include "testsupport/testenvironment.h"

#include <QComboBox>
#include <QStringList>

#include <functional>
#include <utility>

// Typing into the designer's 页面设置 (PageSetupDialog) as a user does, for the tests of the windows
// that open it.
namespace Dovrak::Print::Testing {

// What is typed: a paper from its list (none: the one shown), then figures into the fields of those
// names (txtPaperWidth, txtMargin0 …); a field the paper locks is left as it is.
struct TypedPageSetUp
{
    QString paper;
    QList<std::pair<QString, double>> figures;
};

// Runs `open`, which shows the dialog, types `typed` into it and presses OK: the messages it shows, none
// where the set-up is taken. A dialog that stays open on a refusal is closed.
inline QStringList pageSetUpRefusals(const std::function<void()> &open, const TypedPageSetUp &typed)
{
    Dovrak::Testing::messages().clear();
    QStringList refusals;
    Dovrak::Testing::whenOpen<PageSetupDialog>([&](PageSetupDialog *dialog) {
        if (!typed.paper.isEmpty())
            dialog->findChild<QComboBox *>(QStringLiteral("cboPaper"))->setCurrentText(typed.paper);
        for (const auto &[name, value] : typed.figures) {
            auto *figure = dialog->findChild<FigureEdit *>(name);
            if (!figure->isEnabled())
                continue;
            figure->setText(QString::number(value));
            figure->setModified(true);
        }
        dialog->accept();
        refusals = Dovrak::Testing::messages().texts();
        if (dialog->isVisible())
            dialog->reject();
    });
    open();
    return refusals;
}

} // namespace Dovrak::Print::Testing
