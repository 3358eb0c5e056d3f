#pragma once

#include <QDialog>

class QLineEdit;

namespace Dovrak::BasicData {

class frmHSXM;

// The new-class window "核算项目": class id, name and table name (proposed); 新增 makes the class and
// refills the designer's tree, 关闭 or Esc closes without saving.
class frmHSXMNew : public QDialog
{
    Q_OBJECT
public:
    explicit frmHSXMNew(frmHSXM *designer);

    // Proposes the class-table name into txt(1).
    void proposeTableName();
    void cmdOK_Click();

private:
    frmHSXM *m_designer;
    QLineEdit *m_txtType = nullptr;
    QLineEdit *m_txtName = nullptr;  // txt(0)
    QLineEdit *m_txtTable = nullptr; // txt(1)
};

} // namespace Dovrak::BasicData
