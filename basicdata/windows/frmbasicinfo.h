#pragma once

#include "basicdata/core/itemclass.h"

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
// category row, in new mode (gEditMode 0) or editing gCurrentItemId (gEditMode 1).
class frmBasicInfo : public QDialog
{
    Q_OBJECT
public:
    explicit frmBasicInfo(ItemClass itemClass, QWidget *parent = nullptr);
    ~frmBasicInfo() override;

    // Form_Load: builds the grid and loads the record or proposes the next short code.
    void load();
    bool buildEntryGrid();
    bool getBasicInfo();
    void clearEntryGrid();
    QString nextShortNumber(int parentId);

    // Whether any save succeeded since the window opened.
    bool savedAny() const { return m_savedAny; }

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

    ItemClass m_itemClass;
    QToolBar *m_toolbar = nullptr;
    Sheet *m_fps1 = nullptr;
    RecordEntryGrid *m_grid = nullptr;
    bool m_savedAny = false;
    bool m_dirty = false;
};

} // namespace Dovrak::BasicData
