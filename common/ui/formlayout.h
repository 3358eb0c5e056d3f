#pragma once

#include "common/ui/layoutrules.h"
#include "common/ui/twips.h"

#include <QList>
#include <QSize>

class QWidget;

namespace Dovrak {

// The form layout helper on real windows. A window calls GetSourcePos once after it has created its
// controls and SetNewPos from its resize event. A control's tag is its dynamic property "tag"; a
// label with the property "picture" set counts as a picture link, a line edit with "powerEdit" as an
// edit box of fixed height. The controls are the window's named descendants (Qt's own inner widgets,
// named "qt_…" or not at all, are not controls).
using ControlPositions = QList<Layout::ControlPosition>;

void GetSourcePos(QWidget *form, ControlPositions &positions, bool flag = true,
                  Layout::Variant variant = Layout::Variant::Component);
void SetNewPos(QWidget *form, const ControlPositions &positions, Layout::Variant variant = Layout::Variant::Component);
// SetNewPos for a form that is larger than the part of it a window shows (a strip that scrolls): the
// controls are placed as on a form of the size `shown` (pixels), whatever the form's own size.
void SetNewPos(QWidget *form, const ControlPositions &positions, QSize shown,
               Layout::Variant variant = Layout::Variant::Component);

// The same two calls for the program's windows.
void GetSourcePosProgram(QWidget *form, ControlPositions &positions);
void SetNewPosProgram(QWidget *form, const ControlPositions &positions);

} // namespace Dovrak
