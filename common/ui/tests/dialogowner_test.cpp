#include "common/ui/dialogowner.h"

#include <QApplication>
#include <QDialog>
#include <QPointer>
#include <QTimer>
#include <QWidget>

#include <gtest/gtest.h>

namespace {

using namespace Dovrak;

// A query window that closes hides itself and is deleted later; a dialog opened over it meanwhile
// must not be owned by it, or it dies with it while the user works in it.
TEST(DialogOwner, AWindowThatWasClosedOwnsNoNewDialog)
{
    QWidget main;
    main.show();
    QApplication::setActiveWindow(&main);
    EXPECT_EQ(dialogOwner(), &main);

    // The query window runs modally and is closed; the platform may leave it the active window.
    auto *query = new QDialog(&main);
    QTimer::singleShot(0, query, [query] { query->reject(); });
    query->exec();
    query->deleteLater();
    EXPECT_NE(dialogOwner(), query);

    QPointer<QDialog> dialog = new QDialog(dialogOwner());
    QTimer::singleShot(0, dialog, [&dialog] {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        ASSERT_FALSE(dialog.isNull());
        dialog->reject();
    });
    dialog->exec();
    ASSERT_FALSE(dialog.isNull());
    delete dialog;
}

} // namespace
