#include "basicdata/windows/codelistgrid.h"

#include "basicdata/windows/frmjczl.h"

#include "basicdata/core/basicdatastate.h"
#include "basicdata/core/codelists.h"
#include "basicdata/core/mdlmain.h"
#include "basicdata/core/recordmaintenance.h"

#include "common/platform/messages.h"

namespace Dovrak::BasicData {

CodeListGrid::CodeListGrid(const QString &idTitle, QWidget *parent)
    : ListGrid(parent)
{
    setObjectName(QStringLiteral("vsf1"));
    setColumns({{idTitle, QString(), Qt::AlignLeft | Qt::AlignVCenter, true},
                {QStringLiteral("代码")},
                {QStringLiteral("名称")}});
    setColumnWidth(NumberColumn, 120);
    setColumnWidth(NameColumn, 240);
}

bool CodeListGrid::showEntries(int classId)
{
    m_classId = classId;
    DbScope scope;
    const Result<QList<CodeListEntry>> entries = scope.ok() ? readCodeListEntries(scope.db(), classId)
                                                            : Result<QList<CodeListEntry>>::failure(scope.error());
    if (!entries) {
        warning(entries.error());
        return false;
    }
    std::vector<ListGridRow> rows;
    rows.reserve(size_t(entries->size()));
    for (const CodeListEntry &entry : entries.value())
        rows.push_back({{entry.id, entry.number, entry.name}, entry.id});
    listModel()->setRows(std::move(rows));
    return true;
}

std::optional<int> CodeListGrid::currentEntryId() const
{
    const int row = currentRow();
    if (listModel()->rowCount() == 0 || row < 0)
        return std::nullopt;
    return listModel()->rowId(row).toInt();
}

void CodeListGrid::reloadKeepingRow()
{
    const int row = currentRow();
    showEntries(m_classId);
    setCurrentRow(row);
}

void CodeListGrid::newEntry(const QString &label)
{
    openEntryWindow(0, label);
}

void CodeListGrid::editCurrentEntry(const QString &label)
{
    const std::optional<int> id = currentEntryId();
    if (!id)
        return;
    moduleState().gCurrentItemId = *id;
    openEntryWindow(1, label);
}

void CodeListGrid::openEntryWindow(int editMode, const QString &label)
{
    moduleState().gEditMode = editMode;
    frmJCZL entry(this, label, window());
    entry.load();
    entry.exec();
}

void CodeListGrid::removeCurrentEntry()
{
    const std::optional<int> id = currentEntryId();
    if (!id || !ask(MsgConfirmDelete))
        return;
    const int row = currentRow();
    DbScope scope;
    const Status deleted = scope.ok() ? delJCZL(scope.db(), *id) : Status::failure(scope.error());
    if (!deleted) {
        warning(deleted.error());
        return;
    }
    information(MsgRecordDeleted);
    listModel()->removeRows(row, 1);
    if (listModel()->rowCount() > 0)
        setCurrentRow(qMin(row, listModel()->rowCount() - 1));
}

} // namespace Dovrak::BasicData
