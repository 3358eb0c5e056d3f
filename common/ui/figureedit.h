#pragma once

#include "common/ui/sheetmodel.h"

#include <QLineEdit>

namespace Dovrak {

// A line edit for one figure between bounds, as a number cell of a sheet takes it (sheetnumbers.h):
// the text typed is kept as typed until it is left, then taken whole or refused with a message that
// names the bound, the edit keeping the text and the focus. A figure is never shortened, rounded or
// clamped into another one. A figure it is given shows as it stands.
//
//   auto *edit = new FigureEdit(page.marginLeft, CellType::number(1, 0, 2000));
//   connect(edit, &FigureEdit::figureTaken, …);   // on leaving (Enter, Tab, a click elsewhere)
//   if (!edit->take()) return;                    // before a dialog's OK uses value()
class FigureEdit : public QLineEdit
{
    Q_OBJECT
public:
    FigureEdit(double value, const CellType &type, QWidget *parent = nullptr);

    // The last figure given or taken.
    double value() const { return m_value; }
    // Shows `value` as the figure given, in place of whatever was typed.
    void setValue(double value);
    // Takes the text when it was edited: true when it stands for a figure within the bounds, which
    // becomes value(); else says why and keeps the text and the focus. An unedited text keeps the
    // figure it was given.
    bool take();

Q_SIGNALS:
    // A typed figure was taken.
    void figureTaken(double value);

private:
    CellType m_type;
    double m_value = 0;
    bool m_refusing = false; // a refusal is being shown: the focus it takes away is not a leaving
    // A refusal was shown for the event being handled: Enter both leaves the edit and presses the
    // dialog's default button, whose take() is then refused without a second message.
    bool m_refusedNow = false;
};

} // namespace Dovrak
