/*
 * Helpers the bill windows share: a scoped connection that closes only what it opened itself, the
 * choice of message box for a query error, and the mapping of alignment codes to Qt alignments.
 */
#include "bills/windows/billwindowsupport.h"

#include "common/platform/messages.h"

namespace Dovrak::Bills {

ComponentConnection::ComponentConnection(BillComponent &component) : m_component(component)
{
    if (m_component.isOpen()) {
        m_ok = true;
        return;
    }
    m_ok = showIfFailed(m_component.openDB());
    // A failed opening leaves both flags false, so the destructor closes nothing.
    m_opened = m_ok;
}

ComponentConnection::~ComponentConnection()
{
    if (m_opened)
        m_component.closeDB();
}

void showQueryFailure(const BillQueryForm &form, const QString &text)
{
    if (form.plainQueryErrors)
        messageService().show(Message{QString(), text, MessageIcon::None, MessageButtons::Ok, {}});
    else
        error(text);
}

Qt::Alignment gridAlignment(int code)
{
    switch (code) {
    case 3:
    case 4:
    case 5:
        return Qt::AlignHCenter | Qt::AlignVCenter;
    case 6:
    case 7:
    case 8:
        return Qt::AlignRight | Qt::AlignVCenter;
    default:
        return Qt::AlignLeft | Qt::AlignVCenter;
    }
}

} // namespace Dovrak::Bills
