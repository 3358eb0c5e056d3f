/*
 * Keeps a number as typed text and turns it into a figure only in take(), which editingFinished
 * runs and callers may run too. The modified flag decides whether there is a text to judge.
 */
#include "common/ui/figureedit.h"

#include "common/db/numbers.h"
#include "common/platform/messages.h"
#include "common/ui/sheetnumbers.h"

#include <QTimer>

namespace Dovrak {

FigureEdit::FigureEdit(double value, const CellType &type, QWidget *parent)
    : QLineEdit(plainNumberText(value), parent), m_type(type), m_value(value)
{
    connect(this, &QLineEdit::editingFinished, this, [this] { take(); });
}

void FigureEdit::setValue(double value)
{
    m_value = value;
    setText(plainNumberText(value));
    setModified(false);
}

bool FigureEdit::take()
{
    if (!isModified() || m_refusing)
        return !m_refusing;
    const Result<QVariant> typed = typedNumber(text(), m_type);
    // A cleared edit holds no figure, which every figure of such an edit needs.
    const QString refusal = !typed ? typed.error() : typed->isNull() ? MsgEnterNumber : QString();
    if (!refusal.isEmpty()) {
        if (!m_refusedNow) {
            m_refusing = true;
            warning(refusal);
            m_refusing = false;
            m_refusedNow = true;
            // The zero timer fires once control is back in the event loop, so a later attempt
            // shows the message again.
            QTimer::singleShot(0, this, [this] { m_refusedNow = false; });
        }
        setFocus();
        selectAll();
        return false;
    }
    // Cleared before the signal, so a slot that calls take() again gets true at once.
    setModified(false);
    m_value = typed->toDouble();
    Q_EMIT figureTaken(m_value);
    return true;
}

} // namespace Dovrak
