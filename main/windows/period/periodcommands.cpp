#include "main/windows/period/periodcommands.h"

#include "main/core/accountsets/filecopy.h"
#include "main/core/programdb.h"
#include "main/windows/frmmain.h"

#include "common/billview/frmmainbill1.h"
#include "common/db/setlock.h"
#include "common/platform/apppath.h"
#include "common/platform/clock.h"
#include "common/platform/messages.h"
#include "common/session/rightscheck.h"
#include "common/session/session.h"
#include "common/session/sessionsettings.h"
#include "common/stock/stockrebuild.h"
#include "common/ui/filedialogs.h"
#include "common/ui/waitcursor.h"
#include "main/core/accountsets/backuprestore.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QPointer>

namespace Dovrak::PeriodCommands {

namespace {

// Under the hourglass of a long task, before the work begins: the windows painted once with it, the
// user's clicks and keys left waiting until the task has ended.
void paintBeforeLongTask()
{
    QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

// Keeps the windows painted while a long unit of work runs on this thread (the hourglass and the
// status text stay as they are, covered windows are drawn again): called often by the work, it lets
// the paint and other events that are not the user's through now and then. The user's clicks and keys
// wait until the work has ended, so nothing is asked and nothing else starts meanwhile.
class PeriodPaintKeeper
{
public:
    PeriodPaintKeeper() { m_since.start(); }
    void operator()()
    {
        if (m_since.elapsed() < IntervalMs)
            return;
        QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        m_since.restart();
    }

private:
    static constexpr int IntervalMs = 25;
    QElapsedTimer m_since;
};

QPointer<frmUnCheckBill> &listWindow()
{
    static QPointer<frmUnCheckBill> window;
    return window;
}

// The read-only bill viewer on the program's connection, modally.
void viewBillReadOnly(QWidget *parent, qint64 billId)
{
    const Status shown = withProgramDB([&](const QSqlDatabase &db) {
        BillView::viewBill({.db = db, .billId = billId, .variant = BillView::ViewerVariant::Program}, parent);
        return Status();
    });
    showIfFailed(shown);
}

frmUnCheckBill::BillViewer &billViewer()
{
    static frmUnCheckBill::BillViewer viewer = viewBillReadOnly;
    return viewer;
}

// The session follows the account set's period only once the procedure has committed it.
void moveSessionTo(QWidget *caller, const Period::YearPeriod &period)
{
    session().gCurrentYear = period.year;
    session().gCurrentPeriod = period.period;
    if (auto *main = qobject_cast<frmMain *>(caller))
        main->setStatusPanel(3, QStringLiteral("%1年第%2期").arg(period.year).arg(period.period));
    SessionSettings::publishCurrentPeriod(session());
}

struct PeriodCommand
{
    QString notInitialised;
    QString right;
    QString question;
    Result<Period::YearPeriod> (*procedure)(const QSqlDatabase &);
    QString done;
};

void runPeriodCommand(QWidget *caller, const PeriodCommand &command)
{
    if (session().gIsInit == 0) {
        warning(command.notInitialised);
        return;
    }
    if (!isHaveRight(command.right) || !ask(command.question))
        return;
    Result<Period::YearPeriod> outcome = Period::YearPeriod{};
    {
        const WaitCursor wait;
        paintBeforeLongTask();
        outcome = withProgramDB(command.procedure);
    }
    if (!outcome) {
        // A database error shows its own text, as a refusal does, with the warning icon.
        showMessage(outcome.error(), MessageIcon::Warning, MessageButtons::Ok, outcome.details());
        return;
    }
    information(command.done);
    moveSessionTo(caller, *outcome);
}

// The proposed name of the carry-forward's copy: the current year followed by "backup.kxb".
QString proposedCopyName()
{
    const Result<Period::YearPeriod> current = withProgramDB(Period::currentPeriod);
    const int year = current ? current->year : session().gCurrentYear;
    return QString::number(year) + QStringLiteral("backup.kxb");
}

} // namespace

void adjustTimeStock(QWidget *)
{
    if (!ask(MsgAskAdjust))
        return;
    Status rebuilt;
    {
        const WaitCursor wait;
        paintBeforeLongTask();
        rebuilt = withProgramDB(Stock::updateStock);
    }
    if (!rebuilt) {
        showMessage(rebuilt.error(), MessageIcon::Error, MessageButtons::Ok, rebuilt.details());
        return;
    }
    information(MsgAdjusted);
}

void closeStock(QWidget *caller)
{
    runPeriodCommand(caller, {MsgNotInitialisedClose, RightClose, MsgAskClose, Period::closeStock, MsgClosed});
}

void unCloseStock(QWidget *caller)
{
    runPeriodCommand(caller, {MsgNotInitialisedUnClose, RightUnClose, MsgAskUnClose, Period::unCloseStock, MsgUnClosed});
}

void exportData(QWidget *caller)
{
    if (!ask(MsgAskCarryForward))
        return;
    const QString openSet = session().accountSetFile;
    FileDialogs::Request request;
    request.kind = FileDialogs::Request::Save;
    request.title = QStringLiteral("账套结转");
    request.folder = gAppPath();
    request.fileName = proposedCopyName();
    request.filter = QStringLiteral("(账套结转)*.kxb (*.kxb)");
    // The open set is refused before any question about the file there.
    request.existingFile = FileDialogs::Request::CallerDecides;
    const QString target = FileDialogs::choose(caller, request);
    if (target.isEmpty())
        return;
    // The copy never takes the place of the open account set, which the deletes then work on.
    if (AccountSets::isSameFile(target, openSet)) {
        warning(MsgOpenSetChosen);
        return;
    }
    if (!FileDialogs::mayReplace(target))
        return;
    // No other program may work on the set while its old bills are copied and deleted.
    Db::SetLock lock(openSet, Db::SetLock::Exclusive);
    if (lock.state() == Db::SetLock::InUse) {
        warning(AccountSets::MsgInUseBackup);
        return;
    }
    if (!lock.isHeld()) {
        showMessage(lock.error(), MessageIcon::Warning);
        return;
    }

    auto *main = qobject_cast<frmMain *>(caller);
    const QString panelText = main ? main->statusPanel(1) : QString();
    if (main)
        main->setStatusPanel(1, MsgCarryingForward);
    Status carried;
    Status connected;
    AccountSets::FileStatus copied;
    {
        const WaitCursor wait;
        paintBeforeLongTask();
        closeDB();
        copied = AccountSets::copyAccountSet(openSet, target);
        if (copied.ok()) {
            connected = withProgramDB([](const QSqlDatabase &) { return Status(); });
            if (connected)
                carried = withProgramDB([](const QSqlDatabase &db) {
                    PeriodPaintKeeper keeper;
                    return Period::carryForwardKeepingAlive(db, [&keeper] { keeper(); });
                });
        }
    }
    if (main)
        main->setStatusPanel(1, panelText);

    if (!copied.ok()) {
        if (copied.kind == AccountSets::FileStatus::InUse)
            showMessage(AccountSets::MsgInUseBackup, MessageIcon::Warning, MessageButtons::Ok, copied.error);
        else if (copied.kind == AccountSets::FileStatus::OpenFile)
            warning(MsgOpenSetChosen);
        else
            showMessage(copied.message, MessageIcon::Warning, MessageButtons::Ok, copied.error);
        return;
    }
    if (!connected) {
        showFailure(connected.problem());
        warning(MsgConnectFailed);
        return;
    }
    if (!carried) {
        showFailure(carried.problem());
        return;
    }
    information(MsgCarriedForward);
}

void unCheckBill(QWidget *caller)
{
    if (!isHaveRight(RightUnCheckBill))
        return;
    const Result<QList<Period::UnCheckedBill>> bills = withProgramDB(
        [](const QSqlDatabase &db) { return Period::unCheckedBills(db, Clock::today()); });
    if (!bills) {
        showMessage(bills.error(), MessageIcon::Warning, MessageButtons::Ok, bills.details());
        return;
    }
    QPointer<frmUnCheckBill> &window = listWindow();
    if (!window) {
        window = new frmUnCheckBill(
            [](QWidget *parent, qint64 billId) {
                if (billViewer())
                    billViewer()(parent, billId);
            },
            caller);
        window->setWindowFlag(Qt::Window);
    }
    // A second run lists the bills again in the open window.
    window->setBills(*bills);
    window->showMaximized();
    window->raise();
    window->activateWindow();
}

frmUnCheckBill *openUnCheckBillWindow()
{
    return listWindow().data();
}

void setBillViewer(frmUnCheckBill::BillViewer viewer)
{
    billViewer() = viewer ? std::move(viewer) : viewBillReadOnly;
}

} // namespace Dovrak::PeriodCommands
