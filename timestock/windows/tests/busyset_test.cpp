// A set that another program keeps to itself is busy, not missing, in the current-stock windows.

#include "timestock/windows/frmtimestock2.h"
#include "timestock/windows/tests/windowfixture.h"

#include "common/db/connection.h"
#include "testsupport/writelockholder.h"

#include <gtest/gtest.h>

#include <memory>

using namespace Dovrak;
using namespace Dovrak::TimeStock;
using namespace Dovrak::TimeStock::Testing;

namespace {

class TimeStockBusySet : public WindowTest
{
protected:
    void SetUp() override
    {
        // The waits for the other program's lock end soon: no test waits out the program's own bound.
        Db::setBusyTimeout(100);
        WindowTest::SetUp();
    }

    void TearDown() override
    {
        browser.reset();
        WindowTest::TearDown();
        Db::setBusyTimeout(Db::DefaultBusyTimeoutMilliseconds);
    }

    std::unique_ptr<frmTimeStock2> browser;
};

TEST_F(TimeStockBusySet, TheStockBrowserOfASetAnotherProgramKeepsToItselfSaysItIsBusyNotMissing)
{
    closeDatabase();
    Dovrak::Testing::expectBusyNotMissing(m_path,
                                          {[&](const QString &path) {
                                               session().connectionString = path;
                                               resetModuleState();
                                               loadSettings();
                                           },
                                           [&] {
                                               browser = std::make_unique<frmTimeStock2>(TimeStockCall{});
                                               browser->load();
                                           },
                                           Db::MsgCannotOpen});
}

} // namespace
