#include "main/windows/accountsetwindows.h"
#include "main/windows/admin/adminwindows.h"
#include "main/windows/chineselocale.h"
#include "main/windows/mdlmain.h"
#include "main/windows/period/periodwindows.h"

#include "common/platform/commandline.h"
#include "common/platform/processstate.h"
#include "common/platform/singleinstance.h"
#include "common/platform/wholefile.h"
#include "common/ui/busywaitsigns.h"
#include "common/ui/messagebox.h"
#include "common/ui/windowfit.h"

#include <QApplication>
#include <QCommandLineParser>

int main(int argc, char **argv)
{
    Dovrak::setUpProgramProcess();
    // Its usage is printed without a screen as well.
    if (Dovrak::CommandLine::asksForHelp(argc, argv) && qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Dovrak"));
    // Qt's own buttons and dialogs (确定, 取消, the file dialog, dates) in Chinese.
    Dovrak::installChineseLocale(app);
    QCommandLineParser parser;
    Dovrak::CommandLine::read(parser, app, QStringLiteral("仓库管理：收料、发料、调拨、盘点，即时库存，成本计算，单据与报表。"));
    // The program ends when its frame closes or the first login is cancelled, not when the login
    // window closes before the frame has opened.
    QApplication::setQuitOnLastWindowClosed(false);
    Dovrak::installMessageBoxes();
    // A save that waits for another program's lock shows the wait cursor and keeps the windows painted.
    Dovrak::installBusyWaitSigns();
    // Every window opens showing its contents within the screen, maximised or not.
    Dovrak::WindowFit::installWindowFitting();
    Dovrak::installAccountSetWindows();
    Dovrak::installAdminWindows();
    Dovrak::installPeriodWindows();

    // Copies that a killed run of the program left half made are removed before anything else.
    Dovrak::removeLeftoverWorkFiles();
    Dovrak::SingleInstance instance;
    if (!Dovrak::Program::Main(instance))
        return 0;
    return app.exec();
}
