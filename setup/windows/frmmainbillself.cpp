/*
 * Shows a bill's design as movable header boxes above a grid of its entry columns, and writes the
 * edited design back to the database. The design object in memory is the single source: dragging,
 * typing, resizing columns and the menu commands change it at once, and the widgets are drawn from
 * it. Boxes are tied to their fields by index, grid columns by position. Opening loads the design
 * and then the class catalogue, and saving is possible only if both loads succeeded. Pixels on the
 * screen are converted to twips before they reach the design.
 */
#include "setup/windows/frmmainbillself.h"

#include "setup/core/designsave.h"
#include "setup/core/mdlmain.h"
#include "setup/windows/frmmainbillselfa.h"
#include "setup/windows/frmmainbillselfb.h"

#include "common/billlayout/billlayout.h"
#include "common/db/connectionscope.h"
#include "common/platform/messages.h"
#include "common/ui/twips.h"

#include <QApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QMenuBar>
#include <QMouseEvent>
#include <QScrollBar>
#include <QStatusBar>
#include <QTableWidget>
#include <QToolBar>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace Dovrak::Setup {

namespace {

constexpr int DesignGridRows = 10; // the shown rows of the design grid; the last shows the letters
// Serves twice: as the strip at a box's right edge where a drag resizes instead of moving, and,
// doubled to 12, as the least width a drag can leave.
constexpr int ResizeEdgePixels = 6;
constexpr int BoxHeight = 495;     // twips: the template box's height, which every header box starts with
constexpr int DesignGridLeft = 60; // twips
// Comes to 1395 twips. The title label's top has the same 555 taken off, as both are placed
// relative to the design surface.
constexpr int DesignGridTop = 1950 - 555;
constexpr int DesignGridWidth = 11205;
constexpr int DesignGridHeight = 4905;
constexpr int HeadGridGap = 120; // twips between the lowest header box and the grid

// Rounds to the nearest pixel, so several twips values share one pixel; designTwips exists because
// this cannot be undone exactly.
int designPixels(double twips)
{
    return int(std::lround(twips / TwipsPerPixel));
}

// A box's place in twips: the pixels the screen shows, unless they are the stored twips shown.
double designTwips(int pixels, double stored)
{
    // At 15 twips to the pixel, a stored 100 shows as 7 pixels, and converting back would give
    // 105. As long as the box still shows 7 the stored 100 is kept, so an untouched side does not
    // drift.
    return designPixels(stored) == pixels ? stored : double(pixelsToTwips(pixels));
}

} // namespace

DesignBox::DesignBox(int index, QWidget *parent) : QLineEdit(parent), m_index(index)
{
    setObjectName(QStringLiteral("txt(%1)").arg(index));
    QFont font(QStringLiteral("宋体"));
    font.setPointSizeF(10.5);
    setFont(font);
    // Without tracking, move events arrive only while a button is down, and the cursor could not
    // change as the mouse passes over the resize edge.
    setMouseTracking(true);
}

bool DesignBox::event(QEvent *event)
{
    // The designer's own commands (新增主表信息 Ctrl+A, 关闭 Ctrl+X) come before the box's select-all and cut.
    if (event->type() == QEvent::ShortcutOverride) {
        const auto *key = static_cast<QKeyEvent *>(event);
        if (key->modifiers() == Qt::ControlModifier && (key->key() == Qt::Key_A || key->key() == Qt::Key_X)) {
            // Ignoring the event while returning true leaves the key unclaimed, so Qt goes on to
            // the menu shortcut. QLineEdit would accept it and keep the key for its own editing.
            event->ignore();
            return true;
        }
    }
    return QLineEdit::event(event);
}

// A left press starts a drag and is not passed to QLineEdit, so it neither places the text cursor
// nor starts a selection. Other buttons keep their usual behaviour.
void DesignBox::mousePressEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton) {
        QLineEdit::mousePressEvent(event);
        return;
    }
    setFocus(Qt::MouseFocusReason);
    m_drag = event->position().x() >= width() - ResizeEdgePixels ? Drag::Resize : Drag::Move;
    // The start is held in global coordinates because the box moves under the mouse; a position
    // relative to the box would shift with every step of the drag.
    m_start = event->globalPosition().toPoint();
    m_startGeometry = geometry();
}

void DesignBox::mouseMoveEvent(QMouseEvent *event)
{
    // With no drag under way this is plain hovering, and only the cursor changes to show what a
    // press at this spot would do.
    if (m_drag == Drag::None) {
        setCursor(event->position().x() >= width() - ResizeEdgePixels ? Qt::SizeHorCursor : Qt::SizeAllCursor);
        return;
    }
    // The offset is measured from the press and applied to the starting geometry, not to the last
    // step, so nothing accumulates. A box 100 pixels wide dragged 95 to the left stops at max(12,
    // 5) = 12.
    const QPoint offset = event->globalPosition().toPoint() - m_start;
    // The box goes where the mouse takes it: nothing limits or snaps its place or width.
    if (m_drag == Drag::Move)
        move(m_startGeometry.topLeft() + offset);
    else
        resize(std::max(ResizeEdgePixels * 2, m_startGeometry.width() + offset.x()), height());
}

void DesignBox::mouseReleaseEvent(QMouseEvent *event)
{
    if (m_drag == Drag::None) {
        QLineEdit::mouseReleaseEvent(event);
        return;
    }
    // The drag ends before the signal goes out, and a press without movement emits nothing, so a
    // mere click does not touch the field's stored place.
    m_drag = Drag::None;
    if (geometry() != m_startGeometry)
        Q_EMIT placed(m_index);
}

// The event is kept from QLineEdit, which would select a word; the frame opens the field's
// settings instead.
void DesignBox::mouseDoubleClickEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton)
        Q_EMIT doubleClicked(m_index);
}

frmMainBillSelf::frmMainBillSelf(const DesignTarget &target, QString connectionString, QWidget *parent)
    : QDialog(parent), m_design(target), m_connectionString(std::move(connectionString))
{
    setObjectName(QStringLiteral("frmMainBillSelf"));
    setWindowTitle(QStringLiteral("单据自定义"));
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setModal(true);
    resize(twipsSize(11385, 8010));
    QFont windowFont(QStringLiteral("宋体"));
    windowFont.setPointSizeF(14.25);
    setFont(windowFont);

    auto *menuBar = new QMenuBar(this);
    QMenu *file = menuBar->addMenu(QStringLiteral("文件(&F)"));
    file->setObjectName(QStringLiteral("MenuFile"));
    file->addAction(QStringLiteral("关闭"), QKeySequence(Qt::CTRL | Qt::Key_X), this, &QDialog::reject)
        ->setObjectName(QStringLiteral("MenuExit"));
    QMenu *edit = menuBar->addMenu(QStringLiteral("编辑(&E)"));
    edit->setObjectName(QStringLiteral("MenuEdit"));
    edit->addAction(QStringLiteral("新增主表信息"), QKeySequence(Qt::CTRL | Qt::Key_A), this,
                    &frmMainBillSelf::MenuAddMainInfo_Click)
        ->setObjectName(QStringLiteral("MenuAddMainInfo"));
    edit->addAction(QStringLiteral("新增分录信息"), this, &frmMainBillSelf::MenuInsertBillEntry_Click)
        ->setObjectName(QStringLiteral("MenuInsertBillEntry"));
    edit->addSeparator();
    edit->addAction(QStringLiteral("设置项目信息"), this, &frmMainBillSelf::MenuSetupInfo_Click)
        ->setObjectName(QStringLiteral("MenuSetupInfo"));
    edit->addSeparator();
    edit->addAction(QStringLiteral("当前列前移"), QKeySequence(Qt::CTRL | Qt::Key_P), this, &frmMainBillSelf::MenuColBack_Click)
        ->setObjectName(QStringLiteral("MenuColBack"));
    edit->addAction(QStringLiteral("当前列后移"), QKeySequence(Qt::CTRL | Qt::Key_L), this, &frmMainBillSelf::MenuColNext_Click)
        ->setObjectName(QStringLiteral("MenuColNext"));

    m_toolbar = new QToolBar(this);
    m_toolbar->setObjectName(QStringLiteral("Toolbar1"));
    m_toolbar->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    m_save = m_toolbar->addAction(QStringLiteral("保存"));
    m_save->setObjectName(QStringLiteral("Save"));
    connect(m_save, &QAction::triggered, this, [this]() {
        // insert has already told the user why when it returns false, so nothing more is shown
        // here.
        if (!insert())
            return;
        information(QStringLiteral("数据保存成功!"));
        m_save->setEnabled(false);
    });
    m_toolbar->addAction(QStringLiteral("关闭"), this, &QDialog::reject)->setObjectName(QStringLiteral("Exit"));

    m_surface = new QWidget(this);
    m_surface->setObjectName(QStringLiteral("picDesign"));
    m_surface->setBackgroundRole(QPalette::Window);
    m_lblTitle = new QLabel(m_surface);
    m_lblTitle->setObjectName(QStringLiteral("lblTitle"));
    QFont titleFont(QStringLiteral("宋体"));
    titleFont.setPointSizeF(14.25);
    titleFont.setBold(true);
    m_lblTitle->setFont(titleFont);
    m_lblTitle->setGeometry(twipsRect(4470, 840 - 555, 3855, 315));
    m_lblTitle->setText(target.billName + QStringLiteral("单据自定义"));

    m_fps1 = new QTableWidget(m_surface);
    m_fps1->setObjectName(QStringLiteral("fps1"));
    m_fps1->setGeometry(twipsRect(DesignGridLeft, DesignGridTop, DesignGridWidth, DesignGridHeight));
    m_fps1->setRowCount(DesignGridRows);
    // Every row shows, the letters of the last one included; the columns scroll sideways.
    m_fps1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_fps1->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    m_fps1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_fps1->setSelectionMode(QAbstractItemView::SingleSelection);
    // A stretched last column would change width with the window, and gridColumnResized would take
    // that for a width the user chose.
    m_fps1->horizontalHeader()->setStretchLastSection(false);
    connect(m_fps1->horizontalHeader(), &QHeaderView::sectionResized, this, &frmMainBillSelf::gridColumnResized);
    connect(m_fps1, &QTableWidget::cellDoubleClicked, this, [this](int, int) {
        // MenuSetupInfo_Click picks its target by keyboard focus, so the grid must hold it before
        // the call.
        m_fps1->setFocus();
        MenuSetupInfo_Click();
    });

    auto *status = new QStatusBar(this);
    status->setObjectName(QStringLiteral("stb1"));

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->setMenuBar(menuBar);
    layout->addWidget(m_toolbar);
    layout->addWidget(m_surface, 1);
    layout->addWidget(status);

    // Comes last because it uses the surface, the grid, the save action and the layout, which
    // placeGrid activates.
    initDesigner();
}

void frmMainBillSelf::initDesigner()
{
    // Both reads share one connection, and the first failure ends them. If only the catalogue
    // fails, the design is still drawn but m_loaded stays false.
    const Status loaded = Db::withConnection(mdlMain::connection(), m_connectionString, [this](const QSqlDatabase &db) -> Status {
        const Status read = loadDesign(db, m_design);
        if (!read)
            return read;
        const Result<ClassCatalogue> classes = readClassCatalogue(db);
        if (!classes)
            return classes.problem();
        m_classes = *classes;
        return {};
    });
    m_loaded = loaded.ok();
    for (const HeaderItem &field : m_design.header())
        addBox(field);
    fillGrid();
    placeGrid();
    // A design that did not load whole would replace the stored one by what loaded: it is not saved.
    m_save->setEnabled(m_loaded);
    if (!loaded) {
        // A connection that did not open goes through showFailure; other load problems show their
        // own text in a plain message.
        if (Db::failedToOpen(loaded))
            showFailure(loaded.problem());
        else
            messageService().show(Message{QString(), loaded.error(), MessageIcon::None, MessageButtons::Ok, {}});
    }
}

// Finds a header field by its index, not its position in the list; null when the design has no
// such field.
HeaderItem *frmMainBillSelf::field(int index)
{
    for (HeaderItem &item : m_design.header()) {
        if (item.index == index)
            return &item;
    }
    return nullptr;
}

DesignBox *frmMainBillSelf::box(int index) const
{
    for (DesignBox *box : m_boxes) {
        if (box->index() == index)
            return box;
    }
    return nullptr;
}

void frmMainBillSelf::addBox(const HeaderItem &field)
{
    auto *box = new DesignBox(field.index, m_surface);
    box->setGeometry(designPixels(field.left), designPixels(field.top), designPixels(field.width), designPixels(BoxHeight));
    // The text is set before textChanged is connected, so filling the box does not write the
    // caption back to the design.
    box->setText(field.caption);
    // A child added to a parent that is already visible stays hidden until shown, as with a box
    // added from the menu.
    box->show();
    // Captures the index and looks the field up at each change, so no reference into the header
    // list has to outlive this call.
    connect(box, &QLineEdit::textChanged, this, [this, index = field.index](const QString &text) {
        if (HeaderItem *item = this->field(index))
            item->caption = text;
    });
    connect(box, &DesignBox::placed, this, &frmMainBillSelf::boxPlaced);
    connect(box, &DesignBox::doubleClicked, this, [this](int index) { openSheetA(index); });
    m_boxes.append(box);
}

// Runs after a drag that changed the box. Sides that still show the same pixels keep their exact
// twips; the height is not stored. The grid then moves to fit the new lowest box.
void frmMainBillSelf::boxPlaced(int index)
{
    HeaderItem *item = field(index);
    DesignBox *moved = box(index);
    if (!item || !moved)
        return;
    item->left = designTwips(moved->x(), item->left);
    item->top = designTwips(moved->y(), item->top);
    item->width = designTwips(moved->width(), item->width);
    placeGrid();
}

// Recomputes the grid's top from the designed one each time, so it also moves back up when a low
// box is raised. At 15 twips to the pixel, a box at 1500 twips ends at pixel 133; with the gap of
// 8 the grid starts at 141 instead of 93.
void frmMainBillSelf::placeGrid()
{
    int top = designPixels(DesignGridTop);
    for (const DesignBox *box : std::as_const(m_boxes))
        top = std::max(top, box->geometry().bottom() + 1 + designPixels(HeadGridGap));
    // The height that shows the header, all rows, the sideways scroll bar and the frame. The
    // vertical bar is off, so a lower grid would cut off the row of letters.
    const int needed = m_fps1->horizontalHeader()->sizeHint().height() + m_fps1->verticalHeader()->length()
        + m_fps1->horizontalScrollBar()->sizeHint().height() + 2 * m_fps1->frameWidth();
    m_fps1->setGeometry(m_fps1->x(), top, m_fps1->width(), std::max(designPixels(DesignGridHeight), needed));
    // Keeps room for the whole grid below the boxes; activating the layout applies the new minimum
    // at once.
    m_surface->setMinimumHeight(m_fps1->geometry().bottom() + 1 + designPixels(HeadGridGap));
    layout()->activate();
}

void frmMainBillSelf::fillGrid()
{
    // Setting widths raises sectionResized too; the flag keeps gridColumnResized from treating
    // these as the user's changes.
    m_fillingGrid = true;
    const QList<ColumnItem> &columns = m_design.columns();
    m_fps1->setColumnCount(int(columns.size()));
    for (int c = 0; c < columns.size(); ++c) {
        const ColumnItem &column = columns.at(c);
        m_fps1->setHorizontalHeaderItem(c, new QTableWidgetItem(column.caption));
        m_fps1->setItem(DesignGridRows - 1, c, new QTableWidgetItem(column.letter));
        m_fps1->setColumnWidth(c, designPixels(column.width));
    }
    m_fillingGrid = false;
}

void frmMainBillSelf::gridColumnResized(int column, int, int newSize)
{
    if (m_fillingGrid || column < 0 || column >= m_design.columns().size())
        return;
    ColumnItem &item = m_design.columns()[column];
    item.width = designTwips(newSize, item.width);
}

void frmMainBillSelf::MenuAddMainInfo_Click()
{
    if (!ask(QStringLiteral("确定要新增主表信息吗?")))
        return;
    const int index = m_design.addHeaderField();
    // The dereference relies on addHeaderField returning the index of a field that is now in the
    // design.
    addBox(*field(index));
    placeGrid();
}

void frmMainBillSelf::MenuInsertBillEntry_Click()
{
    if (!ask(QStringLiteral("确定要新增分录信息吗?")))
        return;
    m_design.addGridColumn();
    fillGrid();
}

bool frmMainBillSelf::focusInGrid() const
{
    QWidget *focus = QApplication::focusWidget();
    // The focus may sit on a child of the table, so descendants count as well as the table itself.
    return focus && (focus == m_fps1 || m_fps1->isAncestorOf(focus));
}

void frmMainBillSelf::MenuSetupInfo_Click()
{
    QWidget *focus = QApplication::focusWidget();
    // A focused box takes precedence, and it must be one of this designer's own. With neither a
    // box nor a current grid column in focus, the command does nothing.
    if (auto *focusedBox = qobject_cast<DesignBox *>(focus); focusedBox && m_boxes.contains(focusedBox)) {
        openSheetA(focusedBox->index());
        return;
    }
    // Qt counts columns from 0, the column sheet from 1, so the first column is passed as 1.
    if (focusInGrid() && m_fps1->currentColumn() >= 0)
        openSheetB(m_fps1->currentColumn() + 1);
}

// Rereads the classes so the sheet offers the current ones. Returns null for an unknown index or a
// failed read; otherwise the caller deletes the sheet, which is also a child of this window.
frmMainBillSelfA *frmMainBillSelf::setupInfoA(int index)
{
    HeaderItem *item = field(index);
    if (!item || !readClasses())
        return nullptr;
    return new frmMainBillSelfA(*item, m_classes, this);
}

frmMainBillSelfB *frmMainBillSelf::setupInfoB(int column)
{
    // The range is tested first, so a column outside 1 to the column count costs no database read.
    if (column < 1 || column > m_design.columns().size() || !readClasses())
        return nullptr;
    auto *sheet = new frmMainBillSelfB(m_design, column, m_classes, this);
    // The handler redraws the grid, which is why openSheetB need not look at the result of exec.
    sheet->setSavedHandler([this](int) { fillGrid(); });
    return sheet;
}

bool frmMainBillSelf::readClasses()
{
    const Result<ClassCatalogue> classes = Db::withConnection(mdlMain::connection(), m_connectionString, &readClassCatalogue);
    if (!classes) {
        showFailure(classes.problem());
        return false;
    }
    // Replaced only after a successful read; on failure the earlier catalogue stays.
    m_classes = *classes;
    return true;
}

void frmMainBillSelf::openSheetA(int index)
{
    frmMainBillSelfA *sheet = setupInfoA(index);
    if (!sheet)
        return;
    if (sheet->exec() == QDialog::Accepted) {
        if (DesignBox *shown = box(index)) {
            // The caption comes from the field, so the textChanged handler has nothing to write
            // back.
            const QSignalBlocker blocker(shown);
            shown->setText(field(index)->caption);
        }
    }
    delete sheet;
}

void frmMainBillSelf::openSheetB(int column)
{
    frmMainBillSelfB *sheet = setupInfoB(column);
    if (!sheet)
        return;
    sheet->exec();
    delete sheet;
}

void frmMainBillSelf::moveCurrentColumn(int direction)
{
    if (!focusInGrid())
        return;
    const int column = m_fps1->currentColumn() + 1;
    if (column < 1 || !m_design.moveColumn(column, direction))
        return;
    fillGrid();
    // Refilling does not move the current cell, so it is set to follow the column. Moving column 3
    // by +1 makes it column 4, which is 3 + 1 - 1 = 3 counted from 0; repeating the command
    // carries the same column further.
    m_fps1->setCurrentCell(std::max(0, m_fps1->currentRow()), column + direction - 1);
}

void frmMainBillSelf::MenuColBack_Click()
{
    moveCurrentColumn(-1);
}

void frmMainBillSelf::MenuColNext_Click()
{
    moveCurrentColumn(+1);
}

bool frmMainBillSelf::insert()
{
    // A value above 0 is the index of a field without a caption; the save stops before the
    // database is opened and the focus goes to that box.
    if (const int missing = m_design.firstFieldWithoutCaption(); missing > 0) {
        warning(MsgNoCaption);
        if (DesignBox *empty = box(missing))
            empty->setFocus();
        return false;
    }
    const Status saved = Db::withConnection(mdlMain::connection(), m_connectionString,
                                            [this](const QSqlDatabase &db) { return saveDesign(db, m_design); });
    if (saved)
        return true;
    if (Db::failedToOpen(saved)) {
        showFailure(saved.problem());
        return false;
    }
    // These refusals are for the user to resolve and appear as warnings. Other failures appear as
    // errors, followed by a second message when there are details.
    if (saved.is(SaveRefusal::NoCaption) || saved.is(SaveRefusal::NoClass) || saved.is(SaveRefusal::ChangedMeanwhile)) {
        warning(saved.error());
        return false;
    }
    error(saved.error());
    if (!saved.details().isEmpty())
        messageService().show(Message{QString(), saved.details(), MessageIcon::None, MessageButtons::Ok, {}});
    return false;
}

} // namespace Dovrak::Setup

#include "moc_frmmainbillself.cpp"
