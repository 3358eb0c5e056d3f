#pragma once

#include <QMainWindow>
#include <QPointer>

class QMdiArea;
class QMdiSubWindow;
class QMenu;

namespace Dovrak {

class frmMain;

// The frame of the program, "Velno软件": it holds the main window and, while the main window is open,
// shows its menus; without it, the frame's own menu 系统(&S). Closing the frame ends the program.
class mdiMain : public QMainWindow
{
    Q_OBJECT

public:
    explicit mdiMain(QWidget *parent = nullptr);
    ~mdiMain() override;

    // The frame of the running session, if any.
    static mdiMain *frame();
    // Opens a new frame with a new main window and closes the one before it (a change of operator).
    static mdiMain *showNewFrame();
    static void closeFrame();

    frmMain *mainWindow() const { return m_main; }

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    void MDIForm_Load();
    void keepMenuShortcuts(QMdiSubWindow *sub);
    void showOwnMenu();
    void MenuChangeUser_Click();
    void MenuSystemExit_Click();

    QMdiArea *m_area = nullptr;
    QMenu *m_menuSystem = nullptr;
    QPointer<frmMain> m_main;
};

} // namespace Dovrak
