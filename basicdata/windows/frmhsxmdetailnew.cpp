/*
 * Takes the definition of one new field on a sheet of nine rows and adds it to the class given by
 * the designer window. Each row has a visible value and a hidden code; fps1_ComboCloseUp() keeps
 * the code in step with the chosen word, and input() reads the codes for type, null and value
 * class, and the visible values for the rest. getItemClassInfo() has to run before the dialog is
 * shown, to offer the value classes and a field name. Saving goes through insert(), refreshes the
 * designer's grid and leaves the dialog open for the next field.
 */
#include "basicdata/windows/frmhsxmdetailnew.h"

#include "basicdata/windows/frmhsxm.h"

#include "common/db/numbers.h"
#include "common/platform/messages.h"
#include "common/ui/sheet.h"
#include "common/ui/windowbars.h"

#include <QHeaderView>
#include <QMenuBar>
#include <QStyle>
#include <QToolBar>
#include <QVBoxLayout>

namespace Dovrak::BasicData {

namespace {

// Words and codes are matched by position: the index of the chosen word picks the code. A new word
// needs its code at the same place in the other list; for null, 能 goes with "0" and 不能 with "1".
const QStringList DetailNewTypeWords = {QStringLiteral("字符类型"), QStringLiteral("日期"), QStringLiteral("数字"),
                                        QStringLiteral("货币")};
const QStringList DetailNewTypeCodes = {TextTypeCode, DateTypeCode, NumberTypeCode, CurrencyTypeCode};
const QStringList DetailNewNullWords = {QStringLiteral("能"), QStringLiteral("不能")};
const QStringList DetailNewNullCodes = {QStringLiteral("0"), QStringLiteral("1")};
const QString DetailNewNoClass = QStringLiteral("无");
constexpr double DetailNewBound = 99999999.99;

} // namespace

// The designer is both the Qt parent and the source of the database context, so it has to outlive
// this dialog.
frmHSXMDetailNew::frmHSXMDetailNew(frmHSXM *designer, int classId)
    : QDialog(designer, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint), m_designer(designer), m_classId(classId),
      m_fps1(new Sheet(this))
{
    setObjectName(QStringLiteral("frmHSXMDetailNew"));
    setWindowTitle(QStringLiteral("新增明细信息"));
    resize(420, 360);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    QMenuBar *menuBar = addWindowMenuBar(this, layout);
    addCloseMenuAction(menuBar->addMenu(QStringLiteral("文件(&F)")), this, QStringLiteral("退出"), QStringLiteral("MenuExit"));
    QToolBar *toolbar = addWindowToolBar(this, layout);
    toolbar
        ->addAction(style()->standardIcon(QStyle::SP_DialogSaveButton), QStringLiteral("保存"), this,
                    &frmHSXMDetailNew::Save_Click)
        ->setObjectName(QStringLiteral("Save"));
    addCloseToolAction(toolbar, this, QStringLiteral("关闭"));

    m_fps1->setObjectName(QStringLiteral("fps1"));
    // Captions are locked, values are open to the user, and the third column stays hidden and
    // carries the codes.
    m_fps1->setColumns({{QStringLiteral("名称"), CellType::text(), true, false},
                        {QStringLiteral("值"), CellType::text(), false, false},
                        {QStringLiteral("隐含列"), CellType::text(), true, true}});
    SheetModel *model = m_fps1->sheetModel();
    // The row count, the loop below and the captions array must agree on nine, and the captions
    // must follow the order of the row constants.
    model->setRowCount(9);
    const QString captions[] = {QStringLiteral("名称"),       QStringLiteral("字段名称"), QStringLiteral("数据类型"),
                                QStringLiteral("小数点位数"), QStringLiteral("最大值"),   QStringLiteral("最小值"),
                                QStringLiteral("缺省值"),     QStringLiteral("能否为空"), QStringLiteral("核算项目或子项目")};
    for (int row = 0; row < 9; ++row)
        model->setValue(row, CaptionColumn, captions[row]);
    model->setCellType(TypeRow, ValueColumn, CellType::combo(DetailNewTypeWords));
    model->setValue(TypeRow, ValueColumn, DetailNewTypeWords.first());
    model->setValue(TypeRow, CodeColumn, DetailNewTypeCodes.first());
    // Decimals are limited to 0 to 10; maximum and minimum share the same range in both
    // directions, with two decimals.
    model->setCellType(DecimalsRow, ValueColumn, CellType::number(0, 0, 10));
    model->setCellType(MaximumRow, ValueColumn, CellType::number(2, -DetailNewBound, DetailNewBound));
    model->setCellType(MinimumRow, ValueColumn, CellType::number(2, -DetailNewBound, DetailNewBound));
    model->setCellType(NullRow, ValueColumn, CellType::combo(DetailNewNullWords));
    model->setValue(NullRow, ValueColumn, DetailNewNullWords.first());
    model->setValue(NullRow, CodeColumn, DetailNewNullCodes.first());
    model->setCellType(ValueClassRow, ValueColumn, CellType::combo({DetailNewNoClass}));
    model->setValue(ValueClassRow, ValueColumn, DetailNewNoClass);
    // m_valueCodes must already have an entry here, before getItemClassInfo() has run, because
    // first() may not be called on an empty list.
    model->setValue(ValueClassRow, CodeColumn, m_valueCodes.first());
    // The sheet starts with the text type, for which decimals and bounds do not apply.
    lockNumberRows(true);
    m_fps1->verticalHeader()->hide();
    m_fps1->horizontalHeader()->setStretchLastSection(true);
    m_fps1->setColumnWidth(CaptionColumn, 130);
    layout->addWidget(m_fps1, 1);
    // Connected last, so the starting values set above do not reach the handler.
    connect(model, &SheetModel::cellEdited, this, &frmHSXMDetailNew::fps1_ComboCloseUp);
}

// Names and codes grow together, so the index in the list fits m_valueCodes: a class 12 of kind K
// gets the code "12,K", and "-1,-1" stands first for no class. After a failed read the starting
// entry remains and no field name is proposed.
void frmHSXMDetailNew::getItemClassInfo()
{
    const Result<QList<ValueClass>> classes = m_designer->call().withDatabase(&readValueClasses);
    if (!showIfFailed(classes, MessageIcon::Error))
        return;
    QStringList names{DetailNewNoClass};
    m_valueCodes = {QStringLiteral("-1,-1")};
    for (const ValueClass &valueClass : classes.value()) {
        names.append(valueClass.name);
        m_valueCodes.append(QString::number(valueClass.id) + u',' + valueClass.kind);
    }
    SheetModel *model = m_fps1->sheetModel();
    model->setCellType(ValueClassRow, ValueColumn, CellType::combo(names));
    model->setValue(ValueClassRow, ValueColumn, DetailNewNoClass);
    model->setValue(ValueClassRow, CodeColumn, m_valueCodes.first());
    getNewFieldName();
}

// A failed proposal is shown and leaves the cell as it is; the user can still type a name.
void frmHSXMDetailNew::getNewFieldName()
{
    const Result<QString> proposed = m_designer->call().withDatabase(&proposeFieldName);
    if (showIfFailed(proposed, MessageIcon::Error))
        m_fps1->sheetModel()->setValue(FieldNameRow, ValueColumn, proposed.value());
}

void frmHSXMDetailNew::lockNumberRows(bool locked)
{
    for (int row : {int(DecimalsRow), int(MaximumRow), int(MinimumRow)}) {
        m_fps1->sheetModel()->setCellLocked(row, ValueColumn, locked);
        m_fps1->sheetModel()->setCellLocked(row, CodeColumn, locked);
    }
}

// Keeps the hidden code of a list row at the entry chosen; a value class makes the field a text-typed
// id, and only a number field opens its decimals and bounds.
void frmHSXMDetailNew::fps1_ComboCloseUp(int row, int column)
{
    // Accepting the value column alone also keeps the code written below from being handled as a
    // choice of its own.
    if (column != ValueColumn || (row != TypeRow && row != NullRow && row != ValueClassRow))
        return;
    SheetModel *model = m_fps1->sheetModel();
    // A text that matches no entry gives a negative index, and the last valid code stays.
    const int index = model->comboIndex(row, ValueColumn);
    if (index < 0)
        return;
    const QStringList &codes = row == TypeRow ? DetailNewTypeCodes : row == NullRow ? DetailNewNullCodes : m_valueCodes;
    model->setValue(row, CodeColumn, codes.value(index));
    if (row == ValueClassRow) {
        // Word and code of the type are both reset, as input() reads only the code while the user
        // sees only the word. Going back to 无 leaves the type as it is.
        const QString shown = model->text(ValueClassRow, ValueColumn);
        if (!shown.isEmpty() && shown != DetailNewNoClass) {
            model->setValue(TypeRow, ValueColumn, DetailNewTypeWords.first());
            model->setValue(TypeRow, CodeColumn, DetailNewTypeCodes.first());
        }
    }
    // Currency is not the number type here, so it locks decimals and bounds just as text and date
    // do.
    if (row == TypeRow)
        lockNumberRows(model->text(TypeRow, CodeColumn) != NumberTypeCode);
}

NewFieldInput frmHSXMDetailNew::input() const
{
    const SheetModel *model = m_fps1->sheetModel();
    NewFieldInput input;
    input.caption = model->text(CaptionRow, ValueColumn);
    input.fieldName = model->text(FieldNameRow, ValueColumn);
    input.typeCode = model->text(TypeRow, CodeColumn);
    // An empty cell becomes an empty text instead of a zero, so a bound left open stays distinct
    // from a bound of 0.
    const auto number = [model](int row) {
        const QVariant value = model->value(row, ValueColumn);
        return value.isValid() && !value.isNull() ? decimalText(value.toDouble()) : QString();
    };
    input.decimals = number(DecimalsRow);
    input.maximum = number(MaximumRow);
    input.minimum = number(MinimumRow);
    input.defaultValue = model->text(DefaultRow, ValueColumn);
    input.nullCode = model->text(NullRow, CodeColumn);
    // "12,K" splits into id 12 and kind K. With "-1,-1" the value class of the input keeps its
    // default, and so it does for a kind with a comma in it, which would give three parts.
    const QStringList valueCode = model->text(ValueClassRow, CodeColumn).split(u',');
    if (valueCode.size() == 2 && valueCode.first() != u"-1") {
        input.valueClassId = valueCode.first().toInt();
        input.valueClassKind = valueCode.last();
    }
    return input;
}

bool frmHSXMDetailNew::insert()
{
    // Brings a value still being typed into the sheet; if it is not accepted, nothing is added.
    if (!m_fps1->commitEditing())
        return false;
    const NewFieldInput typed = input();
    const Status added = m_designer->call().withDatabase([&](const QSqlDatabase &db) { return addField(db, m_classId, typed); });
    if (!added) {
        showFailure(added.problem(), MessageIcon::Error);
        // A refusal can name the row at fault, and the cursor goes there. Other failures, or a
        // refusal without a row, leave the cursor where it is.
        if (added.wasRefused() && added.place().row >= 0)
            m_fps1->setCurrentCell(added.place().row, ValueColumn);
        return false;
    }
    return true;
}

void frmHSXMDetailNew::Save_Click()
{
    if (!insert())
        return;
    information(QStringLiteral("数据保存成功!"));
    m_designer->findInfo(m_classId);
    SheetModel *model = m_fps1->sheetModel();
    // Just caption and field name are cleared; type, bounds, default and value class stay for the
    // next field. The name is emptied before a new one is proposed, so if the proposal fails the
    // cell is blank and does not repeat the name just used.
    model->setValue(CaptionRow, ValueColumn, QString());
    model->setValue(FieldNameRow, ValueColumn, QString());
    m_fps1->setCurrentCell(CaptionRow, ValueColumn);
    getNewFieldName();
}

} // namespace Dovrak::BasicData

#include "moc_frmhsxmdetailnew.cpp"
