#pragma once

#include "main/core/mainwindowdata.h"
#include "main/windows/frmnotice.h"

#include "common/ui/formlayout.h"

#include <QHash>
#include <QPointer>
#include <QWidget>

class QAction;
class QLabel;
class QMenu;
class QStatusBar;

namespace Dovrak {

// The main window: the menus of every command (given to the frame's menu bar while the window is
// open), the start page with its picture links, and the status bar with the account set, its file
// and the operator. Loading it loads the user's rights, adds the entries of the user-defined
// basic-data classes and fills the stock-level warning list.
class frmMain : public QWidget
{
    Q_OBJECT

public:
    explicit frmMain(QWidget *parent = nullptr);

    QList<QMenu *> menus() const { return m_menus; }
    QAction *action(const QString &name) const { return m_actions.value(name); }

    // Runs the command of a menu entry: its rights check, then its window or component.
    void runCommand(const QString &name);
    // The entry MenuItem1(n): the basic-data list of the n-th user-defined class.
    void runUserClass(int n);

    // Status bar panels 1 to 3 (the period work and the compaction write them too).
    QString statusPanel(int panel) const;
    void setStatusPanel(int panel, const QString &text);

    // The class ids of the user-defined class entries, in entry order, joined by commas.
    QString userClassIds() const;

    // The stock-level warning list built at load: its row count and its window (none without rows).
    int noticeCount() const { return m_noticeCount; }
    frmNotice *notice() const { return m_notice; }

    bool loadUserRight();
    bool getTitleCaption();

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void Form_Load();
    void buildMenus();
    void buildStatusBar();
    void addUserClassEntries(const QList<UserClass> &classes);
    void fillNotice();
    void stretchMainImages();

    QList<QMenu *> m_menus;
    QHash<QString, QAction *> m_actions;
    QMenu *m_basicInfoMenu = nullptr;
    QAction *m_userClassSlot = nullptr;
    QList<UserClass> m_userClasses;
    QStatusBar *m_stb1 = nullptr;
    QLabel *m_panels[3] = {};
    QPointer<frmNotice> m_notice;
    int m_noticeCount = 0;
    ControlPositions m_positions;
};

} // namespace Dovrak
