/*
 * Shows the fields of one class in a grid and writes the edited captions and visibility back
 * through the designer's database call. loadFields has to fill the grid before Save_Click is used,
 * because rebuildClassView sends back whatever rows the grid holds. Each row carries its field's
 * position along, and that stored number, not the row index, goes back with the edited values.
 */
#include "basicdata/windows/frmhsxmdetailsetup.h"

#include "basicdata/windows/frmhsxm.h"

#include "basicdata/core/classschema.h"

#include "common/platform/messages.h"
#include "common/ui/sheet.h"
#include "common/ui/windowbars.h"

#include <QHeaderView>
#include <QMenuBar>
#include <QStyle>
#include <QToolBar>
#include <QVBoxLayout>

namespace Dovrak::BasicData {

frmHSXMDetailSetup::frmHSXMDetailSetup(frmHSXM *designer, int classId)
    : QDialog(designer, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint), m_designer(designer), m_classId(classId),
      m_fps1(new Sheet(this))
{
    setObjectName(QStringLiteral("frmHSXMDetailSetup"));
    setWindowTitle(QStringLiteral("基础资料明细设置"));
    resize(460, 420);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    QMenu *file = addWindowMenuBar(this, layout)->addMenu(QStringLiteral("文件(&F)"));
    file->addAction(QStringLiteral("解除锁定"), QKeySequence(Qt::CTRL | Qt::Key_U), this, &frmHSXMDetailSetup::MenuUnLock_Click)
        ->setObjectName(QStringLiteral("MenuUnLock"));
    file->addSeparator();
    addCloseMenuAction(file, this, QStringLiteral("退出"), QStringLiteral("MenuExit"));
    QToolBar *toolbar = addWindowToolBar(this, layout);
    toolbar
        ->addAction(style()->standardIcon(QStyle::SP_DialogSaveButton), QStringLiteral("保存"), this,
                    &frmHSXMDetailSetup::Save_Click)
        ->setObjectName(QStringLiteral("Save"));
    addCloseToolAction(toolbar, this, QStringLiteral("退出"));

    m_fps1->setObjectName(QStringLiteral("fps1"));
    // The order here must match the Column enum, since cells are addressed through it. The last
    // column has no title and only carries the position from load to save.
    m_fps1->setColumns({{QStringLiteral("列名"), CellType::text(), true, false},
                        {QStringLiteral("是否显示"), CellType::checkBox(), false, false},
                        {QStringLiteral("列宽"), CellType::text(), true, false},
                        {QString(), CellType::text(), true, true}});
    m_fps1->verticalHeader()->hide();
    m_fps1->setColumnWidth(CaptionColumn, 160);
    layout->addWidget(m_fps1, 1);
}

bool frmHSXMDetailSetup::loadFields()
{
    SheetModel *model = m_fps1->sheetModel();
    // Emptied before the read, so a failed read leaves no rows of an earlier load behind.
    model->setRowCount(0);
    const Result<QList<FieldSetupRow>> rows = m_designer->call().withDatabase(
        [this](const QSqlDatabase &db) { return readFieldSetup(db, m_classId); });
    if (!showIfFailed(rows, MessageIcon::Error))
        return false;
    model->setRowCount(int(rows->size()));
    for (int row = 0; row < rows->size(); ++row) {
        model->setValue(row, CaptionColumn, rows->at(row).caption);
        model->setValue(row, VisibleColumn, rows->at(row).visible);
        model->setValue(row, PositionColumn, QString::number(rows->at(row).position));
    }
    return true;
}

void frmHSXMDetailSetup::MenuUnLock_Click()
{
    // The current row is -1 when no cell is current, hence the lower bound. Only this row's
    // caption is unlocked; the other rows keep their state.
    const int row = m_fps1->currentRow();
    if (row >= 0 && row < m_fps1->sheetModel()->rowCount())
        m_fps1->sheetModel()->setCellLocked(row, CaptionColumn, false);
}

bool frmHSXMDetailSetup::rebuildClassView()
{
    // Text in an open cell editor has to reach the model first, or the loop below would save the
    // old value. If it cannot be committed, nothing is written.
    if (!m_fps1->commitEditing())
        return false;
    const SheetModel *model = m_fps1->sheetModel();
    QList<FieldSetupRow> rows;
    // The position makes a round trip as text: 7 was loaded as "7" and toInt turns it back into 7.
    for (int row = 0; row < model->rowCount(); ++row)
        rows.append({model->text(row, PositionColumn).toInt(), model->text(row, CaptionColumn),
                     model->value(row, VisibleColumn).toBool()});
    const Status saved = m_designer->call().withDatabase(
        [&](const QSqlDatabase &db) { return saveFieldSetup(db, m_classId, rows); });
    return showIfFailed(saved, MessageIcon::Error);
}

void frmHSXMDetailSetup::Save_Click()
{
    // On false there is no further message here, as a failed save has already been shown by
    // rebuildClassView.
    if (rebuildClassView())
        information(QStringLiteral("数据保存成功!"));
}

} // namespace Dovrak::BasicData

#include "moc_frmhsxmdetailsetup.cpp"
