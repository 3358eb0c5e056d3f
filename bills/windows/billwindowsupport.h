#pragma once

#include "bills/core/billcomponent.h"
#include "bills/core/billquery.h"

#include <QString>
#include <Qt>

namespace Dovrak::Bills {

// The component's connection for one operation of a window: opened when it is not open yet and
// closed again afterwards only then, so that an operation inside another (a list refilled while a
// window of the component holds the connection) leaves it as it found it. A connection that cannot
// be opened is reported with the system's message.
class ComponentConnection
{
public:
    explicit ComponentConnection(BillComponent &component);
    ~ComponentConnection();
    ComponentConnection(const ComponentConnection &) = delete;
    ComponentConnection &operator=(const ComponentConnection &) = delete;

    bool ok() const { return m_ok; }

private:
    BillComponent &m_component;
    bool m_opened = false;
    bool m_ok = false;
};

// A failure of the query window's OK or of the list query: in a plain box (no title, no icon) or
// with the error icon and the system's title, as the kind's query form says.
void showQueryFailure(const BillQueryForm &form, const QString &text);

// The cell alignment of a flex-grid alignment code (0 to 8 left, centre, right by top, centre,
// bottom; 9 general), vertically centred.
Qt::Alignment gridAlignment(int code);

} // namespace Dovrak::Bills
