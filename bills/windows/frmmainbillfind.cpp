/*
 * Asks the user for the criteria of a bill list, runs the list query and shows what it finds. The
 * constructor reads from the database which boxes and fields can be offered, builds the widgets
 * from that and fills the choice lists. OK turns either the simple boxes or the advanced grid into
 * one condition and the choice lists into another, and find hands both to the query and the rows
 * to the result list. That list is created at the first successful reading of the criteria and
 * refilled by a later OK, while this window hides and can be shown again over it. Every way out
 * ends in unload, which stores the period choice and releases the pickers.
 */
#include "bills/windows/frmmainbillfind.h"

#include "bills/core/billcomponent.h"
#include "bills/core/billlistquery.h"
#include "bills/windows/billwindowsupport.h"
#include "bills/windows/frmmainbillresult.h"
#include "common/db/identifiers.h"
#include "common/db/numbers.h"
#include "common/platform/callertokens.h"
#include "common/platform/clock.h"
#include "common/platform/messages.h"
#include "common/session/session.h"
#include "common/ui/datebox.h"
#include "common/ui/sheet.h"
#include "common/ui/waitcursor.h"

#include <QCheckBox>
#include <QComboBox>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QStyle>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace Dovrak::Bills {

namespace {

// The minimum height of the grid in buildWindow is worked out for ten rows too, so the two change
// together.
constexpr int CriteriaRows = 10;

// The columns of the advanced grid.
enum GridColumn {
    // Counting starts at 1 because the sheet's column 0 is kept hidden; the titles in addToFps are
    // therefore read at column - 1.
    ColConnector = 1,
    ColTitle = 2,
    ColFieldName = 3,
    ColFieldType = 4,
    ColComparison = 5,
    ColComparisonForm = 6,
    ColValue = 7,
    ColClassId = 8,
    ColNumberName = 9,
    ColClassKind = 10,
};

// Decimals of a number value in the grid: enough for quantities and prices.
constexpr int ValueDecimals = 4;

// Stands at position 0 of the title list, so the field at list position n is m_fields[n - 1].
const QString NoField = QStringLiteral("无");

// Builds object names in array style: indexedName("txt", 2) gives "txt(2)".
QString indexedName(const char *name, int index)
{
    return QString::fromLatin1(name) + u'(' + QString::number(index) + u')';
}

// The code travels as the item's data, so a choice is read by its code and not by its position or
// caption.
struct Choice
{
    const char16_t *caption;
    int code;
};

void fillChoices(QComboBox *combo, std::initializer_list<Choice> choices)
{
    for (const Choice &choice : choices)
        combo->addItem(QString::fromUtf16(choice.caption), choice.code);
}

// A list without a selection counts as 全部, the same code that its last entry carries.
int choiceCode(const QComboBox *combo)
{
    return combo->currentIndex() < 0 ? CodeAll : combo->currentData().toInt();
}

// The period position kept in the INI file: 0 to 3; anything else, a text that is no number among
// them, is 3 (全部).
int periodPosition(const QString &stored)
{
    bool ok = false;
    const double value = stored.trimmed().toDouble(&ok);
    if (!ok)
        return 3;
    // The range is tested on the double, before the cast, so a huge number cannot overflow int.
    // "2" gives 2, while "7", "-1" and "abc" all give 3.
    const double position = Round(value);
    return position < 0 || position > 3 ? 3 : int(position);
}

} // namespace

// The order of the calls matters: buildWindow needs the offers that readOffers found, addToFps
// needs the grid and the fields, and setComboInfo needs the combo boxes. When readOffers fails the
// window is still built, but isLoaded stays false and showQueryWindow does not open it.
frmMainBillFind::frmMainBillFind(const QueryContext &context, QWidget *parent)
    : QDialog(parent), m_context(context), m_form(&billQueryForm(context.billType)),
      m_component(&BillComponent::of(context.billType))
{
    setObjectName(QStringLiteral("frmMainBillFind"));
    setWindowTitle(m_component->billName() + QStringLiteral("查询"));
    setWindowFlags((windowFlags() & ~Qt::WindowContextHelpButtonHint) | Qt::MSWindowsFixedSizeDialogHint);
    readOffers();
    buildWindow();
    addToFps();
    setComboInfo();
    const QDate today = Clock::today();
    // The range starts as the month up to today. addMonths keeps to the end of a shorter month: 31
    // March gives 28 or 29 February.
    m_dtp[0]->setDate(today.addMonths(-1));
    m_dtp[1]->setDate(today);
    // Comes last, because the size hint depends on everything placed in the window, including
    // which boxes are hidden.
    setFixedSize(sizeHint());
}

frmMainBillFind::~frmMainBillFind()
{
    // The list goes first: it refers to this window.
    m_list.reset();
}

void frmMainBillFind::buildWindow()
{
    auto *root = new QVBoxLayout(this);

    m_check1 = new QCheckBox(QStringLiteral("高级查询"), this);
    m_check1->setObjectName(QStringLiteral("Check1"));
    root->addWidget(m_check1);

    auto *tabs = new QTabWidget(this);
    tabs->setObjectName(QStringLiteral("SSTab1"));
    auto *page = new QWidget(tabs);
    tabs->addTab(page, QStringLiteral("查询条件"));
    root->addWidget(tabs);
    auto *pageLayout = new QVBoxLayout(page);

    auto *hint = new QLabel(QStringLiteral("请从下面表格中选择查询条件"), page);
    hint->setObjectName(QStringLiteral("Label1"));
    hint->setStyleSheet(QStringLiteral("color: rgb(255, 128, 0);"));
    pageLayout->addWidget(hint);

    // The simple criteria and the advanced grid take the same place, one at a time.
    auto *criteria = new QStackedWidget(page);
    criteria->setObjectName(QStringLiteral("criteria"));

    // The simple criteria: the date range and the kind's boxes, two to a line.
    m_frame1 = new QGroupBox(criteria);
    m_frame1->setObjectName(QStringLiteral("Frame1"));
    auto *simple = new QGridLayout(m_frame1);
    simple->addWidget(new QLabel(QStringLiteral("日   期："), m_frame1), 0, 0);
    auto *dates = new QHBoxLayout;
    for (int i = 0; i < 2; ++i) {
        m_dtp[i] = new DateBox(m_frame1);
        m_dtp[i]->setObjectName(indexedName("dtp", i));
        m_dtp[i]->setCalendarPopup(true);
        m_dtp[i]->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
        dates->addWidget(m_dtp[i]);
        if (i == 0)
            dates->addWidget(new QLabel(QStringLiteral("至"), m_frame1));
    }
    // The range spans columns 1 to 5, the rest of the six columns that two boxes with label, edit
    // and button take up below it.
    simple->addLayout(dates, 0, 1, 1, 5);
    int placed = 0;
    for (int i = 0; i < m_form->boxes.size(); ++i) {
        const CriteriaBox &box = m_form->boxes.at(i);
        auto *label = new QLabel(box.label, m_frame1);
        label->setObjectName(indexedName("lblTxt", i));
        auto *edit = new QLineEdit(m_frame1);
        edit->setObjectName(indexedName("txt", i));
        edit->setProperty("tag", box.tag());
        // Brings F7 and Enter typed in the box to eventFilter.
        edit->installEventFilter(this);
        auto *seek = new QToolButton(m_frame1);
        seek->setObjectName(indexedName("ImgSeek", i));
        seek->setIcon(style()->standardIcon(QStyle::SP_FileDialogContentsView));
        seek->setAutoRaise(true);
        // Without focus the button stays out of the Tab order, and Enter, which moves to the next
        // child, goes from box to box.
        seek->setFocusPolicy(Qt::NoFocus);
        seek->setVisible(box.pickerShown);
        // The index is captured by value, since the loop variable is gone by the time of a click.
        connect(seek, &QToolButton::clicked, this, [this, i] {
            getBasicInfoB(i);
            m_txt[i]->selectAll();
            m_txt[i]->setFocus();
        });
        // Appended before the test for offered boxes, so m_txt, m_imgSeek, m_boxOffered and the
        // form's boxes share one index. Skipping a box here would shift all those after it.
        m_txt.append(edit);
        m_imgSeek.append(seek);
        // A box that is not offered keeps its name and index but takes no place.
        if (!m_boxOffered.at(i)) {
            label->hide();
            edit->hide();
            seek->hide();
            continue;
        }
        const int line = 1 + placed / 2;
        const int column = (placed % 2) * 3;
        ++placed;
        simple->addWidget(label, line, column);
        simple->addWidget(edit, line, column + 1);
        simple->addWidget(seek, line, column + 2);
    }
    criteria->addWidget(m_frame1);

    // The advanced grid, rows 1 to 10 of the grid being the sheet's rows 0 to 9.
    m_fps1 = new Sheet(criteria);
    m_fps1->setObjectName(QStringLiteral("fps1"));
    m_fps1->setMinimumHeight(10 * m_fps1->verticalHeader()->defaultSectionSize() + m_fps1->horizontalHeader()->sizeHint().height()
                             + 24);
    criteria->addWidget(m_fps1);
    // Matches the unticked Check1; from here on Check1_Click keeps the two in step.
    criteria->setCurrentWidget(m_frame1);
    pageLayout->addWidget(criteria);

    // The four choice lists.
    auto *choices = new QGridLayout;
    const char16_t *captions[] = {u"月    份：", u"审核标志：", u"作废标志：", u"红蓝字："};
    for (int i = 1; i <= 4; ++i) {
        auto *label = new QLabel(QString::fromUtf16(captions[i - 1]), page);
        label->setObjectName(indexedName("lblPC", i));
        m_pc[i] = new QComboBox(page);
        m_pc[i]->setObjectName(indexedName("PC", i));
        choices->addWidget(label, (i - 1) / 2, ((i - 1) % 2) * 2);
        choices->addWidget(m_pc[i], (i - 1) / 2, ((i - 1) % 2) * 2 + 1);
        // The list is hidden, not left out: setComboInfo still fills it and buildMainSQL still
        // reads it, at its preset 全部.
        if (i == 4) {
            label->setVisible(m_form->redBlueShown);
            m_pc[i]->setVisible(m_form->redBlueShown);
        }
    }
    pageLayout->addLayout(choices);

    auto *buttons = new QHBoxLayout;
    auto *clear = new QPushButton(QStringLiteral("清空查询条件"), this);
    clear->setObjectName(QStringLiteral("cmdClearSeek"));
    auto *ok = new QPushButton(QStringLiteral("确定(&Q)"), this);
    ok->setObjectName(QStringLiteral("cmdXPOK"));
    // Enter presses this button where nothing else takes the key; the criteria boxes do take it,
    // through eventFilter.
    ok->setDefault(true);
    auto *close = new QPushButton(QStringLiteral("取消(&E)"), this);
    close->setObjectName(QStringLiteral("cmdXPClose"));
    buttons->addWidget(clear);
    buttons->addStretch();
    buttons->addWidget(ok);
    buttons->addWidget(close);
    root->addLayout(buttons);

    connect(m_check1, &QCheckBox::toggled, this, &frmMainBillFind::Check1_Click);
    connect(clear, &QPushButton::clicked, this, &frmMainBillFind::cmdClearSeek_Click);
    connect(ok, &QPushButton::clicked, this, &frmMainBillFind::cmdXPOK_Click);
    connect(close, &QPushButton::clicked, this, &frmMainBillFind::cmdXPClose_Click);
}

void frmMainBillFind::readOffers()
{
    // What the window offers is read on one opening of the set: a set that cannot be opened (another
    // program keeps it to itself) has been told when that opening gave up, nothing else waits for it,
    // and the window does not open.
    m_boxOffered = QList<bool>(m_form->boxes.size(), true);
    const ComponentConnection connection(*m_component);
    if (!connection.ok())
        return;
    // Let go of the connection before it closes: a copy still held makes the close leave it in use.
    const QSqlDatabase db = m_component->database();
    // A box whose column the kind's view lacks (工程名称 of a stocktake whose layout has no project
    // field) is not offered: its condition could only make the list query fail. Without the view
    // every box is offered; the list query says what is wrong.
    const QString view = m_component->kind().viewName;
    if (Db::tableExists(db, view)) {
        for (int i = 0; i < m_form->boxes.size(); ++i)
            m_boxOffered[i] = Db::columnExists(db, view, m_form->boxes.at(i).fieldName);
    }
    // The fields of the bill type for the advanced grid; without them the window does not open.
    const Result<QList<QueryField>> fields = readQueryFields(db, m_context.billType, m_component->kind().viewName);
    if (!fields) {
        error(fields.error());
        return;
    }
    m_fields = *fields;
    // Set only after the fields have been read; every earlier return leaves the window marked as
    // not loaded.
    m_loaded = true;
}

// An index outside the list counts as not offered.
bool frmMainBillFind::isBoxOffered(int index) const
{
    return m_boxOffered.value(index, false);
}

void frmMainBillFind::addToFps()
{
    QList<SheetColumn> columns(ColClassKind + 1);
    columns[0].hidden = true;
    const char16_t *titles[] = {u"逻辑",         u"名称", u"字段名称",      u"字段类型",     u"比较关系",
                                u"比较关系的值", u"数值", u"FIntemClassId", u"取代码或名称", u"核算项目或基础资料"};
    for (int column = ColConnector; column <= ColClassKind; ++column)
        columns[column].title = QString::fromUtf16(titles[column - 1]);
    for (int column : {ColFieldName, ColFieldType, ColComparisonForm, ColClassId, ColNumberName, ColClassKind})
        columns[column].hidden = true;
    // The comparison list stays empty until a title is chosen; fps1_ComboCloseUp then fills it
    // with the comparisons that suit the field's type.
    columns[ColComparison].type = CellType::combo({});

    // The fields of the bill type, as readOffers read them.
    QStringList titlesList = {NoField};
    // The titles keep the order of m_fields, because the chosen field is found again by its
    // position alone.
    for (const QueryField &field : std::as_const(m_fields))
        titlesList.append(field.title);
    columns[ColConnector].type = CellType::combo(connectorCaptions());
    columns[ColTitle].type = CellType::combo(titlesList);

    m_fps1->setColumns(columns);
    SheetModel *model = m_fps1->sheetModel();
    model->setRowCount(CriteriaRows);
    // The first row has no connector.
    model->setCellType(0, ColConnector, CellType::text());
    model->setCellLocked(0, ColConnector, true);
    m_fps1->setColumnWidth(ColConnector, 50);
    m_fps1->setColumnWidth(ColTitle, 130);
    m_fps1->setColumnWidth(ColComparison, 90);
    m_fps1->setColumnWidth(ColValue, 150);
    m_fps1->horizontalHeader()->setStretchLastSection(true);

    connect(model, &SheetModel::cellEdited, this, &frmMainBillFind::fps1_ComboCloseUp);
    m_fps1->setLeaveCellHandler([this](const CellMove &move) { return fps1_LeaveCell(move); });
    // F7 commits the open editor first, so the picked value is not written under text still being
    // typed. If the commit is refused, no picker opens and the key still counts as handled.
    m_fps1->setKeyHandler([this](QKeyEvent *event, int, int column) {
        if (event->key() != Qt::Key_F7)
            return false;
        if (!m_fps1->commitEditing())
            return true;
        getHeadBasicInfo(column);
        return true;
    });
    // The picker writes to the current row, so a drop-down on another row is left alone.
    m_fps1->setDropDownHandler([this](int row, int column) {
        if (column != ColValue || row != m_fps1->currentRow())
            return false;
        getHeadBasicInfo(column);
        return true;
    });
}

void frmMainBillFind::setComboInfo()
{
    // The position of each entry is what the INI file stores, and periodPosition falls back to 3
    // as 全部. Reordering the entries would change the meaning of stored settings.
    fillChoices(m_pc[1], {{u"今天", 1}, {u"本月", 2}, {u"今年", 3}, {u"全部", CodeAll}});
    fillChoices(m_pc[2], {{u"审核", 1}, {u"未审核", 2}, {u"全部", CodeAll}});
    fillChoices(m_pc[3], {{u"作废", 1}, {u"正常", 2}, {u"全部", CodeAll}});
    m_pc[4]->addItem(m_form->redCaption, 1);
    m_pc[4]->addItem(m_form->blueCaption, 0);
    m_pc[4]->addItem(QStringLiteral("全部"), CodeAll);

    m_pc[1]->setCurrentIndex(
        periodPosition(BillComponent::GetIniS(IniQuerySection, m_component->kind().queryPeriodKey, QStringLiteral("3"))));
    // These are positions, not codes: 2 is 全部 for the check state and for red or blue, 1 is 正常 for
    // the cancelled state.
    m_pc[2]->setCurrentIndex(2);
    m_pc[3]->setCurrentIndex(1);
    m_pc[4]->setCurrentIndex(2);

    // A selection of the kinds that fix them lists only checked bills that are not cancelled.
    if (m_form->fixesStatesInSelection && m_context.mode != ListMode::Normal) {
        m_pc[2]->setCurrentIndex(0);
        m_pc[3]->setCurrentIndex(1);
        // A disabled list still gives its code to buildMainSQL, so the fixed states take part in
        // the query.
        m_pc[2]->setEnabled(false);
        m_pc[3]->setEnabled(false);
    }
}

// Switching only changes the page in view. What was entered on the other page is kept, but OK
// reads just the page that is ticked.
void frmMainBillFind::Check1_Click()
{
    // The cast holds as long as m_frame1 is a direct page of the stack.
    auto *criteria = static_cast<QStackedWidget *>(m_frame1->parentWidget());
    // The two pages are different classes, so one side is cast to QWidget to give the conditional
    // a common type.
    criteria->setCurrentWidget(m_check1->isChecked() ? static_cast<QWidget *>(m_fps1) : m_frame1);
}

// Follows an edit in the grid. A new title fills the row's hidden columns from the field and sets
// up its comparison and value cells; a new comparison only updates the comparison form.
void frmMainBillFind::fps1_ComboCloseUp(int row, int column)
{
    SheetModel *model = m_fps1->sheetModel();
    if (column == ColTitle) {
        const int position = model->comboIndex(row, ColTitle);
        if (position < 0)
            return;
        // The old comparison may not exist for the new field's type, so it is emptied and has to
        // be chosen again.
        model->setValue(row, ColComparison, QString());
        model->setValue(row, ColComparisonForm, QString());
        // Position 0 is 无 and gives an empty field, which empties the hidden columns too; position
        // 3 gives m_fields[2].
        const QueryField field = position == 0 ? QueryField() : m_fields.value(position - 1);
        model->setValue(row, ColFieldName, field.fieldName);
        model->setValue(row, ColFieldType, field.numType);
        model->setValue(row, ColClassId, field.itemClassId);
        model->setValue(row, ColNumberName, field.numberName);
        model->setValue(row, ColClassKind, field.classKind);
        model->setCellType(row, ColComparison, CellType::combo(comparisonCaptions(field.type())));
        // The value is replaced together with the cell type, so a text typed for the former field
        // does not stay behind in a number or date cell.
        switch (field.type()) {
        case FieldType::Number:
            model->setCellType(row, ColValue, CellType::number(ValueDecimals));
            model->setValue(row, ColValue, 0.0);
            break;
        case FieldType::Text:
            // A field of a basic-data class is picked through the value cell's drop-down.
            model->setCellType(row, ColValue, field.hasPicker() ? CellType::combo({}, true) : CellType::text());
            model->setValue(row, ColValue, QString());
            break;
        case FieldType::Date:
            model->setCellType(row, ColValue, CellType::date());
            model->setValue(row, ColValue, Clock::today());
            break;
        case FieldType::None:
            break;
        }
    } else if (column == ColComparison) {
        const int position = model->comboIndex(row, ColComparison);
        if (position < 0)
            return;
        const bool date = fieldType(model->text(row, ColFieldType)) == FieldType::Date;
        // The forms are looked up by the position of the chosen caption, so they must stay in the
        // order of the date comparisons. Other types get an empty form.
        model->setValue(row, ColComparisonForm, date ? dateComparisonForms().value(position) : QString());
    }
    m_fps1->viewport()->update();
}

// Decides whether the current cell may be left; false refuses the move. Moves within a row or
// upwards pass without a check.
bool frmMainBillFind::fps1_LeaveCell(const CellMove &move)
{
    // The grid is filled from the top down: going down needs every row above the new one complete.
    if (move.newRow <= move.row)
        return true;
    const SheetModel *model = m_fps1->sheetModel();
    // A move from row 0 to row 2 checks rows 0 and 1. Both need a title and a comparison, and row
    // 1 also a connector; the value is not asked for.
    for (int row = 0; row < move.newRow; ++row) {
        if (model->text(row, ColTitle).trimmed().isEmpty() || model->text(row, ColComparison).trimmed().isEmpty())
            return false;
        if (row > 0 && model->text(row, ColConnector).trimmed().isEmpty())
            return false;
    }
    return true;
}

// Created at the first pick and kept until unload. If it cannot be created the caller gets null
// and the next call tries again.
IBasicInfo *frmMainBillFind::basicInfo()
{
    if (!m_basicInfo)
        m_basicInfo = createObject(ClassIds::DovrakJCZL::clsBasicInfo);
    return m_basicInfo.get();
}

IJCZL *frmMainBillFind::jczl()
{
    if (!m_jczl)
        m_jczl = createObject(ClassIds::DovrakJCZL::clsJCZL);
    return m_jczl.get();
}

// Lets the user pick the value of the current grid row, driven by the hidden columns that
// fps1_ComboCloseUp filled. Fields without a class do nothing here.
void frmMainBillFind::getHeadBasicInfo(int column)
{
    const int row = m_fps1->currentRow();
    if (column != ColValue || row < 0)
        return;
    SheetModel *model = m_fps1->sheetModel();
    const QString classId = model->text(row, ColClassId).trimmed();
    if (classId.isEmpty() || classId == u'0')
        return;
    // An empty number name, or "0", means that the condition compares with the item's number;
    // otherwise its name is written.
    const bool writesCode = model->text(row, ColNumberName).trimmed().isEmpty()
        || model->text(row, ColNumberName).trimmed() == u'0';
    const QString connection = m_component->settings().connectionString;
    QString picked;
    // The class kind chooses the picker: "0" goes to the basic-info object, everything else to the
    // other one.
    if (model->text(row, ColClassKind).trimmed() == u'0') {
        IBasicInfo *picker = basicInfo();
        if (!picker)
            return;
        picker->setFitemClassId(classId.toInt());
        picker->mainInterface(classId.toInt(), m_component->settings().seekItem, QString(), connection, 1,
                              CallerToken::BasicInfo_mainInterface, 0, QString());
        picked = writesCode ? picker->fNumber() : picker->fName();
        // The picker object is reused, so its result is emptied once read; otherwise it could be
        // taken for the outcome of a later pick.
        picker->setFItemId(QString());
        picker->setFNumber(QString());
        picker->setFName(QString());
    } else {
        IJCZL *picker = jczl();
        if (!picker)
            return;
        picker->setUserRight(session().rights);
        picker->mainSingleInterface(1, classId.toInt(), connection, CallerToken::JCZL_mainSingleInterface);
        picked = writesCode ? picker->fNumber() : picker->fName();
        picker->setFItemId(QString());
        picker->setFNumber(QString());
        picker->setFName(QString());
    }
    model->setValue(row, ColValue, picked);
}

// Picks an item for one simple box, called by its button and by F7.
void frmMainBillFind::getBasicInfoB(int index)
{
    if (index < 0 || index >= m_form->boxes.size())
        return;
    const CriteriaBox &box = m_form->boxes.at(index);
    // F7 also reaches boxes whose button is not shown, so whether the class has a picker is tested
    // here and not left to the button.
    if (!m_form->opensPicker(box.classId))
        return;
    IBasicInfo *picker = basicInfo();
    if (!picker)
        return;
    picker->mainInterface(box.classId, QStringLiteral("fNumber"), QString(), m_component->settings().connectionString, 1,
                          CallerToken::BasicInfo_mainInterface, 0, QString());
    // Without an item id nothing was picked, and the text in the box stays as it is.
    if (!picker->fItemId().isEmpty())
        m_txt[index]->setText(box.writesName ? picker->fName() : picker->fNumber());
    picker->setFItemId(QString());
    picker->setFNumber(QString());
    picker->setFName(QString());
}

bool frmMainBillFind::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress) {
        // An object that is no line edit casts to null, which is not in m_txt, so the index is -1
        // and the event goes on to QDialog.
        const int index = int(m_txt.indexOf(qobject_cast<QLineEdit *>(watched)));
        if (index >= 0) {
            const auto *key = static_cast<QKeyEvent *>(event);
            if (key->key() == Qt::Key_F7) {
                getBasicInfoB(index);
                m_txt[index]->selectAll();
                return true;
            }
            // Enter moves to the next control. Returning true keeps the key from the dialog, where
            // it would press the default button and start the query.
            if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
                focusNextChild();
                return true;
            }
        }
    }
    return QDialog::eventFilter(watched, event);
}

// Copies every grid row, blank ones included, and leaves it to the shared builder to judge them. A
// refusal comes back as the problem of the Result.
Result<Query::Condition> frmMainBillFind::buildSeekSQL() const
{
    const SheetModel *model = m_fps1->sheetModel();
    QList<CriteriaRow> rows;
    for (int row = 0; row < model->rowCount(); ++row) {
        CriteriaRow criteria;
        criteria.connector = model->text(row, ColConnector);
        criteria.title = model->text(row, ColTitle);
        criteria.fieldName = model->text(row, ColFieldName);
        criteria.type = fieldType(model->text(row, ColFieldType));
        criteria.comparison = model->text(row, ColComparison);
        criteria.value = model->value(row, ColValue);
        rows.append(criteria);
    }
    // The qualifier is needed: the plain name would find this member, which takes no arguments.
    return Bills::buildSeekSQL(rows);
}

Result<Query::Condition> frmMainBillFind::buildSeekSQLB() const
{
    QList<CriteriaBoxValue> boxes;
    for (int i = 0; i < m_txt.size(); ++i) {
        // A box that is not offered still has an edit in m_txt, but its column is missing from the
        // view and must not reach the condition.
        if (m_boxOffered.at(i))
            boxes.append({m_form->boxes.at(i).fieldName, m_txt.at(i)->text()});
    }
    return Bills::buildSeekSQLB(m_dtp[0]->date(), m_dtp[1]->date(), boxes);
}

Query::Condition frmMainBillFind::buildMainSQL() const
{
    // The order of the four codes follows the lists: period, check state, cancelled state, red or
    // blue. The date is taken at each OK, so 今天 stays right in a window left open overnight.
    const StateFilter filter{choiceCode(m_pc[1]), choiceCode(m_pc[2]), choiceCode(m_pc[3]), choiceCode(m_pc[4])};
    return Bills::buildMainSQL(filter, Clock::today());
}

// Runs the query and fills the list. False means that there is nothing new to show, and the caller
// adds no message of its own.
bool frmMainBillFind::find(frmMainBillResult &list, const Query::Condition &criteria, const Query::Condition &main,
                           const QStringList &order)
{
    // Started before the connection is opened, so the time in the count line covers opening,
    // querying and filling the list.
    QElapsedTimer timer;
    timer.start();
    ComponentConnection connection(*m_component);
    if (!connection.ok())
        return false;
    ListQuery query;
    query.billType = m_context.billType;
    query.viewName = m_component->kind().viewName;
    query.criteria = criteria;
    query.main = main;
    query.preset = m_context.preset;
    query.order = order;
    Result<BillList> found = queryBillList(m_component->database(), query);
    if (!found) {
        showQueryFailure(*m_form, found.error());
        return false;
    }
    // Both counts are taken before the list is moved into showList, after which found no longer
    // holds it.
    const int bills = found->billCount;
    const int lines = found->lineCount();
    list.showList(std::move(*found));
    list.setCountLine(countLine(bills, lines, timer.elapsed()));
    return true;
}

void frmMainBillFind::cmdXPOK_Click()
{
    // A value still being typed into the grid is the criterion's, or refused in words before anything runs.
    if (m_check1->isChecked() && !m_fps1->commitEditing())
        return;
    // The criteria are read and the list filled under the wait cursor; criteria refused are told once
    // the cursor is back.
    const Result<bool> filled = [this]() -> Result<bool> {
        const WaitCursor wait;
        const Result<Query::Condition> criteria = m_check1->isChecked() ? buildSeekSQL() : buildSeekSQLB();
        if (!criteria)
            return criteria.problem();
        m_lastCriteria = *criteria;
        const Query::Condition main = buildMainSQL();
        const QStringList order = buildOrderSQL();
        if (!m_list)
            m_list = std::make_unique<frmMainBillResult>(*this, parentWidget());
        return find(*m_list, m_lastCriteria, main, order);
    }();
    // There are three outcomes: a problem means the criteria were refused and is told here, false
    // means find gave up, and true means the list is filled. On the first two the window stays
    // open for a correction.
    if (!filled) {
        showQueryFailure(*m_form, filled.error());
        return;
    }
    if (!*filled)
        return;
    // Read before exec, to tell a first OK from one given over the open list. Running exec again
    // on an open list would nest a second loop.
    const bool listOpen = m_list->isVisible();
    // Hiding also ends the exec loop in showQueryWindow, but that call returns only after the
    // list's own exec below has finished. Over an open list it ends the wait in showOverList
    // instead.
    hide();
    // The first OK shows the list and waits for it; an OK over the open list has refilled it.
    if (!listOpen)
        m_list->exec();
}

// Over an open list, cancelling only hides the window, as the list still refers to it; otherwise
// it ends the query.
void frmMainBillFind::cmdXPClose_Click()
{
    if (m_list && m_list->isVisible())
        hide();
    else
        unload();
}

// Empties the grid and the simple boxes, whichever is in view. The dates and the four choice lists
// keep their settings.
void frmMainBillFind::cmdClearSeek_Click()
{
    SheetModel *model = m_fps1->sheetModel();
    // The hidden columns are emptied as well, so no field name or class id of a former choice
    // remains in a row that looks blank.
    for (int row = 0; row < model->rowCount(); ++row) {
        for (int column = 0; column < model->columnCount(); ++column)
            model->setValue(row, column, QVariant());
    }
    m_fps1->setCurrentCell(0, ColTitle);
    for (QLineEdit *box : std::as_const(m_txt))
        box->clear();
}

// Escape and the title bar's close button come through here, so they behave like the cancel
// button.
void frmMainBillFind::reject()
{
    cmdXPClose_Click();
}

// The signal is what showOverList waits for, whether OK or cancel hid the window.
void frmMainBillFind::hideEvent(QHideEvent *event)
{
    QDialog::hideEvent(event);
    Q_EMIT hidden();
}

// Shows the window again over the open list and returns once it is hidden. By then OK has refilled
// the list, or cancel has left it as it was.
void frmMainBillFind::showOverList()
{
    // Set before show, since a change of modality does not take effect on a window already
    // visible.
    setWindowModality(Qt::ApplicationModal);
    show();
    raise();
    activateWindow();
    QEventLoop loop;
    connect(this, &frmMainBillFind::hidden, &loop, &QEventLoop::quit);
    loop.exec(QEventLoop::DialogExec);
}

void frmMainBillFind::unload()
{
    // Cancel calls this and showQueryWindow calls it again after exec, so the second call must do
    // nothing.
    if (m_unloaded)
        return;
    m_unloaded = true;
    // Stores the position, not the code: 本月 is written as "1", which periodPosition turns back
    // into position 1.
    BillComponent::SetIniS(IniQuerySection, m_component->kind().queryPeriodKey, QString::number(m_pc[1]->currentIndex()));
    m_basicInfo = {};
    m_jczl = {};
    // Calls done directly, because reject leads through cmdXPClose_Click back to this method.
    done(QDialog::Rejected);
}

// Gives a result only in a selection mode and once a list exists. The list is kept after it
// closes, so its selection can still be read here.
std::optional<Selection> frmMainBillFind::selection() const
{
    if (m_context.mode == ListMode::Normal || !m_list)
        return std::nullopt;
    return m_list->selection();
}

// Runs the whole query and returns the selection, or nothing when the window could not load.
std::optional<Selection> showQueryWindow(const QueryContext &context, QWidget *parent)
{
    frmMainBillFind window(context, parent);
    if (!window.isLoaded())
        return std::nullopt;
    window.exec();
    // After an OK, exec ends through hide and not through unload, so the period is saved and the
    // pickers are released here. The selection is read while the window, which owns the list,
    // still exists.
    window.unload();
    return window.selection();
}

} // namespace Dovrak::Bills

#include "moc_frmmainbillfind.cpp"
