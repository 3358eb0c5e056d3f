#pragma once

#include "basicdata/core/categoryeditor.h"
#include "basicdata/windows/windowcontext.h"

#include <QDialog>

class QComboBox;
class QLineEdit;
class QPushButton;

namespace Dovrak::BasicData {

// The category editor: adds categories to the tree of the list's class, or renames and moves the
// category it was opened on. It stays open after each save, ready for the next new category under
// the same parent.
class frmParent : public QDialog
{
    Q_OBJECT
public:
    explicit frmParent(RecordContext context, QWidget *parent = nullptr);

    // Fills the parent list and, in edit mode, the fields. False (after the reason was shown) when
    // the categories cannot be read.
    bool loadCategoryForm();
    bool checkCategoryInput();
    bool insertCategory();
    bool updateCategory();

    // Whether anything was saved since the window opened.
    bool savedAny() const { return m_savedAny; }

    void done(int result) override;

private:
    bool loadCategory(qint64 categoryId);
    void chooseParent(qint64 parentId);
    void shortNumberChanged(const QString &typed);
    void parentChosen();
    void cmdOperate_Click();
    void enterNewMode();
    CategoryInput typedInput() const;
    bool typedSinceSave() const;

    const ItemClass &itemClass() const { return m_context.list->itemClass; }

    RecordContext m_context;
    QLineEdit *m_shortNumber = nullptr; // txt(1)
    QLineEdit *m_number = nullptr;      // txt(2)
    QLineEdit *m_name = nullptr;        // txt(0)
    QComboBox *m_parents = nullptr;     // cmb(0): each entry carries its id and full code
    QPushButton *m_cmdOperate = nullptr;
    bool m_savedAny = false;
    CategoryInput m_loaded;
};

} // namespace Dovrak::BasicData
