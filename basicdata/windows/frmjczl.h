#pragma once

#include "basicdata/windows/windowcontext.h"

#include <QDialog>

class QLineEdit;
class QPushButton;

namespace Dovrak::BasicData {

// The entry window of a simple code list: a new entry, or the entry it was opened on. After each
// save it says so (saved(), the opener reloads its grid) and stays open.
class frmJCZL : public QDialog
{
    Q_OBJECT
public:
    // `label` is the list's name as the opener shows it.
    frmJCZL(CodeListEntryContext context, const QString &label, QWidget *parent = nullptr);

    // getDetailInfo in edit mode: the entry's code and name.
    void load();
    bool insertJCZL();
    bool updateJCZL();

    void done(int result) override;

Q_SIGNALS:
    void saved();

private:
    void cmdOK_Click();
    bool isEditing() const;
    void focusEmptyField(const QString &message);
    bool typedSinceSave() const;
    void rememberSaved();

    CodeListEntryContext m_context;
    QLineEdit *m_number = nullptr; // txt(0)
    QLineEdit *m_name = nullptr;   // txt(1)
    QPushButton *m_cmdOK = nullptr;
    QString m_savedNumber;
    QString m_savedName;
};

} // namespace Dovrak::BasicData
