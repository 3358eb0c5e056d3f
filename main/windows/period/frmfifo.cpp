/*
 * Lists the items issued in a date range, lets the user tick some and runs the first-in-first-out
 * costing on them. The list is loaded once by the constructor; each tick cell carries its item's
 * id, which the run collects into a request. The costing runs on the window's own thread and calls
 * back after its steps, and that callback moves the marks, the bar and the hint and now and then
 * lets pending events through. Because events are handled in the middle of a run, m_running guards
 * both starting a second run and closing the window.
 */
#include "main/windows/period/frmfifo.h"

#include "main/windows/dialogparts.h"

#include "common/platform/messages.h"
#include "common/session/session.h"
#include "common/ui/sheet.h"
#include "common/ui/sheetmodel.h"
#include "common/ui/waitcursor.h"
#include "main/core/costing/fiforun.h"
#include "main/core/programdb.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

namespace Dovrak {

namespace {

const QString MsgNothingTicked = QStringLiteral("请选择需核算的物料!");
const QString Done = QStringLiteral("完成");
const QString Hint = QStringLiteral("提示：");

// The order must match the columns given to setColumns in the constructor, since cells are
// addressed by these numbers.
enum Column { TickColumn, MarkColumn, NumberColumn, NameColumn, ModelColumn };

// The window repaints at least this often while a run computes and writes.
constexpr int RepaintMs = 100;

} // namespace

frmFIFO::frmFIFO(const Costing::DateRange &range, QWidget *parent) : QDialog(parent), m_range(range)
{
    setObjectName(QStringLiteral("frmFIFO"));
    setWindowTitle(QStringLiteral("先进先出法计算出库成本"));
    setWindowFlags(windowFlags() | Qt::WindowMaximizeButtonHint);

    auto *top = new QHBoxLayout;
    // Each button made here is also kept in m_buttons, so a button added this way is disabled
    // during a run without further work.
    const auto button = [&](const QString &name, const QString &caption, void (frmFIFO::*slot)()) {
        QPushButton *made = makeButton(this, name, caption);
        connect(made, &QPushButton::clicked, this, slot);
        top->addWidget(made);
        m_buttons.append(made);
    };
    button(QStringLiteral("Command2"), QStringLiteral("全选(&A)"), &frmFIFO::Command2_Click);
    button(QStringLiteral("Command3"), QStringLiteral("全撤(&U)"), &frmFIFO::Command3_Click);
    button(QStringLiteral("Command4"), QStringLiteral("反选(&F)"), &frmFIFO::Command4_Click);
    button(QStringLiteral("Command1"), QStringLiteral("关闭(&Q)"), &frmFIFO::reject);
    button(QStringLiteral("cmdHS"), QStringLiteral("开始核算(&H)"), &frmFIFO::cmdHS_Click);
    m_label1 = new QLabel(Hint, this);
    m_label1->setObjectName(QStringLiteral("Label1"));
    // The hint names the item being priced and then sums the run up: it wraps within the width the
    // buttons leave it rather than widening the window past the screen's edge.
    m_label1->setWordWrap(true);
    top->addWidget(m_label1, 1);

    m_pb = new QProgressBar(this);
    m_pb->setObjectName(QStringLiteral("pb"));
    m_pb->setValue(0);

    auto *tabs = new QTabWidget(this);
    tabs->setObjectName(QStringLiteral("SSTab1"));
    m_fps1 = new Sheet(tabs);
    m_fps1->setObjectName(QStringLiteral("fps1"));
    m_fps1->setColumns({SheetColumn{QStringLiteral("选择"), CellType::checkBox()},
                        SheetColumn{QStringLiteral("核算标志"), CellType::text(), true},
                        SheetColumn{QStringLiteral("物料代码"), CellType::text(), true},
                        SheetColumn{QStringLiteral("物料名称"), CellType::text(), true},
                        SheetColumn{QStringLiteral("规格型号"), CellType::text(), true}});
    tabs->addTab(m_fps1, QStringLiteral("物料"));
    // The viewport is watched, not the sheet, because its width is what shareRoom divides; it also
    // changes when a vertical scroll bar comes or goes.
    m_fps1->viewport()->installEventFilter(this);

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(m_pb);
    layout->addWidget(tabs, 1);
    setWindowState(Qt::WindowMaximized);

    loadIssuedItems();
}

// The rows are cleared before the query, so a failed read leaves an empty list behind its message
// and not the items of an earlier load.
void frmFIFO::loadIssuedItems()
{
    SheetModel &list = *m_fps1->sheetModel();
    list.clearRows();
    const Result<QList<Costing::IssuedItem>> items = withProgramDB(
        [&](const QSqlDatabase &db) { return Costing::issuedItems(db, m_range); });
    if (!items) {
        showFailure(items.problem());
        return;
    }
    list.setRowCount(int(items->size()));
    for (int row = 0; row < items->size(); ++row) {
        const Costing::IssuedItem &item = items->at(row);
        // The item id rides on the tick cell as its cell id and is never shown; cmdHS_Click reads
        // it back from there.
        list.setCellId(row, TickColumn, QString::number(item.itemId));
        list.setValue(row, NumberColumn, item.number);
        list.setValue(row, NameColumn, item.name);
        list.setValue(row, ModelColumn, item.model);
    }
    shareRoom();
}

void frmFIFO::shareRoom()
{
    Sheet &grid = *m_fps1;
    // The name and the model start from the default width again, so that a narrower window shares
    // out less room; a column the user dragged keeps the user's width.
    QList<int> roomy;
    for (const int column : {NameColumn, ModelColumn}) {
        if (!grid.hasUserWidth(column)) {
            grid.setOwnColumnWidth(column, grid.horizontalHeader()->defaultSectionSize());
            roomy.append(column);
        }
    }
    grid.fitColumnsToContents();
    // The room left once all columns are laid out; it is zero or negative when they already fill
    // the viewport, and then the loop hands out nothing.
    int spare = grid.viewport()->width() - grid.horizontalHeader()->length();
    for (qsizetype i = 0; spare > 0 && i < roomy.size(); ++i) {
        // Dividing by the number of columns still waiting leaves no pixel over: with 101 spare and
        // two columns the first gets 50 and the second 51. If the user has dragged one of the two,
        // the other takes it all.
        const int share = spare / int(roomy.size() - i);
        grid.setOwnColumnWidth(roomy.at(i), grid.columnWidth(roomy.at(i)) + share);
        spare -= share;
    }
}

bool frmFIFO::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_fps1->viewport() && event->type() == QEvent::Resize)
        shareRoom();
    // The event is passed on even after shareRoom, so the viewport still handles its own resize.
    return QDialog::eventFilter(watched, event);
}

bool frmFIFO::isTicked(int row) const
{
    return m_fps1->sheetModel()->value(row, TickColumn).toBool();
}

// Runs `tick` on every row with the row's present state and stores the answer, so one loop serves
// select all, clear all and invert.
void frmFIFO::setTicks(const std::function<bool(bool ticked)> &tick)
{
    SheetModel &list = *m_fps1->sheetModel();
    for (int row = 0; row < list.rowCount(); ++row)
        list.setValue(row, TickColumn, tick(isTicked(row)));
}

void frmFIFO::Command2_Click()
{
    setTicks([](bool) { return true; });
}

void frmFIFO::Command3_Click()
{
    setTicks([](bool) { return false; });
}

void frmFIFO::Command4_Click()
{
    setTicks([](bool ticked) { return !ticked; });
}

// Builds the hint for the item in `row`. `done` counts from zero, so 0 is shown as 第 1 个.
QString frmFIFO::progressText(int ticked, int done, int row) const
{
    const SheetModel &list = *m_fps1->sheetModel();
    return QStringLiteral("共%1个物料,现在正在核算第 %2 个物料,物料代码：%3,物料名称：%4,规格型号：%5")
        .arg(ticked)
        .arg(done + 1)
        .arg(list.text(row, NumberColumn), list.text(row, NameColumn), list.text(row, ModelColumn));
}

// Switches the window between its idle and running states. The calls must come in pairs around a
// run, or the buttons stay disabled and reject() keeps refusing to close.
void frmFIFO::setRunning(bool running)
{
    m_running = running;
    for (QPushButton *button : std::as_const(m_buttons))
        button->setEnabled(!running);
    m_fps1->setReadOnly(running);
}

// Collects the ticked rows, runs the costing on them and shows the result. `rows` and
// request.itemIds are filled side by side, so position n in both means the same item; the progress
// callback relies on this to get from a step's index back to a sheet row.
void frmFIFO::cmdHS_Click()
{
    // A run lets events through, so this slot could otherwise be entered again before the first
    // call has returned.
    if (m_running)
        return;
    SheetModel &list = *m_fps1->sheetModel();
    QList<int> rows;
    Costing::FifoRunRequest request{{}, m_range, session().loginUserId.toLongLong()};
    for (int row = 0; row < list.rowCount(); ++row) {
        if (isTicked(row)) {
            rows.append(row);
            request.itemIds.append(list.cellId(row, TickColumn).toLongLong());
        }
    }
    if (rows.isEmpty()) {
        warning(MsgNothingTicked);
        return;
    }

    const int ticked = int(rows.size());
    m_pb->setRange(0, ticked);
    m_pb->setValue(0);
    setRunning(true);
    QElapsedTimer sinceRepaint;
    sinceRepaint.start();
    int succeeded = 0;
    m_label1->setText(Hint + progressText(ticked, 0, rows.first()));
    const auto progress = [&](const Costing::FifoStep &step) {
        if (step.phase == Costing::FifoStep::Phase::Pricing) {
            if (step.priced) {
                list.setValue(rows.at(step.index), MarkColumn, Done);
                // Only priced items move the bar: with 5 ticked and 1 failed it stops at 4 of 5.
                m_pb->setValue(++succeeded);
            }
            // A negative `next` names no following item, so it must not be used as an index into
            // `rows`.
            if (step.next >= 0)
                m_label1->setText(Hint + progressText(ticked, succeeded, rows.at(step.next)));
        }
        // This stands outside the phase test so that the window also stays alive in phases other
        // than pricing. With steps 30 ms apart, events are handled at the fourth step, after 120
        // ms.
        if (sinceRepaint.elapsed() >= RepaintMs) {
            QApplication::processEvents();
            sinceRepaint.restart();
        }
    };
    // The initial value only lets `run` be declared outside the block, which ends the wait cursor
    // before a failure message can open.
    Result<Costing::FifoRunResult> run = Costing::FifoRunResult();
    {
        const WaitCursor wait;
        run = withProgramDB([&](const QSqlDatabase &db) { return Costing::runFifo(db, request, progress); });
    }
    // Comes before the result is looked at, so that success and failure alike give the buttons
    // back.
    setRunning(false);
    if (!run) {
        // Nothing was written: the marks of this run go again.
        for (const int row : std::as_const(rows))
            list.setValue(row, MarkColumn, QString());
        m_pb->setValue(0);
        showFailure(run.problem());
        return;
    }
    QPalette red = m_label1->palette();
    red.setColor(QPalette::WindowText, QColor(255, 0, 0));
    m_label1->setPalette(red);
    // The totals come from the run's own result and not from the callback's counter.
    m_label1->setText(QStringLiteral("提示：共计核算%1个物料，其中%2个物料成功，%3个物料失败！,请重新调整即时库存！")
                          .arg(ticked)
                          .arg(run->priced.size())
                          .arg(run->failed.size()));
}

// Escape and the window's close button reach a dialog through reject() as well as 关闭 does, so this
// one test keeps the window open while the run still uses its sheet and label.
void frmFIFO::reject()
{
    if (m_running)
        return;
    QDialog::reject();
}

} // namespace Dovrak

#include "moc_frmfifo.cpp"
