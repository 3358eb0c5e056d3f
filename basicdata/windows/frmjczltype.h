#pragma once

#include <QDialog>

class QLineEdit;
class QPushButton;

namespace Dovrak::BasicData {

class frmJCBasicInfo;

// The type window of the simple code lists: adds a list with the id and name the user types, or
// renames the list `listId` (its id cannot change). It stays open after each save.
class frmJCZLType : public QDialog
{
    Q_OBJECT
public:
    // listId 0: new lists; otherwise rename that list.
    frmJCZLType(frmJCBasicInfo *opener, int listId);

    // getBillInfo in rename mode: the list's id and name.
    void load();

    void done(int result) override;

private:
    void cmdOK_Click();
    bool insertList();
    bool renameList();
    bool typedSinceSave() const;

    frmJCBasicInfo *m_opener;
    int m_listId;
    QLineEdit *m_id = nullptr;   // txt1
    QLineEdit *m_name = nullptr; // txt
    QPushButton *m_cmdOK = nullptr;
    QString m_savedId;
    QString m_savedName;
};

} // namespace Dovrak::BasicData
