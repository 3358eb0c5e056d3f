#pragma once

#include "basicdata/windows/windowcontext.h"

#include <QDialog>

class QAction;
class QToolBar;
class QVBoxLayout;

namespace Dovrak {
class Sheet;
}

namespace Dovrak::BasicData {

class RecordEntryGrid;

// The record window of a basic-data class: one grid row per visible field of the class and the
// category row, for a new record or editing one. The class, the account set, the category to
// start in and "new after save" come from the list window it was opened from.
class frmBasicInfo : public QDialog
{
    Q_OBJECT
public:
    explicit frmBasicInfo(RecordContext context, QWidget *parent = nullptr);
    ~frmBasicInfo() override;

    // Form_Load: builds the grid and loads the record or proposes the next short code.
    void load();
    bool buildEntryGrid();
    bool getBasicInfo();
    void clearEntryGrid();
    QString nextShortNumber(qint64 parentId);

    // Whether any save succeeded since the window opened.
    bool savedAny() const { return m_savedAny; }
    // New or edit, and the record: after a save the stored record.
    const RecordContext &context() const { return m_context; }

    void done(int result) override;

private:
    void buildToolBar();
    QAction *addTool(const QString &key, const QString &caption);
    void buildMenus(QVBoxLayout *layout);
    void setModeCaption();
    void toolbarSave();
    void toolbarNew();
    void toolbarCopy();
    bool askName(const QString &question);

    const ItemClass &itemClass() const { return m_context.list->itemClass; }
    const CallContext &call() const { return m_context.list->call; }

    RecordContext m_context;
    QToolBar *m_toolbar = nullptr;
    Sheet *m_fps1 = nullptr;
    RecordEntryGrid *m_grid = nullptr;
    bool m_savedAny = false;
    bool m_dirty = false;
};

} // namespace Dovrak::BasicData
