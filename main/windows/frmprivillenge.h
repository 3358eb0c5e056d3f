#pragma once

#include "main/core/users/rights.h"

#include <QDialog>

class QLineEdit;
class QTreeWidget;
class QTreeWidgetItem;
class QVBoxLayout;

namespace Dovrak {

class Sheet;

// "权限设置": an administrator grants and revokes the rights of one normal user, group by group.
class frmPrivillenge : public QDialog
{
    Q_OBJECT

public:
    frmPrivillenge(qint64 userId, QWidget *parent = nullptr);

    // Whether the opening read the groups and the user's rights: a set that could not be read (another
    // program holds it) has been told once, and the window is not shown on it.
    bool isLoaded() const { return m_isLoaded; }

    bool getPrivillengeInfo();
    bool loadRightItems(int groupId, qint64 userId);
    void selectItem(int value);
    bool saveUserRight();

    void Save_Click();

    // Closing asks about unsaved ticks first (the window's close box comes here too).
    void reject() override;

private:
    void buildControls();
    void buildToolbarAndMenu(QVBoxLayout *layout);
    void tv1_Click(QTreeWidgetItem *node);
    QList<Rights::RightEntry> shownRights() const;
    // Unsaved ticks are kept or dropped after a question; false when the user keeps the window as it is.
    bool settleUnsavedTicks();

    qint64 m_userId;
    QTreeWidget *m_tv1 = nullptr;
    Sheet *m_fps1 = nullptr;
    QLineEdit *m_txtItemId = nullptr;
    QList<Rights::RightEntry> m_loaded;
    bool m_isLoaded = false;
};

} // namespace Dovrak
