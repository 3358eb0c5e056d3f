/*
 * Tests two candidates in order, the active window before the active modal one, skipping null or
 * hidden ones.
 */
#include "common/ui/dialogowner.h"

#include <QApplication>
#include <QWidget>

namespace Dovrak {

QWidget *dialogOwner()
{
    for (QWidget *window : {QApplication::activeWindow(), QApplication::activeModalWidget()}) {
        if (window && window->isVisible())
            return window;
    }
    return nullptr;
}

} // namespace Dovrak
