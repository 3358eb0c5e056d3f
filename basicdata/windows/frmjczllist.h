#pragma once

#include <QDialog>

namespace Dovrak::BasicData {

class CodeListGrid;

// The picker of one simple code list (gItemClassId): its entries by code, with buttons to close,
// add, edit and delete. With gCallMode 1 a double-click hands the entry back (gReturnItemId,
// gReturnNumber, gReturnName) and closes the window; otherwise it edits the entry.
class frmJCZLList : public QDialog
{
    Q_OBJECT
public:
    explicit frmJCZLList(QWidget *parent = nullptr);

    // getDetail: the entries and the list's name as the caption.
    bool load();
    CodeListGrid *grid() const { return m_vsf1; }

private:
    void vsf1_DblClick();
    void newJCZL();
    void editJCZL();

    CodeListGrid *m_vsf1;
    QString m_listName;
};

} // namespace Dovrak::BasicData
