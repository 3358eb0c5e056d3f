#pragma once

#include "common/db/busywait.h"
#include "common/ui/busywaitsigns.h"

// Counts the waits for another program's lock that begin on the window's thread while it lives, in
// place of the windows' signs (common/ui/busywaitsigns.h), which it puts back when it goes. A wait is
// counted once it has lasted Db::BusyWaitShownAfterMilliseconds: with a busy timeout longer than that
// (Db::setBusyTimeout), every read that waits the timeout out counts once, whatever the machine's
// speed. Header-only: the tests that use it link the windows' library.
//
//     const BusyWaitCount counted;
//     main.action(u"MenuDBFind"_s)->trigger();
//     EXPECT_EQ(counted.waits(), 1);
namespace Dovrak::Testing {

class BusyWaitCount
{
public:
    BusyWaitCount()
    {
        Db::setBusyWaitSign([this](Db::BusyWait moment) {
            if (moment == Db::BusyWait::Begins)
                ++m_waits;
        });
    }
    ~BusyWaitCount() { installBusyWaitSigns(); }
    BusyWaitCount(const BusyWaitCount &) = delete;
    BusyWaitCount &operator=(const BusyWaitCount &) = delete;

    int waits() const { return m_waits; }

private:
    int m_waits = 0;
};

} // namespace Dovrak::Testing
