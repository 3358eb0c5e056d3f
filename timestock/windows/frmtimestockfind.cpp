/*
 * Collects stock conditions in a ten-row grid and runs them into a result window that the dialog
 * owns. Choosing a field sets up the row's hidden columns, its operator list and its value cell.
 * 确定 commits the open editor, turns the rows into one bound condition, queries with it and, on
 * success, hides the dialog. load() has to come before any input, since it creates the picker and
 * reads the fields that the grid handlers index into. The result window is created on demand, and
 * closing it later also ends the dialog.
 */
#include "timestock/windows/frmtimestockfind.h"

#include "timestock/core/mdlmain.h"
#include "timestock/core/stockquery.h"
#include "timestock/core/timestockstate.h"
#include "timestock/windows/frmtimestockresult.h"
#include "timestock/windows/stockgrid.h"
#include "timestock/windows/timestockwindows.h"

#include "common/db/dates.h"
#include "common/platform/callertokens.h"
#include "common/platform/clock.h"
#include "common/platform/messages.h"
#include "common/platform/profile.h"
#include "common/ui/conditiongrid.h"
#include "common/ui/sheet.h"
#include "common/ui/waitcursor.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QVBoxLayout>

namespace Dovrak::TimeStock {

namespace {

constexpr int FindTwipsPerPixel = 15;

// Takes one text member of each field through a pointer to member. The order of the fields is
// kept, so an index into the returned list is also an index into the fields.
QStringList fieldList(const QList<FindField> &fields, QString FindField::*member)
{
    QStringList list;
    for (const FindField &field : fields)
        list.append(field.*member);
    return list;
}

} // namespace

// Builds the widgets only; the data comes with load(), which can fail. The call is copied into
// m_call, so a change made here reaches the result window only when it is handed on.
frmTimeStockFind::frmTimeStockFind(const TimeStockCall &call, QWidget *parent) : QDialog(parent), m_call(call)
{
    setObjectName(QStringLiteral("frmTimeStockFind"));
    setWindowTitle(QStringLiteral("即时库存查询"));
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    // The size is given in twips at 15 to the pixel: 6300 by 4950 becomes 420 by 330 pixels.
    setFixedSize(6300 / FindTwipsPerPixel, 4950 / FindTwipsPerPixel);
    buildWindow();
}

frmTimeStockFind::~frmTimeStockFind()
{
    // The result window goes first: it refers to this dialog.
    m_result.reset();
}

// load() runs once for each window, straight after construction, so a caller gets a window whose
// pick commands and push result are already set. After unloadResultWindow() the next call builds a
// new one.
frmTimeStockResult *frmTimeStockFind::resultWindow()
{
    if (!m_result) {
        m_result = std::make_unique<frmTimeStockResult>(*this);
        m_result->load();
    }
    return m_result.get();
}

// release() empties m_result at once. While the old window waits for its deletion,
// loadedResultWindow() already answers null and resultWindow() can build another.
void frmTimeStockFind::unloadResultWindow()
{
    if (!m_result)
        return;
    // It may be in the middle of closing itself: it goes once control is back in the event loop.
    frmTimeStockResult *window = m_result.release();
    window->hide();
    window->deleteLater();
}

// Creates and connects the controls. The grid gets its rows and handlers here, but its drop-downs
// only in addToFps(), once the fields have been read.
void frmTimeStockFind::buildWindow()
{
    auto *tabs = new QTabWidget(this);
    tabs->setObjectName(QStringLiteral("SSTab1"));
    auto *page = new QWidget(tabs);
    auto *hint = new QLabel(QStringLiteral("请从下面表格中选择查询条件"), page);
    hint->setObjectName(QStringLiteral("Label1"));
    hint->setStyleSheet(QStringLiteral("color: rgb(255, 128, 0);"));
    m_fps1 = new Sheet(page);
    m_fps1->setObjectName(QStringLiteral("fps1"));

    // Kept but neither shown nor used by the query.
    m_chkBatchno = new QCheckBox(QStringLiteral("按批次查询"), page);
    m_chkBatchno->setObjectName(QStringLiteral("chkBatchno"));
    m_chkBatchno->setVisible(false);
    auto *frame = new QGroupBox(QStringLiteral("排序"), page);
    frame->setObjectName(QStringLiteral("Frame1"));
    m_option4 = new QRadioButton(QStringLiteral("按仓库排序"), frame);
    m_option4->setObjectName(QStringLiteral("Option4"));
    m_option3 = new QRadioButton(QStringLiteral("按物料排序"), frame);
    m_option3->setObjectName(QStringLiteral("Option3"));
    m_option3->setChecked(true);
    auto *frameLayout = new QHBoxLayout(frame);
    frameLayout->addWidget(m_option4);
    frameLayout->addWidget(m_option3);
    frame->setVisible(false);

    auto *pageLayout = new QVBoxLayout(page);
    pageLayout->addWidget(hint);
    pageLayout->addWidget(m_fps1, 1);
    pageLayout->addWidget(m_chkBatchno);
    pageLayout->addWidget(frame);
    tabs->addTab(page, QStringLiteral("查询条件"));

    auto *cmdClearSeek = new QPushButton(QStringLiteral("清空查询条件"), this);
    cmdClearSeek->setObjectName(QStringLiteral("cmdClearSeek"));
    auto *cmdXPOK = new QPushButton(QStringLiteral("确定(&Q)"), this);
    cmdXPOK->setObjectName(QStringLiteral("cmdXPOK"));
    auto *cmdXPClose = new QPushButton(QStringLiteral("取消(&E)"), this);
    cmdXPClose->setObjectName(QStringLiteral("cmdXPClose"));
    // Without this QDialog would let Enter press one of the buttons, and confirming a value in the
    // grid could clear the rows, start the query or close the dialog.
    for (QPushButton *button : {cmdClearSeek, cmdXPOK, cmdXPClose})
        button->setAutoDefault(false);
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(cmdClearSeek);
    buttons->addStretch(1);
    buttons->addWidget(cmdXPOK);
    buttons->addWidget(cmdXPClose);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(tabs, 1);
    layout->addLayout(buttons);

    // The grid: ten rows of conditions; columns as the grid numbers them, 0 the row header.
    m_fps1->setColumns(conditionGridColumns());
    m_fps1->sheetModel()->setRowCount(RowCount);
    m_fps1->setColumnWidth(ColJoin, 40);
    m_fps1->setColumnWidth(ColTitle, 100);
    m_fps1->setColumnWidth(ColOperator, 80);
    m_fps1->setColumnWidth(ColValue, 130);
    m_fps1->setLeaveCellHandler([this](const CellMove &move) { return fps1_LeaveCell(move); });
    m_fps1->setKeyHandler([this](QKeyEvent *event, int row, int column) { return fps1_Key(event, row, column); });
    // Other cells depend only on the field and the operator, so edits in the remaining columns
    // need no follow-up.
    connect(m_fps1->sheetModel(), &SheetModel::cellEdited, this, [this](int row, int column) {
        if (column == ColTitle || column == ColOperator)
            fps1_ComboCloseUp(row, column, m_fps1->sheetModel()->comboIndex(row, column));
    });

    connect(cmdClearSeek, &QPushButton::clicked, this, &frmTimeStockFind::cmdClearSeek_Click);
    connect(cmdXPOK, &QPushButton::clicked, this, &frmTimeStockFind::cmdXPOK_Click);
    connect(cmdXPClose, &QPushButton::clicked, this, &frmTimeStockFind::cmdXPClose_Click);
}

bool frmTimeStockFind::load()
{
    m_picker = createObject(ClassIds::DovrakJCZL::clsBasicInfo);
    // A failed read does not stop the rest of load(): the options are still restored, so a later
    // unload() writes back what the INI file held and not the defaults of the controls.
    const bool loaded = addToFps();
    IntType = 0;
    // An option is on only when its entry reads as the number 1. A missing entry gives "0", and
    // text that is no number converts to 0 as well.
    m_option4->setChecked(GetIniS(IniSection, QStringLiteral("F05"), QStringLiteral("0")).toDouble() == 1);
    m_option3->setChecked(!m_option4->isChecked());
    m_chkBatchno->setChecked(GetIniS(IniSection, QStringLiteral("F06"), QStringLiteral("0")).toDouble() == 1);
    return loaded;
}

void frmTimeStockFind::unload()
{
    // A second call ends here, so the options are written once however many ways lead to the
    // unload.
    if (m_unloaded)
        return;
    m_unloaded = true;
    // From now on getHeadBasicInfo() returns at its check of m_picker, so a late key press opens
    // no picker.
    m_picker = Component<IBasicInfo>();
    SetIniS(IniSection, QStringLiteral("F05"), m_option4->isChecked() ? QStringLiteral("1") : QStringLiteral("0"));
    SetIniS(IniSection, QStringLiteral("F06"), m_chkBatchno->isChecked() ? QStringLiteral("1") : QStringLiteral("0"));
}

bool frmTimeStockFind::addToFps()
{
    // Starts as a placeholder failure because the result must outlive the inner block. The DbScope
    // ends with that block, before a query error is shown; cFind() and cFind2() are built the same
    // way.
    Result<QList<FindField>> fields = Result<QList<FindField>>::failure(QString());
    {
        DbScope scope;
        if (!scope.ok()) {
            showFailure(scope.status().problem());
            return false;
        }
        fields = readFindFields(scope.db());
    }
    if (!fields) {
        error(fields.error());
        return false;
    }
    // The title drop-down is made from m_fields in the same order, and fps1_ComboCloseUp() relies
    // on it: choice 2 means m_fields.at(2). The two must be replaced together.
    m_fields = *fields;
    SheetModel *model = m_fps1->sheetModel();
    const CellType titles = CellType::combo(fieldList(m_fields, &FindField::title));
    const CellType joins = CellType::combo({JoinAnd, JoinOr});
    for (int row = 0; row < RowCount; ++row) {
        model->setCellType(row, ColTitle, titles);
        // The first row has no condition before it to be joined to, so its join cell is locked;
        // rows 1 to 9 offer the two joins.
        if (row > 0)
            model->setCellType(row, ColJoin, joins);
        else
            model->setCellLocked(row, ColJoin, true);
    }
    return true;
}

// Carries a choice into the cells that depend on it. A field refills the hidden columns and sets
// the cell types by its numType; an operator only adds its symbol. A negative index means no
// choice and leaves the row alone.
void frmTimeStockFind::fps1_ComboCloseUp(int row, int column, int index)
{
    if (index < 0)
        return;
    SheetModel *model = m_fps1->sheetModel();
    if (column == ColTitle && index < m_fields.size()) {
        const FindField &field = m_fields.at(index);
        // Operator and symbol belong to the type of the former field and are emptied together. A
        // row switched from a number to a date would otherwise keep a comparison picked for
        // numbers.
        model->setValue(row, ColOperator, QString());
        model->setValue(row, ColSymbol, QString());
        model->setValue(row, ColFieldName, field.fieldName);
        model->setValue(row, ColNumType, field.numType);
        model->setValue(row, ColClassId, field.classId);
        model->setValue(row, ColNumberName, field.numberName);
        model->setValue(row, ColClassKind, field.itemType);
        const int numType = field.numType.toInt();
        // The captions keep the order of operatorsFor(), so the operator branch below can find the
        // symbol by the chosen index.
        QStringList names;
        for (const Query::Comparison &op : operatorsFor(numType))
            names.append(op.caption);
        // Type 1 gets a number cell starting at 0, type 2 a text or list cell starting empty, type
        // 3 a date cell starting at today. With another type the value and the cell types stay as
        // they were.
        switch (numType) {
        case 1:
            model->setCellType(row, ColOperator, CellType::combo(names));
            model->setCellType(row, ColValue, CellType::number(6));
            model->setValue(row, ColValue, 0.0);
            break;
        case 2:
            model->setCellType(row, ColOperator, CellType::combo(names));
            // A class id other than empty or 0 means that the value may come from the picker. The
            // combo has no entries of its own; getHeadBasicInfo() puts the picked value into the
            // cell.
            if (!field.classId.isEmpty() && field.classId != QStringLiteral("0"))
                model->setCellType(row, ColValue, CellType::combo({}, true));
            else
                model->setCellType(row, ColValue, CellType::text());
            model->setValue(row, ColValue, QString());
            break;
        case 3:
            model->setCellType(row, ColOperator, CellType::combo(names));
            model->setCellType(row, ColValue, CellType::date());
            model->setValue(row, ColValue, Clock::today());
            break;
        default:
            break;
        }
    } else if (column == ColOperator) {
        // The list is found through the number type stored in the row, so the field has to be
        // chosen first. An index beyond the list leaves the symbol unchanged.
        const QList<Query::Comparison> &ops = operatorsFor(model->text(row, ColNumType).toInt());
        if (index < ops.size())
            model->setValue(row, ColSymbol, ops.at(index).symbol);
    }
}

FindRow frmTimeStockFind::rowAt(int row) const
{
    const SheetModel *model = m_fps1->sheetModel();
    // Numbers and dates go on as the cell holds them; anything else as the text it shows.
    QVariant value = model->value(row, ColValue);
    if (value.typeId() != QMetaType::QDate && value.typeId() != QMetaType::Double)
        value = model->text(row, ColValue);
    // The values are matched to the members of FindRow by position. Nearly all are texts, so two
    // of them in the wrong order would go unnoticed by the compiler.
    return FindRow{model->text(row, ColJoin),
                   model->text(row, ColTitle),
                   model->text(row, ColFieldName),
                   model->text(row, ColNumType),
                   model->text(row, ColOperator),
                   model->text(row, ColSymbol),
                   value,
                   model->text(row, ColClassId),
                   model->text(row, ColNumberName),
                   model->text(row, ColClassKind)};
}

// Rows without input are included, so the position in the list equals the row of the grid. Which
// rows count is left to the condition builders.
QList<FindRow> frmTimeStockFind::criteriaRows() const
{
    QList<FindRow> rows;
    for (int row = 0; row < m_fps1->sheetModel()->rowCount(); ++row)
        rows.append(rowAt(row));
    return rows;
}

Result<Query::Condition> frmTimeStockFind::buildSeekSQL() const
{
    return TimeStock::buildSeekSQL(criteriaRows());
}

Result<Query::Condition> frmTimeStockFind::addMainSql() const
{
    return TimeStock::addMainSql(criteriaRows());
}

// Moving up or within a row is free. Going down from row 2 to row 5 checks rows 0 to 4, and the
// first incomplete one refuses the move. isRowComplete() gets the row number counted from 1.
bool frmTimeStockFind::fps1_LeaveCell(const CellMove &move)
{
    if (move.newRow <= move.row)
        return true;
    // Every row above the one entered must be complete.
    for (int row = 0; row < move.newRow; ++row) {
        if (!isRowComplete(row + 1, rowAt(row)))
            return false;
    }
    return true;
}

// F7 is taken in every column, though getHeadBasicInfo() acts only in the value column. F4 and
// Alt+Down are taken in the value column alone; elsewhere they return false.
bool frmTimeStockFind::fps1_Key(QKeyEvent *event, int row, int column)
{
    const bool dropDown = event->key() == Qt::Key_F4 || (event->key() == Qt::Key_Down && (event->modifiers() & Qt::AltModifier));
    if (event->key() == Qt::Key_F7 || (dropDown && column == ColValue)) {
        getHeadBasicInfo(row, column);
        return true;
    }
    return false;
}

// Opens the picker only for a value cell whose field has a class id and class kind "0"; in other
// cases the cell keeps its content.
void frmTimeStockFind::getHeadBasicInfo(int row, int column)
{
    if (column != ColValue || row < 0 || !m_picker)
        return;
    SheetModel *model = m_fps1->sheetModel();
    const QString classId = model->text(row, ColClassId);
    if (classId.isEmpty() || classId == QStringLiteral("0") || model->text(row, ColClassKind) != QStringLiteral("0"))
        return;
    // Pending input goes into the model before the picker opens; if the commit is refused, no
    // picker appears.
    if (!m_fps1->commitEditing())
        return;
    m_picker->mainInterface(classId.toInt(), QStringLiteral("fNumber"), QString(), moduleState().DBConnectionString, 1,
                            CallerToken::BasicInfo_mainInterface, 0, QString());
    const QString numberName = model->text(row, ColNumberName);
    // An empty or "0" number name means the condition compares the code, so fNumber is taken;
    // otherwise the name goes into the cell.
    const bool code = numberName.isEmpty() || numberName == QStringLiteral("0");
    model->setValue(row, ColValue, code ? m_picker->fNumber() : m_picker->fName());
}

// Each failure returns before fill(), so an open result window keeps its earlier rows and none is
// created for a failed first query.
bool frmTimeStockFind::cFind(const Query::Condition &strTemp, int fType)
{
    Q_UNUSED(fType);
    const ModuleState &settings = moduleState();
    Result<StockGrid> result = Result<StockGrid>::failure(QString());
    {
        DbScope scope;
        if (!scope.ok()) {
            showFailure(scope.status().problem());
            return false;
        }
        result = runStockQuery(
            scope.db(), StockQuery{Member::Find, strTemp, 0, SortOrder::ByItem, settings.intZeroNumber, settings.intPriceNumber});
    }
    if (!result) {
        error(result.error());
        return false;
    }
    resultWindow()->fill(std::move(*result));
    return true;
}

// Takes the same steps as cFind() with Member::Direct, by which fill() later chooses the caption
// columns. Failures appear through plainMessage() here.
bool frmTimeStockFind::cFind2(const Query::Condition &strTemp, int fType)
{
    Q_UNUSED(fType);
    const ModuleState &settings = moduleState();
    Result<StockGrid> result = Result<StockGrid>::failure(QString());
    {
        DbScope scope;
        if (!scope.ok()) {
            plainMessage(scope.status().error());
            return false;
        }
        result = runStockQuery(
            scope.db(),
            StockQuery{Member::Direct, strTemp, 0, SortOrder::ByItem, settings.intZeroNumber, settings.intPriceNumber});
    }
    if (!result) {
        plainMessage(result.error());
        return false;
    }
    resultWindow()->fill(std::move(*result));
    return true;
}

void frmTimeStockFind::cmdXPOK_Click()
{
    // addMainSql() reads the model, where text still in the open editor is missing; a refused
    // commit therefore stops the query.
    if (!m_fps1->commitEditing())
        return;
    const Result<Query::Condition> condition = addMainSql();
    if (!condition) {
        error(condition.error());
        return;
    }
    bool found = false;
    {
        const WaitCursor wait;
        found = cFind(*condition, IntType);
    }
    if (found) {
        hide();
        frmTimeStockResult *result = resultWindow();
        if (m_call.mode != CallMode::Pick)
            result->show();
        result->raise();
        result->activateWindow();
    }
    // The result window prints the stock per item, whatever this OK found.
    m_call.reportKind = ReportKindByItem;
    // The result window has its own copy of the call, so the kind must be passed on. If no window
    // exists because the first query failed, the one built later copies m_call with the kind
    // already set.
    if (m_result)
        m_result->setReportKind(m_call.reportKind);
}

// With a visible result window, cancelling only hides the dialog and keeps its conditions for the
// next refresh. Otherwise both windows go, and no member is touched after unloadFindDialog().
void frmTimeStockFind::cmdXPClose_Click()
{
    frmTimeStockResult *result = loadedResultWindow();
    if (result && result->isVisible()) {
        hide();
        return;
    }
    // Nothing to go back to: the dialog closes and the result window that was never shown goes too.
    unloadResultWindow();
    unloadFindDialog(this);
}

// Escape and the close box of the title bar arrive here in QDialog, so they follow the same path
// as 取消.
void frmTimeStockFind::reject()
{
    cmdXPClose_Click();
}

// Empties columns 1 to 10, hidden ones included, so that no field name or symbol survives behind
// an empty title. The cell types stay until a new field is chosen.
void frmTimeStockFind::cmdClearSeek_Click()
{
    SheetModel *model = m_fps1->sheetModel();
    for (int row = 0; row < model->rowCount(); ++row) {
        for (int column = 1; column < ColumnCount; ++column)
            model->setValue(row, column, QVariant());
    }
    m_fps1->setCurrentCell(0, ColTitle);
}

} // namespace Dovrak::TimeStock

#include "moc_frmtimestockfind.cpp"
