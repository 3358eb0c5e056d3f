// Every window the program opens, opened as a store keeper opens them, on a screen of 1280 × 900
// pixels (CTest runs this test on an offscreen screen of that size): each opens at a size that shows
// what it holds and lies within the screen, also where no window manager maximises the windows that
// ask for it.

#include "main/windows/accountsetwindows.h"
#include "main/windows/admin/adminwindows.h"
#include "main/windows/frmmain.h"
#include "main/windows/mainmenus.h"
#include "main/windows/mdimain.h"
#include "main/windows/mdlmain.h"
#include "main/windows/period/periodwindows.h"
#include "main/windows/programwindows.h"
#include "testsupport/modal.h"
#include "testsupport/testenvironment.h"

#include "common/platform/singleinstance.h"
#include "common/ui/filedialogs.h"
#include "common/ui/windowfit.h"

#include <QAbstractButton>
#include <QAction>
#include <QGuiApplication>
#include <QHash>
#include <QMenu>
#include <QPointer>
#include <QScreen>
#include <QSet>
#include <QTemporaryDir>
#include <QTimer>

#include <gtest/gtest.h>

using namespace Dovrak;
using namespace Dovrak::Testing;
using namespace Qt::StringLiterals;

namespace {

// One window as it opened.
struct OpenedWindow
{
    QString name;
    QString title;
    QRect normal; // its client area, or the one it is restored to when it opened maximised
    QMargins frame;
    QSize sizeHint;
    QSize minimumSizeHint;
    QRect controls;  // its visible controls, in client coordinates
    QRect available; // the available area of its screen
    bool maximized = false;
    bool fixedSize = false;
};

QString describe(const OpenedWindow &w)
{
    const auto size = [](QSize s) { return u"%1×%2"_s.arg(s.width()).arg(s.height()); };
    return u"%1 \"%2\": opens at %3 %4 (hint %5, minimum %6, controls to %7) on %8"_s.arg(
        w.name, w.title, u"%1,%2"_s.arg(w.normal.x()).arg(w.normal.y()), size(w.normal.size()), size(w.sizeHint),
        size(w.minimumSizeHint), size(QSize(w.controls.right() + 1, w.controls.bottom() + 1)), size(w.available.size()));
}

// What is wrong with how the window opened; empty when nothing is.
QStringList faultsOf(const OpenedWindow &w)
{
    QStringList faults;
    const QRect area = w.available.marginsRemoved(w.frame);
    if (!area.contains(w.normal))
        faults.append(u"runs off the screen"_s);
    const auto smallerThan = [&w](QSize size) {
        return size.isValid() && (w.normal.width() < size.width() || w.normal.height() < size.height());
    };
    if (smallerThan(w.minimumSizeHint))
        faults.append(u"smaller than its minimum size hint"_s);
    // A window of a fixed size is as designed; one that can be resized opens at its size hint, as
    // far as the screen allows.
    if (!w.fixedSize && smallerThan(w.sizeHint.boundedTo(area.size())))
        faults.append(u"smaller than its size hint"_s);
    if (!w.controls.isNull() && !QRect(QPoint(0, 0), w.normal.size()).contains(w.controls))
        faults.append(u"cuts its controls"_s);
    // Where no window manager maximises it (a bare X server), or when the user restores it.
    if (w.maximized && w.normal != area)
        faults.append(u"opened maximised, but is restored smaller than the screen"_s);
    return faults;
}

// Records every window as it first shows and closes it again, unless the route presses controls of
// it first (each press may open further windows, recorded in turn); the frame of the program stays.
class WindowCensus : public QObject
{
public:
    WindowCensus() { qApp->installEventFilter(this); }
    ~WindowCensus() override { qApp->removeEventFilter(this); }

    QHash<QString, QStringList> route;
    QList<OpenedWindow> opened;
    QSet<QString> keptOpen{u"mdiMain"_s, u"frmMain"_s};

    // Lets every window that was shown be measured and closed.
    void settle()
    {
        for (int round = 0; round < 50 && m_pending > 0; ++round)
            QCoreApplication::processEvents();
        flushDeletes();
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() != QEvent::Show || !watched->isWidgetType())
            return false;
        auto *widget = static_cast<QWidget *>(watched);
        const Qt::WindowType type = widget->windowType();
        if (!widget->isWindow() || (type != Qt::Window && type != Qt::Dialog) || widget->property("censusSeen").toBool())
            return false;
        widget->setProperty("censusSeen", true);
        ++m_pending;
        QTimer::singleShot(0, widget, [this, window = QPointer<QWidget>(widget)] {
            --m_pending;
            if (window)
                visit(window);
        });
        return false;
    }

private:
    void visit(QWidget *window)
    {
        const bool maximized = window->windowState() & Qt::WindowMaximized;
        OpenedWindow w;
        w.name = window->objectName().isEmpty() ? QString::fromLatin1(window->metaObject()->className()) : window->objectName();
        w.title = window->windowTitle();
        w.normal = maximized ? window->normalGeometry() : window->geometry();
        const QRect frame = window->frameGeometry();
        const QRect client = window->geometry();
        w.frame = QMargins(client.left() - frame.left(), client.top() - frame.top(), frame.right() - client.right(),
                           frame.bottom() - client.bottom());
        w.sizeHint = window->sizeHint();
        w.minimumSizeHint = window->minimumSizeHint();
        for (const QObject *child : window->children()) {
            const auto *control = qobject_cast<const QWidget *>(child);
            if (control && !control->isWindow() && !control->isHidden())
                w.controls = w.controls.united(control->geometry());
        }
        w.available = window->screen()->availableGeometry();
        w.maximized = maximized;
        w.fixedSize = window->minimumSize() == window->maximumSize();
        opened.append(w);
        for (const QString &control : route.take(w.name))
            press(window, control);
        // A press may have closed the window already (确定 of a dialog), with its own result.
        if (keptOpen.contains(w.name) || !window || !window->isVisible())
            return;
        if (auto *dialog = qobject_cast<QDialog *>(window))
            dialog->reject();
        else
            window->close();
        if (window && window->isVisible())
            window->hide();
    }

    static void press(QWidget *window, const QString &name)
    {
        if (!window)
            return;
        if (auto *button = window->findChild<QAbstractButton *>(name))
            button->click();
        else if (auto *action = window->findChild<QAction *>(name))
            action->trigger();
        else
            ADD_FAILURE() << "no control " << name.toStdString() << " in " << window->objectName().toStdString();
    }

    int m_pending = 0;
};

class WindowSizes : public ::testing::Test
{
protected:
    void SetUp() override
    {
        installAccountSetWindows();
        installAdminWindows();
        installPeriodWindows();
        WindowFit::installWindowFitting();
        Program::setProgramEnd([] {});
        FileDialogs::setChooser([](const FileDialogs::Request &) { return QString(); });
        copyDemoAccountSet();
    }
    void TearDown() override
    {
        FileDialogs::setChooser({});
        ProgramWindows::clear();
        mdiMain::closeFrame();
        flushDeletes();
    }

    QTemporaryDir m_lockFolder;
};

} // namespace

TEST_F(WindowSizes, EveryWindowOpensShowingItsContentsWithinTheScreen)
{
    ASSERT_EQ(QGuiApplication::primaryScreen()->availableGeometry().size(), QSize(1280, 900))
        << "run with QT_QPA_PLATFORM=offscreen:configfile=main/windows/tests/screen1280x900.json, as CTest does";
    WindowCensus census;
    // The controls pressed in a window the first time it opens, to reach the windows behind it.
    census.route = {
        {u"frmLogin"_s, {u"cmdXPOK"_s}},
        {u"frmMainBill"_s, {u"Preview"_s, u"MenuDesignModle"_s}},
        {u"frmMainBillFind"_s, {u"cmdXPOK"_s}},
        {u"frmMainBillResult"_s, {u"Update"_s, u"Preview"_s}},
        {u"frmGoodsBillSumResult"_s, {u"cmdXPOK"_s, u"Preview"_s, u"MenuPrintModle"_s}},
        {u"frmGoodsInOutDetailFind"_s, {u"cmdXPOK"_s}},
        {u"frmFind1"_s, {u"cmdXPOK"_s}},
        {u"frmResult1"_s, {u"Preview"_s}},
        {u"frmGoodsInOutDetailResult"_s, {u"MenuPrintModle"_s}},
        {u"frmUserDesign"_s, {u"MenuFieldDescription"_s, u"MenuPrintSetup"_s, u"Preview"_s}},
        {u"frmReportPro"_s, {u"cmdModule"_s}},
        {u"frmReportKey"_s, {u"New"_s}},
        {u"frmPrint"_s, {u"MenuPageSetup"_s}},
        {u"frmTimeStock2"_s, {u"cmdFind"_s, u"cmdPreview"_s}},
        {u"frmSelfReportMain"_s, {u"cmd(0)"_s, u"cmd(3)"_s, u"cmdXPOK"_s}},
        {u"frmBasicInfoList"_s, {u"cmdAddType"_s, u"cmdAddDetail"_s, u"Preview"_s}},
        {u"frmJCBasicInfo"_s, {u"MenuJCZLNew1"_s, u"MenuJCZLNew"_s}},
        {u"frmUser"_s, {u"New"_s, u"MenuFP"_s}},
        {u"frmBillPrint"_s, {u"Design"_s}},
        {u"frmHSDate"_s, {u"cmdOK"_s}},
        {u"frmBillResult"_s, {u"MenuSetupFormat"_s, u"MenuSetupFind"_s}},
        {u"frmBillResult1"_s, {u"MenuSetupFormat"_s, u"MenuSetupFind"_s}},
        {u"frmHSXM"_s, {u"MenuHSXMNew"_s, u"MenuDetailNew"_s, u"MenuDetailSetup"_s}},
        {u"frmInOutport"_s, {u"cmdError"_s}},
        {u"frmMainBillSelf"_s, {u"MenuSetupInfo"_s}},
    };
    SingleInstance instance(m_lockFolder.filePath(u"lock"_s));
    ASSERT_TRUE(Program::Main(instance));
    census.settle();
    ASSERT_NE(mdiMain::frame(), nullptr);
    frmMain *main = mdiMain::frame()->mainWindow();
    QStringList entries;
    for (const TopMenu &menu : mainMenuTable()) {
        for (const MenuEntry &entry : menu.entries)
            entries.append(entry.name);
    }
    // The user-defined basic-data classes, each with an entry of its own.
    for (const QAction *action : main->findChildren<QAction *>()) {
        if (action->objectName().startsWith(u"MenuItem1("_s))
            entries.append(action->objectName());
    }
    // Every entry, hidden ones too, but those that log out, end the program or open the help file.
    for (const QString &entry : std::as_const(entries)) {
        QAction *action = main->action(entry);
        if (!action || entry == u"MenuLogout"_s || entry == u"MenuFileExit"_s || entry == u"MenuUserHelp"_s)
            continue;
        action->trigger();
        census.settle();
    }
    QStringList names;
    for (const OpenedWindow &w : census.opened)
        names.append(w.name);
    for (const QString &reached : {u"frmFIFO"_s, u"frmResultInfoSetup"_s, u"frmSetupFind1"_s, u"frmPrintPreview"_s, u"frmPrint"_s,
                                   u"frmUserDesign"_s, u"frmReportKeyPro"_s, u"frmMainBillResult"_s})
        EXPECT_TRUE(names.contains(reached)) << reached.toStdString() << " was not reached";
    for (const OpenedWindow &w : census.opened) {
        const QStringList faults = faultsOf(w);
        if (!faults.isEmpty())
            ADD_FAILURE() << qPrintable(describe(w)) << ": " << qPrintable(faults.join(u", "_s));
    }
}
