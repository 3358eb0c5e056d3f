/*
 * Shows the entries of one code list and carries out adding, editing and deleting on them. The
 * list context held here supplies both the database access and the list id, and entry windows get
 * a pointer to it, so they work on the list showEntries last selected. A save in such a window
 * comes back as a signal that reloads the rows, while a deletion takes out its single row without
 * rereading.
 */
#include "basicdata/windows/codelistgrid.h"

#include "basicdata/windows/frmjczl.h"

#include "basicdata/core/codelists.h"
#include "basicdata/core/recordmaintenance.h"

#include "common/platform/messages.h"

namespace Dovrak::BasicData {

CodeListGrid::CodeListGrid(CodeListContext list, const QString &idTitle, QWidget *parent)
    : ListGrid(parent), m_list(std::move(list))
{
    setObjectName(QStringLiteral("vsf1"));
    setColumns(
        {{idTitle, QString(), Qt::AlignLeft | Qt::AlignVCenter, true}, {QStringLiteral("代码")}, {QStringLiteral("名称")}});
    setColumnWidth(NumberColumn, 120);
    setColumnWidth(NameColumn, 240);
}

bool CodeListGrid::showEntries(int classId)
{
    m_list.classId = classId;
    const Result<QList<CodeListEntry>> entries = m_list.call.withDatabase(
        [&](const QSqlDatabase &db) { return readCodeListEntries(db, classId); });
    if (!entries) {
        warning(entries.error());
        return false;
    }
    std::vector<ListGridRow> rows;
    rows.reserve(size_t(entries->size()));
    // The id goes in twice: as the hidden first cell and as the row id, which currentEntryId
    // reads.
    for (const CodeListEntry &entry : entries.value())
        rows.push_back({{entry.id, entry.number, entry.name}, entry.id});
    listModel()->setRows(std::move(rows));
    return true;
}

std::optional<qint64> CodeListGrid::currentEntryId() const
{
    const int row = currentRow();
    if (listModel()->rowCount() == 0 || row < 0)
        return std::nullopt;
    return listModel()->rowId(row).toLongLong();
}

void CodeListGrid::reloadKeepingRow()
{
    const int row = currentRow();
    showEntries(m_list.classId);
    // Restores the position, not the entry: a changed code can sort another entry into this row.
    setCurrentRow(row);
}

void CodeListGrid::newEntry(const QString &label)
{
    openEntryWindow({EditMode::New, 0, &m_list}, label);
}

void CodeListGrid::editCurrentEntry(const QString &label)
{
    const std::optional<int> id = currentEntryId();
    if (id)
        openEntryWindow({EditMode::Edit, *id, &m_list}, label);
}

void CodeListGrid::openEntryWindow(const CodeListEntryContext &entry, const QString &label)
{
    frmJCZL window(entry, label, this->window());
    connect(&window, &frmJCZL::saved, this, &CodeListGrid::reloadKeepingRow);
    window.load();
    window.exec();
}

void CodeListGrid::removeCurrentEntry()
{
    const std::optional<int> id = currentEntryId();
    if (!id || !ask(MsgConfirmDelete))
        return;
    const int row = currentRow();
    const Status deleted = m_list.call.withDatabase([&](const QSqlDatabase &db) { return delJCZL(db, *id); });
    if (!deleted) {
        warning(deleted.error());
        return;
    }
    information(MsgRecordDeleted);
    listModel()->removeRows(row, 1);
    // Of 5 rows, deleting row 1 leaves min(1, 3) = 1, the entry that moved up; deleting row 4
    // gives min(4, 3) = 3, the new last one.
    if (listModel()->rowCount() > 0)
        setCurrentRow(qMin(row, listModel()->rowCount() - 1));
}

} // namespace Dovrak::BasicData

#include "moc_codelistgrid.cpp"
