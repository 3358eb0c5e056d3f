/*
 * Asks for the start and end dates of a cost run and closes as accepted only when both pass the
 * checks. The constructor fills in proposed dates from the database, the user may change them, and
 * the caller reads range() after the dialog was accepted. Nothing is costed or written here.
 */
#include "main/windows/period/frmhsdate.h"

#include "main/windows/dialogparts.h"

#include "common/platform/clock.h"
#include "common/platform/messages.h"
#include "common/ui/datebox.h"
#include "main/core/costing/fiforun.h"
#include "main/core/costing/runsupport.h"
#include "main/core/programdb.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace Dovrak {

namespace {

const QString MsgStartAfterEnd = QStringLiteral("核算起始日期不能大于截止日期!");

QDateEdit *datePicker(QWidget *parent, const QString &name)
{
    auto *picker = new DateBox(Clock::today(), parent);
    picker->setObjectName(name);
    picker->setCalendarPopup(true);
    picker->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    return picker;
}

// The start a run proposes: the last run's date, else the earliest bill's, else invalid (today).
Result<QDate> proposedStart(const QSqlDatabase &db)
{
    const Result<QDate> lastRun = Costing::lastCostRunDate(db);
    // A failed read and a valid date are both returned at once; only a successful read that found
    // no run goes on to the earliest bill. An error is thus never hidden behind a fallback date.
    if (!lastRun || lastRun->isValid())
        return lastRun;
    return Costing::earliestBillDate(db);
}

} // namespace

frmHSDate::frmHSDate(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmHSDate"));
    setWindowTitle(QStringLiteral("请选择核算日期"));
    setWindowFlags(windowFlags() & ~(Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint));

    auto *frame = new QGroupBox(QStringLiteral("核算日期"), this);
    frame->setObjectName(QStringLiteral("Frame1"));
    m_dtp1 = datePicker(frame, QStringLiteral("dtp1"));
    m_dtp2 = datePicker(frame, QStringLiteral("dtp2"));
    auto *dates = new QHBoxLayout(frame);
    dates->addWidget(m_dtp1);
    dates->addWidget(new QLabel(QStringLiteral("至"), frame));
    dates->addWidget(m_dtp2);

    QPushButton *ok = makeButton(this, QStringLiteral("cmdOK"), QStringLiteral("确定(&O)"));
    QPushButton *close = makeButton(this, QStringLiteral("cmdClose"), QStringLiteral("关闭(&Q)"));
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(ok);
    buttons->addWidget(close);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(frame);
    layout->addLayout(buttons);
    layout->setSizeConstraint(QLayout::SetFixedSize);
    connect(ok, &QPushButton::clicked, this, &frmHSDate::cmdOK_Click);
    connect(close, &QPushButton::clicked, this, &QDialog::reject);

    loadCalcDates();
}

// The end date is set before the database is asked, so a failed read still leaves two usable
// dates: the end set here and the start as it was, which is today when called from the
// constructor.
void frmHSDate::loadCalcDates()
{
    m_dtp2->setDate(Clock::today());
    const Result<QDate> start = withProgramDB([](const QSqlDatabase &db) { return proposedStart(db); });
    if (!start) {
        showFailure(start.problem());
        return;
    }
    m_dtp1->setDate(start->isValid() ? *start : Clock::today());
}

// The end is checked first, then the order of the two dates. Equal dates pass, giving a run over a
// single day. A refusal returns without closing, so the user's dates stay for correction.
void frmHSDate::cmdOK_Click()
{
    if (const Status end = Costing::checkRunEnd(m_dtp2->date()); !end) {
        showFailure(end.problem());
        return;
    }
    if (m_dtp1->date() > m_dtp2->date()) {
        warning(MsgStartAfterEnd);
        return;
    }
    accept();
}

Costing::DateRange frmHSDate::range() const
{
    return {m_dtp1->date(), m_dtp2->date()};
}

} // namespace Dovrak

#include "moc_frmhsdate.cpp"
