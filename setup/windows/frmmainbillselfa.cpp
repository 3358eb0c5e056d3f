/*
 * Presents one header field as a sheet of rows and writes the accepted rows back into the caller's
 * field. fill() loads the rows from m_edit, a working copy, and rowEdited() adjusts the class rows
 * when the kind changes. saveSelfItem() collects the rows into a second copy and assigns it
 * through m_field only after all checks pass. m_field is a reference, so the field must outlive
 * the sheet.
 */
#include "setup/windows/frmmainbillselfa.h"

#include "setup/core/designsave.h"

#include "common/platform/messages.h"

#include <QMenu>

namespace Dovrak::Setup {

frmMainBillSelfA::frmMainBillSelfA(HeaderItem &field, ClassCatalogue classes, QWidget *parent)
    : PropertySheet(QStringLiteral("frmMainBillSelfA"), QStringLiteral("单据自定义(主表)"), 7950, 5250, parent), m_field(field),
      m_edit(field), m_classes(std::move(classes))
{
    QMenu *file = addMenu(QStringLiteral("MenuFile"), QStringLiteral("文件(&F)"));
    QAction *close = file->addAction(QStringLiteral("关闭"), QKeySequence(Qt::CTRL | Qt::Key_X), this, &QDialog::reject);
    close->setObjectName(QStringLiteral("MenuFileClose"));
    connect(addToolButton(QStringLiteral("Save"), QStringLiteral("保存")), &QAction::triggered, this, [this]() {
        if (!saveSelfItem())
            return;
        information(QStringLiteral("保存成功!"));
        accept();
    });
    connect(addToolButton(QStringLiteral("Exit"), QStringLiteral("关闭")), &QAction::triggered, this, &QDialog::reject);
    fill();
}

void frmMainBillSelfA::fill()
{
    using namespace SheetA;
    setRows({QStringLiteral("标题"), QStringLiteral("字段名"), QStringLiteral("能否为空"), QStringLiteral("类别"),
             QStringLiteral("核算项目"), QStringLiteral("基础资料"), QStringLiteral("TabIndex"), QStringLiteral("是否系统自带"),
             QStringLiteral("是否可见")});
    setTextRow(Caption, m_edit.caption);
    setTextRow(FieldName, m_edit.fieldName, true);
    setCheckRow(CanNull, m_edit.canNull);
    setChoiceRow(Kind, kindChoices(), m_edit.kind);
    const QString kind = m_edit.kind.trimmed();
    // One classId serves both lists, so only the row matching the kind receives it: with kind "2"
    // the code list gets the id and the tree class row gets an empty code.
    setChoiceRow(TreeClass, m_classes.treeClasses, kind == u"1" ? m_edit.classId : QString());
    setChoiceRow(CodeList, m_classes.codeLists, kind == u"2" ? m_edit.classId : QString());
    setNumberRow(TabIndex, m_edit.tabIndex, 0, 100, true);
    setCheckRow(System, m_edit.systemType);
    setCheckRow(Visible, m_edit.isVisible);
    m_hidden = hiddenRows(m_edit.kind);
    applyHiddenRows(m_hidden, {TreeClass, CodeList, System});
}

void frmMainBillSelfA::readBack(HeaderItem &into) const
{
    using namespace SheetA;
    into.caption = textOf(Caption);
    into.canNull = flagOf(CanNull);
    into.kind = codeOf(Kind);
    if (into.kind.isEmpty())
        into.kind = QStringLiteral("0");
    // A class chosen under an earlier kind is not kept: kind "1" reads the tree row, "2" the list
    // row, and other kinds store "0".
    into.classId = into.kind == u"1" ? codeOf(TreeClass) : into.kind == u"2" ? codeOf(CodeList) : QStringLiteral("0");
    into.isVisible = flagOf(Visible);
    into.tabIndex = textOf(TabIndex).trimmed();
}

void frmMainBillSelfA::rowEdited(int row)
{
    if (row != SheetA::Kind)
        return;
    // Only the kind is taken from the sheet here; the other rows keep what was typed until
    // readBack().
    m_edit.kind = codeOf(SheetA::Kind);
    chooseHeaderKind(m_edit, m_hidden, m_classes);
    const QString kind = m_edit.kind;
    if (kind == u"1")
        setChoiceRow(SheetA::TreeClass, m_classes.treeClasses, m_edit.classId);
    else if (kind == u"2")
        setChoiceRow(SheetA::CodeList, m_classes.codeLists, m_edit.classId);
    applyHiddenRows(m_hidden, {SheetA::TreeClass, SheetA::CodeList});
}

bool frmMainBillSelfA::saveSelfItem()
{
    if (!acceptValues())
        return false;
    // Starting from m_field keeps the members readBack() does not set, such as the field name, and
    // leaves the model unchanged if the class check refuses.
    HeaderItem edited = m_field;
    readBack(edited);
    if (!m_classes.allows(edited.kind, edited.classId)) {
        warning(edited.kind == u"1" ? MsgChooseClassRecord : MsgChooseListEntry);
        return false;
    }
    m_field = edited;
    return true;
}

} // namespace Dovrak::Setup

#include "moc_frmmainbillselfa.cpp"
