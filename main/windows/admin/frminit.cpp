/*
 * Shows the opening balances of the items in an editable grid and saves them. The constructor
 * builds the controls and then loads the rows; a query loads them again, narrowed by the code
 * typed. Edits go through fps1_Change, which keeps quantity, price and amount in step. m_saved
 * holds the editable values of the rows as last loaded or saved, and both the question about
 * unsaved changes and the changed mark of a saved row come from comparing the grid with it.
 * Queries and closing first commit the open cell editor, then settle changes.
 */
#include "main/windows/admin/frminit.h"

#include "main/core/programdb.h"
#include "main/windows/admin/adminwindows.h"
#include "main/windows/dialogparts.h"

#include "bills/windows/frmtip.h"
#include "common/platform/callertokens.h"
#include "common/platform/componentregistry.h"
#include "common/platform/interfaces/ibasicinfo.h"
#include "common/platform/messages.h"
#include "common/session/session.h"
#include "common/ui/sheet.h"
#include "common/ui/sheetfigurewidths.h"

#include <QAction>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPushButton>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace Dovrak {

namespace {

// The highest figure typed into a row; one worked out (an amount of a large quantity) may be higher,
// up to the bound of every stored number, which the save checks.
constexpr double MaxValue = 99999999.99;

// Keeps an empty cell apart from a typed 0, a difference the price calculation is given and a
// plain double would lose.
std::optional<double> numberIn(const SheetModel *model, int row, int column)
{
    const QVariant v = model->value(row, column);
    return v.isValid() ? std::optional<double>(v.toDouble()) : std::nullopt;
}

} // namespace

frmInit::frmInit(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmInit"));
    setWindowState(Qt::WindowMaximized);
    setSizeGripEnabled(true);
    // Must come before the load, which uses the grid and the width helper made there.
    buildControls();
    loadInitData();
}

void frmInit::buildControls()
{
    const QString word = session().gItemAllName;
    setWindowTitle(word + QStringLiteral("初始数据"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);

    auto *menuBar = new QMenuBar(this);
    QMenu *file = menuBar->addMenu(QStringLiteral("文件(&F)"));
    file->setObjectName(QStringLiteral("MenuFile"));
    QAction *exit = file->addAction(QStringLiteral("关闭"), QKeySequence(Qt::CTRL | Qt::Key_Q), this, &frmInit::reject);
    exit->setObjectName(QStringLiteral("MenuFileExit"));
    layout->setMenuBar(menuBar);

    auto *toolbar = new QToolBar(this);
    toolbar->setObjectName(QStringLiteral("Toolbar1"));
    toolbar->setToolButtonStyle(Qt::ToolButtonTextOnly);
    toolbar->addAction(QStringLiteral("保存"), this, &frmInit::Save_Click)->setObjectName(QStringLiteral("Save"));
    toolbar->addAction(QStringLiteral("关闭"), this, &frmInit::reject)->setObjectName(QStringLiteral("Exit"));
    layout->addWidget(toolbar);

    auto *filter = new QHBoxLayout;
    filter->setContentsMargins(8, 4, 8, 4);
    m_label1 = new QLabel(word + QStringLiteral("代码："), this);
    m_label1->setObjectName(QStringLiteral("Label1"));
    m_txt0 = makeTextBox(this, 0);
    // Routes the box's events through eventFilter, which handles the F7 key and the selection on
    // focus.
    m_txt0->installEventFilter(this);
    m_imgSeek0 = new QToolButton(this);
    m_imgSeek0->setObjectName(QStringLiteral("ImgSeek(0)"));
    m_imgSeek0->setText(QStringLiteral("…"));
    m_imgSeek0->setFocusPolicy(Qt::NoFocus);
    QPushButton *find = makeButton(this, QStringLiteral("cmdXPOK"), QStringLiteral("查询(&F)"));
    filter->addWidget(m_label1);
    filter->addWidget(m_txt0);
    filter->addWidget(m_imgSeek0);
    filter->addWidget(find);
    filter->addStretch();
    layout->addLayout(filter);
    // The button takes no focus itself, so focus is given to the box explicitly once the picker is
    // done, ready for typing or a query.
    connect(m_imgSeek0, &QToolButton::clicked, this, [this] {
        pickItemNumber(0);
        m_txt0->setFocus();
    });
    connect(find, &QPushButton::clicked, this, &frmInit::cmdXPOK_Click);

    m_fps1 = new Sheet(this);
    m_fps1->setObjectName(QStringLiteral("fps1"));
    const Session &s = session();
    // The order follows the Column enum, with the untitled entry filling position 0. The session's
    // decimal counts are held within 0 to 15: a setting of 20 would give 15, and -1 would give 0.
    m_fps1->setColumns({
        {QString(), CellType::text(), true, true},
        {word + QStringLiteral("代码"), CellType::text(), true, false},
        {word + QStringLiteral("名称"), CellType::text(), true, false},
        {QStringLiteral("规格型号"), CellType::text(), true, false},
        {QStringLiteral("计量单位"), CellType::text(), true, false},
        {QStringLiteral("数量"), CellType::number(qBound(0, s.intZeroNumber, 15), 0, MaxValue), false, false},
        // A price worked out from a typed amount keeps its digits, as a bill line's does: the amount
        // worked out from it again is the one typed.
        {QStringLiteral("单价"), CellType::fullNumber(qBound(0, s.intPriceNumber, 15), 0, MaxValue), false, false},
        {QStringLiteral("金额"), CellType::number(2, 0, MaxValue), false, false},
        {QStringLiteral("备注"), CellType::text(), false, false},
    });
    m_fps1->setColumnWidth(ColName, 200);
    m_figureWidths = new SheetFigureWidths(m_fps1, nullptr, this);
    connect(m_fps1->sheetModel(), &SheetModel::cellEdited, this, &frmInit::fps1_Change);
    layout->addWidget(m_fps1, 1);
}

bool frmInit::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_txt0) {
        if (event->type() == QEvent::FocusIn) {
            // Selected once the focus has arrived, so that a mouse click does not undo it.
            QTimer::singleShot(0, m_txt0, [box = m_txt0] {
                // Selects the text without its surrounding blanks: for two blanks followed by A01,
                // the selection starts at 2 and is 3 long. A blank box gets an empty selection at
                // 0.
                const QString text = box->text();
                const QString trimmed = text.trimmed();
                box->setSelection(trimmed.isEmpty() ? 0 : int(text.indexOf(trimmed)), int(trimmed.size()));
            });
        } else if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent *>(event)->key() == Qt::Key_F7) {
            // Returning true consumes the key, so F7 in the code box opens the picker and goes no
            // further.
            pickItemNumber(0);
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

bool frmInit::loadInitData(const QString &codeContains)
{
    const Result<QList<Admin::OpeningBalance>> balances = withProgramDB(
        [&](const QSqlDatabase &db) { return Admin::loadInitData(db, codeContains); });
    const bool loaded = showIfFailed(balances);
    if (loaded) {
        // Lives to the end of this block and so spans the whole fill of the grid.
        const SheetFigureWidths::Refit refit(*m_figureWidths);
        SheetModel *model = m_fps1->sheetModel();
        model->clearRows();
        model->setRowCount(int(balances->size()));
        for (int row = 0; row < balances->size(); ++row) {
            const Admin::OpeningBalance &b = balances->at(row);
            model->setValue(row, ColNumber, b.number);
            // The item id rides on the code cell, and saveInitData reads it back from there to
            // name the item of each row.
            model->setCellId(row, ColNumber, QString::number(b.itemId));
            model->setValue(row, ColName, b.name);
            model->setValue(row, ColModel, b.model);
            model->setValue(row, ColUnit, b.unit);
            model->setValue(row, ColQty, b.qty);
            model->setValue(row, ColPrice, b.price);
            model->setValue(row, ColAmount, b.amount);
            model->setValue(row, ColMemo, b.memo);
        }
    }
    // The baseline is read back from the grid rather than taken from the balances, so a later
    // comparison sets like against like: both sides come from rowValues.
    m_saved.clear();
    for (int row = 0; row < m_fps1->sheetModel()->rowCount(); ++row)
        m_saved.push_back(rowValues(row));
    return loaded;
}

// Holds the values a user can edit. Code, name, model and unit are not edited here, so they play
// no part in telling changes. A new editable column has to be added here, or its edits would go
// unnoticed.
QVariantList frmInit::rowValues(int row) const
{
    const SheetModel *model = m_fps1->sheetModel();
    return {model->value(row, ColQty), model->value(row, ColPrice), model->value(row, ColAmount), model->value(row, ColMemo)};
}

bool frmInit::isChanged() const
{
    // m_saved has its entries in row order, so the two sides are compared by index. Rebuild it
    // whenever rows are replaced, or rows would be measured against another item's values.
    for (int row = 0; row < int(m_saved.size()); ++row) {
        if (rowValues(row) != m_saved[size_t(row)])
            return true;
    }
    return false;
}

// The amount follows quantity × price as the user types them; a typed amount sets the price.
void frmInit::fps1_Change(int row, int column)
{
    // With quantity 4, typing price 2.5 gives amount 10; typing amount 20 afterwards makes the
    // price 5. An edit of the memo matches neither branch and changes no figure.
    SheetModel *model = m_fps1->sheetModel();
    if (column == ColQty || column == ColPrice)
        model->setValue(row, ColAmount, Admin::amountOf(model->number(row, ColQty), model->number(row, ColPrice)));
    else if (column == ColAmount)
        priceFromAmount(row);
}

// Changes the price alone, so the amount the user typed stays as it is. When no price can be
// worked out, the result is empty and the old price remains.
void frmInit::priceFromAmount(int row)
{
    // setSumCell passes the grid's current row, which need not be a valid one, so the range is
    // checked here.
    if (row < 0 || row >= m_fps1->sheetModel()->rowCount())
        return;
    SheetModel *model = m_fps1->sheetModel();
    const std::optional<double> price = Admin::priceFromAmount(numberIn(model, row, ColQty), model->number(row, ColPrice),
                                                               numberIn(model, row, ColAmount));
    if (price)
        model->setValue(row, ColPrice, *price);
}

void frmInit::setSumCell(int intCol)
{
    if (intCol == ColAmount)
        priceFromAmount(m_fps1->currentRow());
}

bool frmInit::saveInitData()
{
    // Without this, a figure still being typed would be missing from the save.
    if (!m_fps1->commitEditing())
        return false;
    // Has to follow the commit, as it works from the committed amount. If the active cell is an
    // amount, its price is brought into line before the rows are checked and collected.
    setSumCell(m_fps1->currentColumn());
    const SheetModel *model = m_fps1->sheetModel();
    // A figure worked out beyond what a row may store is named with its row, and nothing is saved.
    if (const Status storable = model->checkStorable(); !storable) {
        showFailure(storable.problem());
        m_fps1->setCurrentCell(storable.place().row, storable.place().column);
        return false;
    }
    // Every row is handed over, changed or not, and its mark tells the two apart. A quantity
    // altered from 10 to 12 sets the mark; an untouched row carries false. The marks depend on
    // m_saved, so it may be refreshed only after the save.
    QList<Admin::OpeningEntry> entries;
    for (int row = 0; row < model->rowCount(); ++row) {
        entries.append({model->cellId(row, ColNumber).toLongLong(), model->number(row, ColQty), model->number(row, ColPrice),
                        model->number(row, ColAmount), model->value(row, ColMemo).toString(),
                        row >= int(m_saved.size()) || rowValues(row) != m_saved[size_t(row)],
                        model->value(row, ColNumber).toString(), model->value(row, ColName).toString()});
    }
    // The negative-stock list is asked after the save's rollback (see Admin::saveInitData); a save it
    // stopped shows nothing more, the rows staying as typed.
    const Session &s = session();
    // The handler is called while this method is still running, so capturing the window as the
    // dialog's parent holds. The decimals are copied for showing quantities.
    const Bills::NegativeStockHandler askAboutNegativeStock =
        [this, decimals = s.intZeroNumber](const Bills::NegativeStockWarning &warning) {
            return Bills::frmTip::ask(warning, decimals, this);
        };
    if (!showIfFailed(withProgramDB(
            [&](const QSqlDatabase &db) { return Admin::saveInitData(db, entries, s.gYXFKC == 1, askAboutNegativeStock); })))
        return false;
    // The stored rows become the new baseline, so isChanged turns false and the next save marks
    // just what is edited from here on. A failed save returns above and keeps the old baseline.
    m_saved.clear();
    for (int row = 0; row < model->rowCount(); ++row)
        m_saved.push_back(rowValues(row));
    return true;
}

// The success message belongs here and not in saveInitData, so a save made while closing or
// querying goes on without it.
void frmInit::Save_Click()
{
    if (saveInitData())
        information(Admin::MsgInitSaved);
}

void frmInit::cmdXPOK_Click()
{
    // A query replaces the rows in the grid, so pending input is committed and changes are settled
    // first. Cancelling the question, or a save that fails, leaves the rows and skips the query.
    if (!m_fps1->commitEditing())
        return;
    if (isChanged() && !settleChanges([this] { return saveInitData(); }))
        return;
    // Blanks around the code are dropped; a box holding nothing else lists all items.
    loadInitData(m_txt0->text().trimmed());
}

// Index 0, the code box, is the one accepted; other values do nothing. If the picker component
// cannot be created, the box keeps its text.
void frmInit::pickItemNumber(int index)
{
    if (index != 0)
        return;
    Component<IBasicInfo> picker = createObject(ClassIds::DovrakJCZL::clsBasicInfo);
    if (!picker)
        return;
    picker->setFitemClassId(3);
    // The class id must be set before this call, and the chosen code is read from the picker after
    // it.
    picker->mainInterface(3, QStringLiteral("fNumber"), QString(), session().connectionString, 1,
                          CallerToken::BasicInfo_mainInterface, 0, QString());
    m_txt0->setText(picker->fNumber());
}

void frmInit::reject()
{
    // An entry that cannot be committed keeps the window open, so the user can correct it.
    if (!m_fps1->commitEditing())
        return;
    if (isChanged() && !settleChanges([this] { return saveInitData(); }))
        return;
    QDialog::reject();
}

} // namespace Dovrak

#include "moc_frminit.cpp"
