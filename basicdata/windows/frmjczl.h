#pragma once

#include <QDialog>

class QLineEdit;
class QPushButton;

namespace Dovrak::BasicData {

class CodeListGrid;

// The entry window of a simple code list: a new entry (gEditMode 0) or the entry gCurrentItemId
// (gEditMode 1) of the opener's list. After each save it reloads the opener's grid and stays open.
class frmJCZL : public QDialog
{
    Q_OBJECT
public:
    // `label` is the list's name as the opener shows it.
    frmJCZL(CodeListGrid *opener, const QString &label, QWidget *parent = nullptr);

    // getDetailInfo in edit mode: the entry's code and name.
    void load();
    bool insertJCZL();
    bool updateJCZL();

    void done(int result) override;

private:
    void cmdOK_Click();
    bool isEditing() const;
    void focusEmptyField(const QString &message);
    bool typedSinceSave() const;
    void rememberSaved();

    CodeListGrid *m_opener;
    QLineEdit *m_number = nullptr;  // txt(0)
    QLineEdit *m_name = nullptr;    // txt(1)
    QPushButton *m_cmdOK = nullptr;
    QString m_savedNumber;
    QString m_savedName;
};

} // namespace Dovrak::BasicData
