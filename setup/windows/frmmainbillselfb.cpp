/*
 * Edits the grid columns of a bill design one at a time in a single sheet that can step through
 * them. fill() copies a column into m_edit and rebuilds the rows, and rowEdited() passes a changed
 * kind or data type through the property rules and shows the result. saveSelfItem() writes the
 * rows into the design and then calls the saved handler. m_column counts from 1 while the design's
 * list counts from 0, so each access subtracts one.
 */
#include "setup/windows/frmmainbillselfb.h"

#include "setup/core/designsave.h"

#include "common/platform/messages.h"

#include <QMenu>

namespace Dovrak::Setup {

// The design is held by reference and written on every successful save, so it must outlive the
// sheet.
frmMainBillSelfB::frmMainBillSelfB(BillDesign &design, int column, ClassCatalogue classes, QWidget *parent)
    : PropertySheet(QStringLiteral("frmMainBillSelfB"), QStringLiteral("单据自定义(分录)"), 9045, 5685, parent), m_design(design),
      m_classes(std::move(classes))
{
    QMenu *file = addMenu(QStringLiteral("MenuFile"), QStringLiteral("文件(&F)"));
    file->addAction(QStringLiteral("关闭"), QKeySequence(Qt::CTRL | Qt::Key_X), this, &QDialog::reject)
        ->setObjectName(QStringLiteral("MenuFileClose"));
    QMenu *edit = addMenu(QStringLiteral("MenuEdit"), QStringLiteral("编辑(&E)"));
    edit->addAction(QStringLiteral("后一个"), QKeySequence(Qt::CTRL | Qt::Key_N), this, &frmMainBillSelfB::showNext)
        ->setObjectName(QStringLiteral("MenuEditNext"));
    edit->addAction(QStringLiteral("前一个"), this, &frmMainBillSelfB::showPrevious)
        ->setObjectName(QStringLiteral("MenuEditBack"));
    edit->addAction(QStringLiteral("最前一个"), this, &frmMainBillSelfB::showFirst)->setObjectName(QStringLiteral("MenuFirst"));
    edit->addAction(QStringLiteral("最后一个"), QKeySequence(Qt::CTRL | Qt::Key_E), this, &frmMainBillSelfB::showLast)
        ->setObjectName(QStringLiteral("MenuLast"));

    connect(addToolButton(QStringLiteral("Save"), QStringLiteral("保存")), &QAction::triggered, this,
            &frmMainBillSelfB::saveSelfItem);
    connect(addToolButton(QStringLiteral("Back"), QStringLiteral("后退")), &QAction::triggered, this,
            &frmMainBillSelfB::showPrevious);
    connect(addToolButton(QStringLiteral("Next"), QStringLiteral("前进")), &QAction::triggered, this,
            &frmMainBillSelfB::showNext);
    connect(addToolButton(QStringLiteral("First"), QStringLiteral("首页")), &QAction::triggered, this,
            &frmMainBillSelfB::showFirst);
    connect(addToolButton(QStringLiteral("End"), QStringLiteral("末页")), &QAction::triggered, this, &frmMainBillSelfB::showLast);
    connect(addToolButton(QStringLiteral("Exit"), QStringLiteral("关闭")), &QAction::triggered, this, &QDialog::reject);
    fill(column);
}

void frmMainBillSelfB::fill(int column)
{
    using namespace SheetB;
    // An out-of-range number leaves the shown column in place. This also covers an empty design,
    // where showFirst() asks for 1 and showLast() for 0.
    if (column < 1 || column > m_design.columns().size())
        return;
    m_column = column;
    // Replacing m_edit drops whatever was typed for the previous column but not saved.
    m_edit = m_design.columns().at(column - 1);
    setRows({QStringLiteral("标题"), QStringLiteral("字段名"), QStringLiteral("类别"), QStringLiteral("核算项目"),
             QStringLiteral("基础资料"), QStringLiteral("数据类型"), QStringLiteral("小数点位数"), QStringLiteral("是否多行"),
             QStringLiteral("公式"), QStringLiteral("是否参加合计"), QStringLiteral("红字时是否改变符号"),
             QStringLiteral("能否为空"), QStringLiteral("所在的列"), QStringLiteral("是否锁住"), QStringLiteral("是否插入到表中"),
             QStringLiteral("是否可见"), QStringLiteral("系统类别"), QStringLiteral("系统类别ID")});
    setTextRow(Caption, m_edit.caption);
    setTextRow(FieldName, m_edit.fieldName, true);
    const QString kind = m_edit.kind.trimmed();
    setChoiceRow(Kind, kindChoices(), kind);
    // The class id goes only to the row that matches the kind; the other row gets an empty code,
    // so an id from one list is not looked up in the other.
    setChoiceRow(TreeClass, m_classes.treeClasses, kind == u"1" ? m_edit.classId : QString());
    setChoiceRow(CodeList, m_classes.codeLists, kind == u"2" ? m_edit.classId : QString());
    setChoiceRow(DataType, dataTypeChoices(), m_edit.dataType);
    setNumberRow(Decimals, m_edit.numberDec, 0, 6, true);
    setCheckRow(MultiRows, m_edit.multiRows);
    setTextRow(Formula, m_edit.formula);
    setCheckRow(Sum, m_edit.isSum);
    setCheckRow(Red, m_edit.isRed);
    setCheckRow(CanNull, m_edit.canNull);
    // The position at load is only shown (the designer's save writes the current one): a column added
    // since has none.
    setNumberRow(Col, m_edit.loadedCol, 0, 100, false);
    setCheckRow(Lock, m_edit.isLock);
    setCheckRow(Insert, m_edit.isInsert);
    setCheckRow(Visible, m_edit.isVisible);
    setTextRow(SystemType, m_edit.systemType);
    setTextRow(SystemRole, m_edit.systemTypeId.trimmed().isEmpty() ? QStringLiteral("0") : m_edit.systemTypeId);
    // The role id alone decides whether both system rows are locked; the lock is set either way,
    // so stepping from a locked column to an unlocked one frees them.
    const bool locked = systemRowsLocked(m_edit.systemTypeId);
    setRowLocked(SystemType, locked);
    setRowLocked(SystemRole, locked);
    m_hidden = hiddenRows(m_edit.kind, m_edit.dataType);
    showNumberRows();
}

void frmMainBillSelfB::showNumberRows()
{
    using namespace SheetB;
    // These are the rows whose visibility depends on the kind or data type. fill() and rowEdited()
    // share the list, so a row added to those rules has to be added here too.
    applyHiddenRows(m_hidden, {TreeClass, CodeList, DataType, Decimals, MultiRows, Formula, Sum, Red});
}

void frmMainBillSelfB::readBack(ColumnItem &into) const
{
    using namespace SheetB;
    into.caption = textOf(Caption);
    into.kind = codeOf(Kind);
    // A kind other than "1" or "2" has no class and stores "0", whatever the two class rows still
    // hold.
    into.classId = into.kind == u"1" ? codeOf(TreeClass) : into.kind == u"2" ? codeOf(CodeList) : QStringLiteral("0");
    into.dataType = codeOf(DataType);
    into.numberDec = textOf(Decimals).trimmed();
    into.multiRows = flagOf(MultiRows);
    into.formula = textOf(Formula);
    into.isSum = flagOf(Sum);
    into.isRed = flagOf(Red);
    into.canNull = flagOf(CanNull);
    into.loadedCol = textOf(Col).trimmed();
    into.isLock = flagOf(Lock);
    into.isInsert = flagOf(Insert);
    into.isVisible = flagOf(Visible);
    // A blank system row is stored as "0", matching what fill() shows for a blank role id.
    into.systemType = textOf(SystemType).trimmed().isEmpty() ? QStringLiteral("0") : textOf(SystemType).trimmed();
    into.systemTypeId = textOf(SystemRole).trimmed().isEmpty() ? QStringLiteral("0") : textOf(SystemRole).trimmed();
}

void frmMainBillSelfB::rowEdited(int row)
{
    using namespace SheetB;
    if (row == DataType) {
        // The whole sheet is read first because the rows below are refilled from m_edit; without
        // this, a value typed since the last fill would be overwritten by the older one.
        readBack(m_edit);
        chooseDataType(m_edit, m_hidden);
    } else if (row == Kind) {
        readBack(m_edit);
        chooseKind(m_edit, m_hidden, m_classes);
        // For a reference kind the data type, formula and class rows are also refilled from m_edit
        // after the rule has run, so the sheet shows what a save will read.
        if (m_edit.kind == u"1" || m_edit.kind == u"2") {
            setChoiceRow(DataType, dataTypeChoices(), m_edit.dataType);
            setTextRow(Formula, m_edit.formula);
            if (m_edit.kind == u"1")
                setChoiceRow(TreeClass, m_classes.treeClasses, m_edit.classId);
            else
                setChoiceRow(CodeList, m_classes.codeLists, m_edit.classId);
        }
    } else {
        // Other rows do not affect their neighbours. Their values stay in the sheet until the next
        // readBack().
        return;
    }
    setNumberRow(Decimals, m_edit.numberDec, 0, 6, true);
    setCheckRow(MultiRows, m_edit.multiRows);
    setCheckRow(Sum, m_edit.isSum);
    setCheckRow(Red, m_edit.isRed);
    showNumberRows();
}

bool frmMainBillSelfB::saveSelfItem()
{
    // The range is tested before the typed values, since the column is looked up by position
    // below.
    if (m_column < 1 || m_column > m_design.columns().size() || !acceptValues())
        return false;
    // The base is the model's column, not m_edit, so members that readBack() skips, such as the
    // field name, keep their stored values.
    ColumnItem edited = m_design.columns().at(m_column - 1);
    readBack(edited);
    if (!m_classes.allows(edited.kind, edited.classId)) {
        warning(edited.kind == u"1" ? MsgChooseClassRecord : MsgChooseListEntry);
        return false;
    }
    m_design.columns()[m_column - 1] = edited;
    // The handler is optional, and calling an empty std::function would throw. It runs after the
    // design has been updated, so it can read the new column.
    if (m_saved)
        m_saved(m_column);
    return true;
}

void frmMainBillSelfB::showNext()
{
    // On the last column this does nothing: with 3 columns, 2 steps to 3 and 3 stays.
    if (m_column < m_design.columns().size())
        fill(m_column + 1);
}

void frmMainBillSelfB::showPrevious()
{
    if (m_column >= 2)
        fill(m_column - 1);
}

void frmMainBillSelfB::showFirst()
{
    fill(1);
}

void frmMainBillSelfB::showLast()
{
    // The size is also the number of the last column, because columns count from 1 here.
    fill(int(m_design.columns().size()));
}

} // namespace Dovrak::Setup

#include "moc_frmmainbillselfb.cpp"
