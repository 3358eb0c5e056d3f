// A set that another program keeps to itself is busy, not missing, in the current-stock windows.

#include "timestock/windows/frmtimestock2.h"
#include "timestock/windows/tests/windowfixture.h"

#include "common/db/connection.h"
#include "common/platform/callertokens.h"
#include "common/platform/componentregistry.h"
#include "common/platform/interfaces/itimestock.h"
#include "testsupport/modal.h"
#include "testsupport/writelockholder.h"

#include <gtest/gtest.h>

#include <functional>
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

// 即时库存, 即时库存查询 and the pick of a bill's 即时库存 (timeStock2) on a set that another program
// keeps to itself: each says once that the set is busy and does not open empty. Once the other program
// is done, each opens.
TEST_F(TimeStockBusySet, TheBrowserAndTheFindDialogOfABusySetSayItOnceAndDoNotOpenEmpty)
{
    closeDatabase();
    Component<ITimeStock> stock = createObject<ITimeStock>(QStringLiteral("DovrakTimeStock.clsTimeStock"));
    ASSERT_TRUE(stock);
    const struct
    {
        const char *name;
        std::function<void()> open;
    } openings[] = {
        {"即时库存", [&] { stock->timeStock3(CallerToken::TimeStock_timeStock3); }},
        {"即时库存查询", [&] { stock->timeStock(); }},
        {"即时库存 (下推)", [&] { stock->timeStock2(QString(), 0); }},
    };
    for (const auto &opening : openings) {
        SCOPED_TRACE(opening.name);
        Dovrak::Testing::expectBusyNotOpened(m_path, [&] {
            const Dovrak::Testing::ModalCloser closer;
            opening.open();
            return closer.closed() > 0;
        });
        unloadFindDialog();
    }
}

} // namespace
