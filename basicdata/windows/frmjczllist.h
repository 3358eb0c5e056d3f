#pragma once

#include "basicdata/windows/windowcontext.h"

#include <QDialog>

namespace Dovrak::BasicData {

class CodeListGrid;

// The picker of one simple code list: its entries by code, with buttons to close, add, edit and
// delete. When picking, a double-click hands the entry back (pick()) and closes the window;
// otherwise it edits the entry.
class frmJCZLList : public QDialog
{
    Q_OBJECT
public:
    explicit frmJCZLList(CodeListContext context, QWidget *parent = nullptr);

    // getDetail: the entries and the list's name as the caption.
    bool load();
    CodeListGrid *grid() const { return m_vsf1; }
    // The entry handed back; empty when nothing was picked.
    const Pick &pick() const { return m_pick; }

private:
    void vsf1_DblClick();
    void newJCZL();
    void editJCZL();

    CodeListContext m_context;
    CodeListGrid *m_vsf1;
    QString m_listName;
    Pick m_pick;
};

} // namespace Dovrak::BasicData
