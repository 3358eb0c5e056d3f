/*
 * Turns the criteria of a query window into a filled result window. An OK click goes through
 * cmdXPOK_Click and runSummaryQuery to find, which reads the controls, computes the rows inside a
 * database scope and hands them over with a Run record. The pointer that comes back decides which
 * window is shown next: the result, or the query window again. Reports plug in through the
 * virtuals for kind, rows, tip and result window. A registry of guarded pointers by name lets
 * showSummaryFind bring back a window that was merely hidden.
 */
#include "reports/core/windows/summaryfind.h"

#include "reports/core/querypieces.h"

#include "common/db/connectionscope.h"
#include "common/platform/clock.h"
#include "common/platform/messages.h"
#include "common/report/definition.h"
#include "common/report/windows/frmreportresult.h"
#include "common/ui/coderangeedit.h"

#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHash>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QTabWidget>
#include <QVBoxLayout>

namespace Dovrak::Reports {

namespace {

// A QPointer turns null when its window is deleted, so the entry of a closed window reads as
// absent and can be filled again without being removed.
QHash<QString, QPointer<SummaryFind>> &summaryFindInstances()
{
    static QHash<QString, QPointer<SummaryFind>> instances;
    return instances;
}

} // namespace

SummaryFind::SummaryFind(SummaryFindSetup setup, Report::Context context, QWidget *parent)
    : QDialog(parent), m_setup(std::move(setup)), m_context(std::move(context))
{
    setObjectName(m_setup.objectName);
    setWindowTitle(m_setup.title);
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint);
    buildWindow();
    // adjustSize comes before move because rect().center() has to be taken from the laid-out size.
    if (const QScreen *screen = QGuiApplication::primaryScreen()) {
        adjustSize();
        move(screen->availableGeometry().center() - rect().center());
    }
}

SummaryFind::~SummaryFind() = default;

void SummaryFind::buildWindow()
{
    auto *outer = new QVBoxLayout(this);
    const ConditionTab tab = makeConditionTab(this);
    m_SSTab1 = tab.tabs;
    QWidget *page = tab.page;
    m_grid = tab.grid;
    outer->addWidget(m_SSTab1);

    const QDate today = Clock::today();
    // Each date falls back on its own. With today at 2024-03-20 and no dates in the setup the
    // window opens with 2024-03-01 and 2024-03-20.
    m_DTPicker1 = makeDateEdit(page, QStringLiteral("DTPicker1"), m_setup.from.isValid() ? m_setup.from : firstOfMonth(today));
    m_DTPicker2 = makeDateEdit(page, QStringLiteral("DTPicker2"), m_setup.to.isValid() ? m_setup.to : today);
    auto *dates = new QHBoxLayout;
    dates->addWidget(m_DTPicker1, 1);
    dates->addWidget(new QLabel(QStringLiteral("截止日期:"), page));
    dates->addWidget(m_DTPicker2, 1);
    m_grid->addWidget(new QLabel(QStringLiteral("起始日期:"), page), 0, 0);
    m_grid->addLayout(dates, 0, 1);

    // The code ranges, boxes txt(0), txt(1), … numbered down the rows.
    int row = 1;
    for (CodeRangeRowSetup setup : m_setup.ranges) {
        // The loop variable is a copy, so m_setup keeps its own firstIndex. With two boxes a
        // range, the first range starts at 0 and the second at 2.
        setup.firstIndex = 2 * int(m_ranges.size());
        m_ranges.append(addCodeRangeRow(m_grid, row++, setup));
    }

    m_status = new QComboBox(page);
    m_status->setObjectName(QStringLiteral("PC(1)"));
    const QStringList statusNames = summaryStatusNames();
    // The status value travels as item data, which query() reads back, so the position in the list
    // and the enum value may differ.
    for (int entry = 0; entry < statusNames.size(); ++entry)
        m_status->addItem(statusNames.at(entry), int(summaryStatusOfEntry(entry)));
    m_status->setCurrentIndex(DefaultSummaryStatusEntry);
    m_grid->addWidget(new QLabel(QStringLiteral("单据状态:"), page), row, 0);
    m_grid->addWidget(m_status, row, 1);

    const QueryButtons buttons = makeQueryButtons(this);
    m_cmdXPOK = buttons.ok;
    m_cmdXPClose = buttons.close;
    outer->addLayout(buttons.row);
    connect(m_cmdXPOK, &QPushButton::clicked, this, &SummaryFind::cmdXPOK_Click);
    connect(m_cmdXPClose, &QPushButton::clicked, this, &SummaryFind::cmdXPClose_Click);
}

// rowCount() is one past the last row, so the option lands below everything added before. A
// derived constructor may call this, since the base constructor has built m_grid by then.
void SummaryFind::addOption(QWidget *option)
{
    option->setParent(m_grid->parentWidget());
    m_grid->addWidget(option, m_grid->rowCount(), 1);
}

void SummaryFind::addOption(const QString &caption, QWidget *option)
{
    QWidget *page = m_grid->parentWidget();
    option->setParent(page);
    // The row is read once: adding the label makes the grid grow, and a second rowCount() would
    // put the option one row lower than its caption.
    const int row = m_grid->rowCount();
    m_grid->addWidget(new QLabel(caption, page), row, 0);
    m_grid->addWidget(option, row, 1);
}

SummaryQuery SummaryFind::query() const
{
    SummaryQuery query;
    query.dates = {m_DTPicker1->date(), m_DTPicker2->date()};
    for (const CodeRangeEdit *codes : m_ranges)
        query.ranges.append(codes->range());
    query.status = SummaryStatus(m_status->currentData().toInt());
    return query;
}

QString SummaryFind::tipText(const SummaryQuery &query) const
{
    return summaryTip(query, m_setup.tipCaptions, m_setup.tipRangesOnFirstLine);
}

// Returns null when no definition has the setup's name; find() reports that. The window gets no
// parent here, so find() arranges its deletion.
Report::frmReportResult *SummaryFind::makeResultWindow()
{
    const Report::Definition *member = Report::definition(m_setup.resultWindow);
    return member ? new Report::frmReportResult(*member, m_context) : nullptr;
}

void SummaryFind::cmdXPOK_Click()
{
    // A run in progress (its messages let events through) starts no second one.
    if (m_running)
        return;
    // m_result may still hold the window of an earlier run, so a failed find() must yield null
    // here or the old rows would be shown as the new result.
    runSummaryQuery(this, m_DTPicker1->date(), m_DTPicker2->date(),
                    [this]() -> Report::frmReportResult * { return find() ? m_result.data() : nullptr; });
}

bool SummaryFind::find()
{
    m_running = true;
    const SummaryQuery criteria = query();

    using RowsResult = Result<std::unique_ptr<Report::TableSource>>;
    // Starting as a failure lets a null connection take the same error path as a failed query.
    RowsResult rows = RowsResult::failure(QStringLiteral("数据库连接失败!"));
    if (m_context.connection) {
        Db::ConnectionScope scope(*m_context.connection, m_context.connectionString);
        rows = scope.ok() ? computeRows(scope.db(), criteria) : RowsResult(scope.status().problem());
    }
    m_running = false;
    if (!rows) {
        showFailure(rows.problem(), MessageIcon::Error);
        return false;
    }

    Report::Run run;
    run.kind = reportKind();
    // The criteria texts with the labels the tip gives the dates and each range.
    run.setCriteria(QStringList{QStringLiteral("起始日期："), QStringLiteral("截止日期：")} + m_setup.tipCaptions,
                    criteria.criteriaTexts());
    run.from = criteria.dates.from;
    run.to = criteria.dates.to;
    run.tip = tipText(criteria);
    // Null on the first run and again once an earlier result window was deleted; otherwise the
    // same window is refilled.
    if (!m_result) {
        m_result = makeResultWindow();
        if (!m_result) {
            error(QStringLiteral("报表窗口不存在!"), m_setup.resultWindow);
            return false;
        }
        m_result->setQueryWindow(this);
        connect(m_result, &QDialog::finished, m_result, &QObject::deleteLater);
    }
    // A plain table is moved out of its holder, while any other source is handed over whole, with
    // its ownership.
    if (auto *table = dynamic_cast<Report::Table *>(rows->get()))
        m_result->fill(std::move(*table), run);
    else
        m_result->fillSource(std::move(*rows), run);
    return true;
}

Result<std::unique_ptr<Report::TableSource>> SummaryFind::computeRows(const QSqlDatabase &db, const SummaryQuery &query)
{
    Result<Report::Table> table = compute(db, query);
    if (!table)
        return Result<std::unique_ptr<Report::TableSource>>(table.problem());
    return std::unique_ptr<Report::TableSource>(std::make_unique<Report::Table>(std::move(*table)));
}

void SummaryFind::cmdXPClose_Click()
{
    closeQueryWindow(this, m_result);
}

// QDialog calls reject() for Escape and for the title bar's close button, so both act like the
// cancel button instead of just hiding the dialog.
void SummaryFind::reject()
{
    cmdXPClose_Click();
}

void runSummaryQuery(QWidget *window, const QDate &from, const QDate &to, const std::function<Report::frmReportResult *()> &find)
{
    // Equal dates pass, so a single day can be queried.
    if (from > to) {
        warning(QStringLiteral("起始日期应小于或等于截止日期!"));
        return;
    }
    window->setCursor(Qt::WaitCursor);
    window->hide();
    Report::frmReportResult *result = find();
    window->unsetCursor();
    if (result) {
        result->showMaximized();
        result->raise();
        result->activateWindow();
    } else {
        window->show();
    }
}

void showSummaryFind(const QString &name, const std::function<SummaryFind *()> &make)
{
    // The reference points into the hash while make() runs, so make() must not add another name:
    // an insertion can move the entries.
    QPointer<SummaryFind> &instance = summaryFindInstances()[name];
    if (!instance)
        instance = make();
    if (instance)
        instance->exec();
}

SummaryFind *currentSummaryFind(const QString &name)
{
    // value() adds no entry for an unknown name, as operator[] would, and gives null for it.
    return summaryFindInstances().value(name);
}

} // namespace Dovrak::Reports

#include "moc_summaryfind.cpp"
