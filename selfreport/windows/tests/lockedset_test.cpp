// The catalogue and the run window on an account set that another program keeps to itself: each
// says that the set is busy, never that it does not exist, which each still says of a set that is
// not there.

#include "selfreport/windows/clsselfreport.h"
#include "selfreport/windows/frmreportfind.h"
#include "selfreport/windows/frmselfreportmain.h"
#include "selfreport/windows/tests/selfreportwindowtest.h"

#include "common/db/connection.h"
#include "common/platform/callertokens.h"
#include "common/print/report.h"
#include "common/session/session.h"
#include "testsupport/modal.h"
#include "testsupport/writelockholder.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace selfreport_locked_set_test {

using namespace Dovrak;
using namespace Dovrak::SelfReport;
using namespace Qt::StringLiterals;

class SelfReportLockedSet : public SelfReport::Testing::SelfReportWindowTest
{
protected:
    void SetUp() override
    {
        // Each opening waits this long for the other program before it gives up.
        Db::setBusyTimeout(150);
        SelfReportWindowTest::SetUp();
        exec(u"INSERT INTO tblSelfReport (noid, freportname, freporttype, fsql) VALUES (1, '货品', '1', "
             "'select fnumber, fname from icitem')"_s);
        closeDatabase();
    }
    void TearDown() override
    {
        m_window.reset();
        m_opened.reset();
        SelfReportWindowTest::TearDown();
        Db::setBusyTimeout(Db::DefaultBusyTimeoutMilliseconds);
    }

    // The library's context on the set at `path`, as the caller hands it over.
    void contextOn(const QString &path)
    {
        m_window.reset();
        m_opened = std::make_unique<SelfReportContext>(path, SelfReport::Testing::TestTitle, Dovrak::Testing::programFolder());
    }

    std::unique_ptr<SelfReportContext> m_opened;
    std::unique_ptr<frmReportFind> m_window;
};

TEST_F(SelfReportLockedSet, TheCatalogueTheRunWindowAndItsOkSayTheSetIsBusyNotMissing)
{
    struct Opening
    {
        const char *name;
        std::function<void(const QString &path)> prepare;
        std::function<void()> open;
    };
    const auto onContext = [this](const QString &path) { contextOn(path); };
    const Opening openings[] = {
        {"自定义报表, the catalogue", onContext, [this] { const frmSelfReportMain catalogue(*m_opened); }},
        {"the run window of a report", onContext, [this] { const frmReportFind window(*m_opened, 1); }},
        {"确定 in the run window",
         [this](const QString &path) {
             contextOn(path);
             m_window = std::make_unique<frmReportFind>(*m_opened, 1);
             m_window->showPreview = [](Print::Report &, QWidget *) {};
         },
         [this] { m_window->cmdXPOK_Click(); }},
    };
    for (const Opening &opening : openings) {
        SCOPED_TRACE(opening.name);
        Dovrak::Testing::expectBusyNotMissing(m_path, {opening.prepare, opening.open, MsgCannotOpenAccountSet});
    }
}

// A window that could not read the set said why and does not open empty: the catalogue as the
// component opens it, and the run window as the catalogue's 打开 opens it. Once the other program is
// done, each opens.
TEST_F(SelfReportLockedSet, AWindowThatCouldNotReadTheSetDoesNotOpenEmpty)
{
    session().userType = 1; // the administrator, who has every right
    std::unique_ptr<frmSelfReportMain> catalogue;
    const struct
    {
        const char *name;
        std::function<void()> prepare; // on the free set
        std::function<void()> open;
    } openings[] = {
        {"自定义报表, the catalogue",
         {},
         [this] {
             clsSelfReport component;
             component.selfReport(m_path, SelfReport::Testing::TestTitle, CallerToken::SelfReport_selfReport,
                                  Dovrak::Testing::programFolder());
         }},
        {"打开 in the catalogue",
         [this, &catalogue] {
             catalogue.reset();
             contextOn(m_path);
             catalogue = std::make_unique<frmSelfReportMain>(*m_opened);
             catalogue->list()->setCurrentRow(0);
             ASSERT_EQ(catalogue->selectedReportId(), 1);
         },
         [&catalogue] { catalogue->cmdXPOK_Click(); }},
    };
    for (const auto &opening : openings) {
        SCOPED_TRACE(opening.name);
        Dovrak::Testing::expectBusyNotOpened(
            m_path,
            [&] {
                const Dovrak::Testing::ModalCloser closer;
                opening.open();
                return closer.closed() > 0;
            },
            opening.prepare);
    }
}

} // namespace selfreport_locked_set_test
