#pragma once

#include <QDialog>

class QLineEdit;
class QMenu;
class QStatusBar;
class QToolBar;

namespace Dovrak {

class ListGrid;

// The user list "用户管理": every user may see it; only administrators add and delete users, clear
// passwords and assign rights.
class frmUser : public QDialog
{
    Q_OBJECT

public:
    explicit frmUser(QWidget *parent = nullptr);

    // Fills the grid from tblUser; also called by frmInsertUser after each added user.
    bool getUserList();
    // Whether the opening read the users: a set that could not be read (another program holds it) has
    // been told, and the window is not shown on it.
    bool isLoaded() const { return m_loaded; }
    bool deleteUser();
    bool clearPassword();

    // The user whose rights the rights window edits.
    QString fUserId() const;

    void MenuFP_Click();
    void MenuResetPassword_Click();
    void New_Click();
    void Delete_Click();

private:
    void buildControls();
    QToolBar *buildToolbar();
    void buildMenus();
    // The id in column 0 of the current row; 0 when no user row is current.
    qint64 currentUserId() const;
    QString currentCell(int column) const;

    ListGrid *m_vsf1 = nullptr;
    QLineEdit *m_fUserId = nullptr;
    QMenu *m_menuPrivillenge = nullptr;
    QStatusBar *m_statusBar = nullptr;
    qint64 m_heldUserId = 0;
    bool m_loaded = false;
};

} // namespace Dovrak
