#pragma once

#include <QMainWindow>

namespace Dovrak {

// The frame of the program: "Velno软件", maximised, with the menu 系统(&S).
class mdiMain : public QMainWindow
{
    Q_OBJECT

public:
    explicit mdiMain(QWidget *parent = nullptr);

    // The frame of the running session (created at the first call).
    static mdiMain *frame();
    static void showFrame();
    static void closeFrame();

private:
    void MenuChangeUser_Click();
    void MenuSystemExit_Click();
};

} // namespace Dovrak
