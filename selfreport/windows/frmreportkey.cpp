/*
 * Lists the report keys in a grid and opens the key editor over it to add or change one. The
 * window keeps no list of its own: the selected key is read back from the row id that
 * getReportKey() gave the row when it filled the grid. Adding and changing both go through
 * showEditor(), which reloads the whole grid afterwards, while deleting takes the one row out in
 * place. Database work runs through the context's withDatabase(), and showIfFailed() decides
 * whether a method goes on with the result.
 */
#include "selfreport/windows/frmreportkey.h"

#include "selfreport/core/reportkeys.h"
#include "selfreport/windows/frmreportkeypro.h"
#include "selfreport/windows/selfreportcontext.h"

#include "common/ui/listgrid.h"
#include "common/ui/twips.h"

#include <QGroupBox>
#include <QHeaderView>
#include <QMenuBar>
#include <QToolBar>
#include <QVBoxLayout>

namespace Dovrak::SelfReport {

frmReportKey::frmReportKey(SelfReportContext &context, QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::WindowMaximizeButtonHint),
      m_context(context)
{
    setObjectName(QStringLiteral("frmReportKey"));
    setWindowTitle(QStringLiteral("报表关键字"));
    resize(twipsSize(9870, 8295));
    auto *layout = new QVBoxLayout(this);

    auto *menuBar = new QMenuBar(this);
    menuBar->setNativeMenuBar(false);
    menuBar->addMenu(QStringLiteral("文件(&F)"))
        ->addAction(QStringLiteral("关闭"), QKeySequence(Qt::CTRL | Qt::Key_X), this, &QDialog::reject)
        ->setObjectName(QStringLiteral("MenuClose"));
    layout->setMenuBar(menuBar);

    auto *toolbar = new QToolBar(this);
    toolbar->setObjectName(QStringLiteral("Toolbar1"));
    toolbar->addAction(QStringLiteral("新增"), this, &frmReportKey::New_Click)->setObjectName(QStringLiteral("New"));
    toolbar->addAction(QStringLiteral("修改"), this, &frmReportKey::Update_Click)->setObjectName(QStringLiteral("Update"));
    toolbar->addAction(QStringLiteral("删除"), this, &frmReportKey::deleteSelectedKey)->setObjectName(QStringLiteral("Delete"));
    toolbar->addSeparator();
    toolbar->addAction(QStringLiteral("关闭"), this, &QDialog::reject)->setObjectName(QStringLiteral("Exit"));
    layout->addWidget(toolbar);

    auto *frame = new QGroupBox(QStringLiteral("关键字"), this);
    auto *frameLayout = new QVBoxLayout(frame);
    m_vsf1 = new ListGrid(frame);
    m_vsf1->setObjectName(QStringLiteral("vsf1"));
    m_vsf1->setColumns({{QString()},
                        {QStringLiteral("关键字")},
                        {QStringLiteral("标题")},
                        {QStringLiteral("类据来源")},
                        {QStringLiteral("类别")},
                        {QStringLiteral("数据类型")}});
    // Each column starts as wide as its caption, as the grid's own width, which the grid widens to the
    // entries as they load: the designed widths were wider than their texts in all but the last
    // column and together wider than the window, which cut 数据类型.
    for (int column = 0; column < m_vsf1->listModel()->columnCount(); ++column)
        m_vsf1->setOwnColumnWidth(column, m_vsf1->horizontalHeader()->sectionSizeHint(column));
    m_vsf1->verticalHeader()->setMinimumSectionSize(twipsToPixels(300));
    frameLayout->addWidget(m_vsf1);
    layout->addWidget(frame, 1);

    // The result is not looked at here: when the read fails, the window is still built, with no
    // rows loaded.
    getReportKey();
}

// Builds the new rows completely before setRows() replaces the old ones, so a failed read returns
// false with the grid as it was.
bool frmReportKey::getReportKey()
{
    const Result<QList<ReportKey>> keys = m_context.withDatabase(&getReportKeys);
    if (!m_context.showIfFailed(keys))
        return false;
    std::vector<ListGridRow> rows;
    for (const ReportKey &key : *keys) {
        // The noid goes in twice: as the first cell and as the row id, which is what
        // selectedKeyId() reads.
        rows.push_back(
            {{key.noid, key.key, key.keyName, sourceCaption(key.source), classCell(key), fieldTypeCaption(key.fieldType)},
             key.noid});
    }
    m_vsf1->listModel()->setRows(std::move(rows));
    return true;
}

// 0 stands for "no key" and is also the id that opens the editor for a new key, so callers that
// need an existing key must test for it first.
int frmReportKey::selectedKeyId() const
{
    const int row = m_vsf1->currentRow();
    if (row < 0 || row >= m_vsf1->listModel()->rowCount())
        return 0;
    return m_vsf1->listModel()->rowId(row).toInt();
}

void frmReportKey::showEditor(int keyId)
{
    frmReportKeyPro editor(m_context, keyId, this);
    // The editor's result tells nothing about changes: its save() leaves it open and its close
    // commands go through reject(). The grid is therefore reloaded however it was closed.
    editor.exec();
    getReportKey();
}

void frmReportKey::New_Click()
{
    showEditor(0);
}

void frmReportKey::Update_Click()
{
    if (const int keyId = selectedKeyId(); keyId != 0)
        showEditor(keyId);
}

// Asks, deletes in the account set, then drops the grid row. Any answer but Yes, or a failed
// delete, returns before the grid is touched.
void frmReportKey::deleteSelectedKey()
{
    const int keyId = selectedKeyId();
    if (keyId == 0)
        return;
    if (m_context.message(MsgConfirmDelete, MessageIcon::None, MessageButtons::YesNo) != MessageAnswer::Yes)
        return;
    const Status deleted = m_context.withDatabase([keyId](const QSqlDatabase &db) { return deleteKey(db, keyId); });
    if (!m_context.showIfFailed(deleted))
        return;
    m_context.message(MsgDeleted, MessageIcon::Information);
    m_vsf1->listModel()->removeRows(m_vsf1->currentRow(), 1);
}

} // namespace Dovrak::SelfReport

#include "moc_frmreportkey.cpp"
