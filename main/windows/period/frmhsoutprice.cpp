/*
 * Shows a small sheet of dates and runs the weighted-average costing over the range it holds. The
 * sheet itself stores the range: loading writes the dates into its second column and runRange()
 * reads them back, so whatever the user types there is what the run gets. Database failures are
 * shown where they occur, and the success message comes from the button's slot.
 */
#include "main/windows/period/frmhsoutprice.h"

#include "main/windows/dialogparts.h"

#include "common/platform/clock.h"
#include "common/platform/messages.h"
#include "common/ui/sheet.h"
#include "common/ui/sheetmodel.h"
#include "main/core/costing/averagerun.h"
#include "main/core/costing/fiforun.h"
#include "main/core/programdb.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

namespace Dovrak {

namespace {

const QString MsgNeverRun = QStringLiteral("您没有做过出库核算！");
const QString MsgAskRun = QStringLiteral("确定要核算吗？");
const QString MsgDone = QStringLiteral("核算成功！");

// Rows of the date sheet.
constexpr int LastRunRow = 0;
// The start and end rows stay editable in column 1; the last run's date is locked there.
constexpr int StartRow = 1;
constexpr int EndRow = 2;

} // namespace

frmHSOutPrice::frmHSOutPrice(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmHSOutPrice"));
    setWindowTitle(QStringLiteral("核算出库单价"));
    setWindowFlags(windowFlags() & ~(Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint));

    auto *tabs = new QTabWidget(this);
    tabs->setObjectName(QStringLiteral("SSTab1"));
    m_fps1 = new Sheet(tabs);
    m_fps1->setObjectName(QStringLiteral("fps1"));
    m_fps1->setColumns({SheetColumn{QString(), CellType::text()}, SheetColumn{QString(), CellType::date()}});
    m_fps1->setColumnWidth(0, 150);
    m_fps1->setColumnWidth(1, 110);
    m_fps1->sheetModel()->setRowCount(3);
    m_fps1->sheetModel()->setColumnLocked(0, true);
    m_fps1->horizontalHeader()->hide();
    m_fps1->verticalHeader()->hide();
    SheetModel &sheet = *m_fps1->sheetModel();
    sheet.setValue(LastRunRow, 0, QStringLiteral("最近一次核算日期："));
    sheet.setValue(StartRow, 0, QStringLiteral("本次核算单据日期："));
    sheet.setValue(EndRow, 0, QStringLiteral("至："));
    sheet.setCellLocked(LastRunRow, 1, true);
    tabs->addTab(m_fps1, QStringLiteral("核算单价"));

    QPushButton *run = makeButton(this, QStringLiteral("cmdXPOK"), QStringLiteral("核算(&H)"));
    QPushButton *close = makeButton(this, QStringLiteral("cmdXPClose"), QStringLiteral("关闭(&C)"));
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(run);
    buttons->addWidget(close);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(tabs);
    layout->addLayout(buttons);
    connect(run, &QPushButton::clicked, this, &frmHSOutPrice::cmdXPOK_Click);
    connect(close, &QPushButton::clicked, this, &QDialog::reject);
    // Works out at 291 by 155 pixels.
    setFixedSize(4365 / 15, 2325 / 15);

    loadLastCalcDate();
}

// The end date is written whatever the read gives, so a failure leaves today's date in the sheet.
// A successful read without an earlier run also counts as success and returns true.
bool frmHSOutPrice::loadLastCalcDate()
{
    const Result<QDate> lastRun = withProgramDB([](const QSqlDatabase &db) { return Costing::lastCostRunDate(db); });
    SheetModel &sheet = *m_fps1->sheetModel();
    sheet.setValue(EndRow, 1, Clock::today());
    if (!lastRun) {
        showFailure(lastRun.problem());
        return false;
    }
    if (!lastRun->isValid()) {
        // The notice replaces the caption in column 0, and the start cell is not written. On a
        // freshly built sheet it stays empty, so the user has to enter a start.
        sheet.setValue(LastRunRow, 0, MsgNeverRun);
        return true;
    }
    sheet.setValue(LastRunRow, 1, *lastRun);
    sheet.setValue(StartRow, 1, *lastRun);
    return true;
}

// An empty cell or one that holds no date converts to an invalid QDate; nothing is refused here,
// that is left to checkAverageRange.
Costing::DateRange frmHSOutPrice::runRange() const
{
    const SheetModel &sheet = *m_fps1->sheetModel();
    return {sheet.value(StartRow, 1).toDate(), sheet.value(EndRow, 1).toDate()};
}

// Reports a failure itself, so a caller that gets false must not show a second message.
bool frmHSOutPrice::calcAverageOutPrice(const Costing::DateRange &range)
{
    const Status done = withProgramDB([&](const QSqlDatabase &db) { return Costing::calcAverageOutPrice(db, range); });
    if (!done) {
        showFailure(done.problem());
        return false;
    }
    return true;
}

void frmHSOutPrice::cmdXPOK_Click()
{
    // The dates come before the question: a date still being typed is taken or refused, and a range
    // the run refuses is refused here.
    if (!m_fps1->commitEditing())
        return;
    // Read after commitEditing, so that a date just typed is included, and read only once, so that
    // the range checked is the very range that is run.
    const Costing::DateRange range = runRange();
    if (const Status taken = Costing::checkAverageRange(range); !taken) {
        showFailure(taken.problem());
        return;
    }
    if (!ask(MsgAskRun))
        return;
    // On failure nothing more is said, as the message has been shown already. The dialog stays
    // open either way.
    if (calcAverageOutPrice(range))
        information(MsgDone);
}

} // namespace Dovrak

#include "moc_frmhsoutprice.cpp"
