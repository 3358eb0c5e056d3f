/*
 * Lets the user edit how bill numbers are formed and writes the rules back to the program
 * database. The constructor builds the grid and fills it through loadBillNoRules, which also keeps
 * the rules read in m_saved. Saving turns the grid back into rules with shownRules, checks them,
 * stores them and makes them the new m_saved. Closing compares the grid with m_saved and offers to
 * save when they differ.
 */
#include "main/windows/admin/frmbillnomanage.h"

#include "main/core/programdb.h"
#include "main/windows/admin/adminwindows.h"
#include "main/windows/dialogparts.h"

#include "common/platform/messages.h"
#include "common/ui/sheet.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

namespace Dovrak {

namespace {

// Compares just the fields the user can edit in the grid. The type id and default name are left
// out because their column is filled by the load and not edited.
bool sameRules(const QList<Admin::BillNoRule> &a, const QList<Admin::BillNoRule> &b)
{
    if (a.size() != b.size())
        return false;
    for (qsizetype i = 0; i < a.size(); ++i) {
        if (a[i].pattern != b[i].pattern || a[i].lastSerial != b[i].lastSerial || a[i].serialLength != b[i].serialLength
            || a[i].billName != b[i].billName)
            return false;
    }
    return true;
}

} // namespace

frmBillNoManage::frmBillNoManage(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmBillNoManage"));
    setWindowTitle(QStringLiteral("单据编号管理"));
    auto *layout = new QVBoxLayout(this);
    auto *tab = new QTabWidget(this);
    tab->setObjectName(QStringLiteral("SSTab1"));
    auto *page = new QWidget(tab);
    auto *pageLayout = new QVBoxLayout(page);
    m_fps1 = new Sheet(page);
    m_fps1->setObjectName(QStringLiteral("fps1"));
    pageLayout->addWidget(m_fps1);
    tab->addTab(page, QStringLiteral("编号设置"));
    layout->addWidget(tab);

    // The order must follow the Column enum, whose first value is 1. The untitled entry takes
    // position 0 and keeps the others aligned.
    m_fps1->setColumns({
        {QString(), CellType::text(), true, true},
        {QStringLiteral("单据类型"), CellType::text(), true, false},
        {QStringLiteral("前缀"), CellType::text(), false, false},
        {QStringLiteral("最大编号"), CellType::number(0, 0, double(Admin::MaxLastSerial)), false, false},
        {QStringLiteral("序号长度"), CellType::number(0, Admin::MinSerialLength, Admin::MaxSerialLength), false, false},
        {QStringLiteral("单据名称"), CellType::text(), false, false},
    });
    m_fps1->verticalHeader()->hide();
    m_fps1->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    QPushButton *save = makeButton(this, QStringLiteral("cmdXPOK"), QStringLiteral("保存(&S)"));
    QPushButton *close = makeButton(this, QStringLiteral("cmdXPClose"), QStringLiteral("关闭(&C)"));
    buttons->addWidget(save);
    buttons->addWidget(close);
    layout->addLayout(buttons);
    connect(save, &QPushButton::clicked, this, [this] { cmdXPOK_Click(); });
    connect(close, &QPushButton::clicked, this, &frmBillNoManage::reject);
    setFixedSize(640, 260);

    loadBillNoRules();
}

// A failed read returns before the grid or m_saved is touched, so both still hold what they held
// before.
bool frmBillNoManage::loadBillNoRules()
{
    const Result<QList<Admin::BillNoRule>> rules = withProgramDB(&Admin::loadBillNoRules);
    if (!showIfFailed(rules))
        return false;
    SheetModel *model = m_fps1->sheetModel();
    model->setRowCount(int(rules->size()));
    for (int row = 0; row < rules->size(); ++row) {
        const Admin::BillNoRule &rule = rules->at(row);
        model->setValue(row, ColTypeName, rule.defaultBillName);
        // The bill type id travels as the id of the type name cell, and shownRules reads it back
        // from there to tell which rule a row belongs to.
        model->setCellId(row, ColTypeName, QString::number(rule.typeId));
        model->setValue(row, ColPattern, rule.pattern);
        model->setValue(row, ColLastSerial, double(rule.lastSerial));
        model->setValue(row, ColLength, rule.serialLength);
        model->setValue(row, ColBillName, rule.billName);
    }
    m_saved = *rules;
    return true;
}

// Gives one rule per grid row in row order, so an index into the result is also a row number.
// cmdXPOK_Click relies on this to activate the row of an unnamed rule.
QList<Admin::BillNoRule> frmBillNoManage::shownRules() const
{
    const SheetModel *model = m_fps1->sheetModel();
    QList<Admin::BillNoRule> rules;
    for (int row = 0; row < model->rowCount(); ++row) {
        rules.append({model->cellId(row, ColTypeName).toInt(), model->text(row, ColTypeName),
                      model->value(row, ColPattern).toString(), qint64(model->number(row, ColLastSerial)),
                      int(model->number(row, ColLength)), model->value(row, ColBillName).toString()});
    }
    return rules;
}

bool frmBillNoManage::refuseEmptyNumber()
{
    // Looks at the raw cell values because shownRules turns them into plain integers, which cannot
    // show that a cell was empty. Rows are checked from the top, the last serial before the
    // length: a row lacking both is reported for its last serial.
    const SheetModel *model = m_fps1->sheetModel();
    for (int row = 0; row < model->rowCount(); ++row) {
        for (const auto &[column, message] :
             {std::pair{ColLastSerial, &MsgEnterLastSerial}, std::pair{ColLength, &MsgEnterSerialLength}}) {
            if (!model->value(row, column).isValid()) {
                showMessage(*message, MessageIcon::Information);
                m_fps1->setFocus();
                m_fps1->setCurrentCell(row, column);
                return true;
            }
        }
    }
    return false;
}

bool frmBillNoManage::cmdXPOK_Click()
{
    // Text still in an open cell editor is committed first, or the rules read below would miss it.
    if (!m_fps1->commitEditing())
        return false;
    const QList<Admin::BillNoRule> rules = shownRules();
    if (const qsizetype unnamed = Admin::firstUnnamedRule(rules); unnamed >= 0) {
        showMessage(Admin::MsgEnterBillName, MessageIcon::Information);
        m_fps1->setFocus();
        m_fps1->setCurrentCell(int(unnamed), ColBillName);
        return false;
    }
    if (refuseEmptyNumber())
        return false;
    if (!showIfFailed(withProgramDB([&](const QSqlDatabase &db) { return Admin::saveBillNoRules(db, rules); })))
        return false;
    // Set only once the save has succeeded. After a failure the rows still count as changed, and
    // closing asks again.
    m_saved = rules;
    information(Admin::MsgBillNoRulesSaved);
    return true;
}

bool frmBillNoManage::isChanged() const
{
    return !sameRules(shownRules(), m_saved);
}

// Qt also sends Esc and the close box here, so each way of closing meets the same question.
// Returning without calling the base method keeps the window open.
void frmBillNoManage::reject()
{
    if (!m_fps1->commitEditing())
        return;
    if (isChanged() && !settleChanges([this] { return cmdXPOK_Click(); }))
        return;
    QDialog::reject();
}

} // namespace Dovrak

#include "moc_frmbillnomanage.cpp"
