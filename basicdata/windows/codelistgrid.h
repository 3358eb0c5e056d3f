#pragma once

#include "basicdata/windows/windowcontext.h"

#include "common/ui/listgrid.h"

#include <optional>

namespace Dovrak::BasicData {

// The grid of a simple code list's entries, shared by the picker and the maintenance window:
// column 0 the entry id (hidden), 1 the code ("代码"), 2 the name ("名称"), ordered by code.
class CodeListGrid : public ListGrid
{
    Q_OBJECT
public:
    enum Column { IdColumn, NumberColumn, NameColumn };

    // The entries come from the list `list.classId` of the call's account set.
    CodeListGrid(CodeListContext list, const QString &idTitle, QWidget *parent = nullptr);

    // getDetail: the entries of the list; false (after the reason was shown) when they cannot be read.
    bool showEntries(int classId);
    int classId() const { return m_list.classId; }
    const CodeListContext &list() const { return m_list; }

    // The entry of the current row; none when the grid has no rows or no current row.
    std::optional<qint64> currentEntryId() const;

    // After an entry was saved: reloads the entries and puts the cursor back on the same row number.
    void reloadKeepingRow();

    // The entry window over the shown list: a new entry, or the current entry (nothing happens
    // without one). `label` is the list's name as the opener shows it.
    void newEntry(const QString &label);
    void editCurrentEntry(const QString &label);

    // removeJCZL: asks "确定要删除吗？", deletes the current entry and selects the row that took its
    // place (or the new last row). Nothing happens without a current entry.
    void removeCurrentEntry();

private:
    void openEntryWindow(const CodeListEntryContext &entry, const QString &label);

    CodeListContext m_list;
};

} // namespace Dovrak::BasicData
