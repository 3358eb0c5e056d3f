/*
 * Starts a session: fills in its default values, lets only one copy of the program past the
 * instance check, and then shows the frame.
 */
#include "mdlmain.h"

#include "mdimain.h"

#include "platform/messages.h"
#include "platform/singleinstance.h"
#include "session/session.h"
#include "session/sessionsettings.h"

namespace Dovrak::Program {

int &gRunMode()
{
    static int mode = 0;
    return mode;
}

void setSessionDefaults()
{
    Session &s = session();
    s.intZeroNumber = 2;
    s.gSeekItem = QStringLiteral("fNumber");
    s.gItemAllName = QStringLiteral("货品");
    s.dataVersion = QStringLiteral("0");
    s.fTax1 = 17;
    s.gColor1.clear();
    s.gColor2.clear();
    s.gIsAddDelNumber = 0;
    setMsgTitle(MsgTitle);
}

bool Main(SingleInstance &instance)
{
    setSessionDefaults();
    if (!instance.tryAcquire()) {
        warning(MsgAlreadyRunning);
        return false;
    }
    // Comes after the instance check, so that a second copy ends without publishing anything.
    SessionSettings::publishMsgTitle(MsgTitle);
    mdiMain::showFrame();
    gRunMode() = 1;
    return true;
}

} // namespace Dovrak::Program
