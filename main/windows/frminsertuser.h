#pragma once

#include <QDialog>

class QComboBox;
class QLineEdit;

namespace Dovrak {

class frmUser;

// "新建用户": the entry of new users, one after the other, into the user list `list`.
class frmInsertUser : public QDialog
{
    Q_OBJECT

public:
    explicit frmInsertUser(frmUser *list);

    bool insertUser();
    void cmdXPOK_Click();

private:
    frmUser *m_list;
    QLineEdit *m_txt[3] = {};
    QComboBox *m_combo1 = nullptr;
};

} // namespace Dovrak
