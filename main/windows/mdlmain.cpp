#include "main/windows/mdlmain.h"

#include "main/core/login.h"
#include "main/windows/frmlogin.h"
#include "main/windows/frmmain.h"
#include "main/windows/frmnotice.h"
#include "main/windows/mdimain.h"

#include "common/platform/messages.h"
#include "common/platform/singleinstance.h"
#include "common/session/sessionsettings.h"

#include <QCoreApplication>

namespace Dovrak::Program {

int &gRunMode()
{
    static int mode = 0;
    return mode;
}

Session sessionDefaults()
{
    return Session();
}

static std::function<void()> &programEnd()
{
    static std::function<void()> end = [] { QCoreApplication::exit(0); };
    return end;
}

void setProgramEnd(std::function<void()> end)
{
    programEnd() = std::move(end);
}

void endProgram()
{
    mdiMain::closeFrame();
    programEnd()();
}

// The warning list comes up after the main window when it has rows and the switch allows it.
static void showNotice(const mdiMain *frame)
{
    // The switch is read at every login, so that an empty value gets its default written back.
    const bool wanted = frmNotice::showAtStart();
    const frmMain *main = frame ? frame->mainWindow() : nullptr;
    if (wanted && main && main->noticeCount() > 0 && main->notice())
        main->notice()->exec();
}

// The login and what follows it; false when the login did not succeed.
static bool startUp(const ReLogin &options)
{
    setMsgTitle(MsgTitle);
    SessionSettings::publishMsgTitle(MsgTitle);
    // Not a child of the frame: a successful login closes that frame.
    frmLogin login(sessionDefaults());
    if (options.hideNewStock)
        login.hideNewStock();
    if (!options.accountSetPath.isEmpty())
        login.setAccountSetPath(options.accountSetPath);
    login.exec();
    if (!login.loginOK())
        return false;
    Login::startSession(login.session());
    showNotice(mdiMain::showNewFrame());
    gRunMode() = 1;
    return true;
}

bool Main(SingleInstance &instance)
{
    if (!instance.tryAcquire()) {
        setMsgTitle(MsgTitle);
        warning(MsgAlreadyRunning);
        return false;
    }
    return startUp({});
}

void reLogin(const ReLogin &options)
{
    gRunMode() = 2;
    startUp(options);
}

} // namespace Dovrak::Program
