/*
 * Shows the stock-level comparison in a result window and lets the user narrow it there or in a
 * separate query window. Both windows turn their controls into a NoticeCriteria, run it through
 * runNotice and end in showComparison, which hands the rows to the grid; a failed query goes to
 * showFailedQuery and an error message instead. The result window creates its query window on
 * first need and deletes it when it closes, and that deletion is what stores the query window's
 * options. The two openers share one result window through a guarded pointer.
 */
#include "reports/levels/windows/noticewindows.h"

#include "reports/core/querypieces.h"
#include "reports/core/windows/queryrows.h"

#include "common/db/connectionscope.h"
#include "common/platform/messages.h"
#include "common/platform/profile.h"
#include "common/report/windows/resultgrid.h"
#include "common/ui/coderangeedit.h"

#include <QAction>
#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTabWidget>
#include <QToolBar>
#include <QVBoxLayout>

#include <memory>

namespace Dovrak::Levels {

namespace {

const QString NoticeOptionsSection = QStringLiteral("ReportA02");
const QString NoticeByBatchKey = QStringLiteral("R03");
const QString NoticeOutOfLevelsKey = QStringLiteral("R04");

// The QPointer turns null by itself when the window is destroyed, so both openers test it to
// decide between reusing the window and creating a new one.
QPointer<frmNoticeResult> &noticeResultInstance()
{
    static QPointer<frmNoticeResult> instance;
    return instance;
}

// The decimals affect more than display, because the comparison judges the rounded figures: a
// stock of 10.4 against a maximum of 10 is normal at 0 decimals and 0.4 over at 1.
NoticeSettings noticeSettings(const Report::Context &context)
{
    NoticeSettings settings;
    settings.quantityDecimals = context.intZeroNumber;
    settings.itemWord = context.itemAllName;
    return settings;
}

// Runs the comparison on the library's connection.
Result<NoticeRows> runNotice(const Report::Context &context, NoticeLayout layout, const NoticeCriteria &criteria)
{
    // This test has to come before the scope, which dereferences the pointer.
    if (!context.connection)
        return Result<NoticeRows>::failure(QStringLiteral("数据库连接失败!"));
    // The scope ends when this function returns, so the query must run in here; callers work with
    // the returned rows and never with the database handle.
    Db::ConnectionScope scope(*context.connection, context.connectionString);
    if (!scope.ok())
        return Result<NoticeRows>(scope.status().problem());
    return noticeRows(scope.db(), layout, criteria, noticeSettings(context));
}

QCheckBox *noticeCheck(QWidget *parent, const QString &name, const QString &text, bool checked)
{
    auto *box = new QCheckBox(text, parent);
    box->setObjectName(name);
    box->setChecked(checked);
    return box;
}

QPushButton *noticeButton(QWidget *parent, const QString &name, const QString &text)
{
    auto *button = new QPushButton(text, parent);
    button->setObjectName(name);
    // Push buttons in a QDialog are auto-default unless told otherwise, and Enter in a code field
    // would then click one of them.
    button->setAutoDefault(false);
    return button;
}

} // namespace

const Report::Definition &noticeDefinition()
{
    // The lambda runs on the first call alone; later calls return a reference to the same object.
    static const Report::Definition definition = [] {
        Report::Definition d;
        d.name = QStringLiteral("frmNoticeResult");
        d.title = QStringLiteral("存量比较表"); // the printed title
        d.kinds = {KindPerItem, KindPerBatch};
        d.widthKey = QStringLiteral("frmNoticeResult");
        d.lockColsKey = QStringLiteral("ReportA6");
        d.queryWindow = QStringLiteral("frmNoticeFind");
        d.headerTexts = {{2, 1, false}};
        d.footerUserControl = 2;
        d.drillDown = Report::DrillDown::None;
        return d;
    }();
    return definition;
}

// The base class is initialised before the members, so it receives the context while it is still
// intact; the move into m_context comes afterwards.
frmNoticeResult::frmNoticeResult(Report::Context context, QWidget *parent)
    : Report::frmReportResult(noticeDefinition(), context, parent), m_context(std::move(context))
{
    setWindowTitle(QStringLiteral("存货存量比较表"));
    // The window has no title label, no drill-down and only the tool buttons 过滤, 预览, 打印, 关闭.
    if (auto *title = findChild<QLabel *>(QStringLiteral("Label1"))) {
        // buildCriteriaBar gives the name Label1 to the caption of the code range. Renaming the
        // inherited label first keeps a lookup by that name from finding the hidden title.
        title->setObjectName(QStringLiteral("lblTitle"));
        title->hide();
    }
    relationMenu()->menuAction()->setVisible(false);
    for (QAction *action : toolbar()->actions()) {
        const QString name = action->objectName();
        if (name == u"Refresh" || name == u"Check" || name == u"CheckSeparator")
            action->setVisible(false);
    }
    setContextMenu(nullptr);
    buildCriteriaBar();

    // Filling in an empty table gives the window its grid before a query has been run.
    Report::Run run;
    run.kind = KindPerItem;
    fill(emptyNoticeTable(NoticeLayout::Window, noticeSettings(m_context)), run);
}

frmNoticeResult::~frmNoticeResult() = default;

void frmNoticeResult::buildCriteriaBar()
{
    auto *bar = new QGridLayout;
    bar->setContentsMargins(8, 4, 8, 4);
    m_range = Reports::addCodeRangeRow(bar, 0,
                                       {.caption = Reports::itemCodeCaption(m_context.itemAllName),
                                        .classId = Reports::CodeClass::Items,
                                        .firstIndex = 0,
                                        .captionName = QStringLiteral("Label1")});
    m_range->joinLabel()->setObjectName(QStringLiteral("Label2"));
    m_Check2 = noticeCheck(this, QStringLiteral("Check2"), QStringLiteral("缺少"), true);
    m_Check3 = noticeCheck(this, QStringLiteral("Check3"), QStringLiteral("超出"), true);
    m_Check4 = noticeCheck(this, QStringLiteral("Check4"), QStringLiteral("正常"), true);
    m_cmdXPOK = noticeButton(this, QStringLiteral("cmdXPOK"), QStringLiteral("查询(&F)"));
    m_cmdXPClose = noticeButton(this, QStringLiteral("cmdXPClose"), QStringLiteral("关闭(&C)"));
    // The five widgets take columns 2 to 6 of the row that holds the code range, which leaves
    // column at 7 for the stretch that takes up the spare width.
    int column = 2;
    for (QWidget *widget : std::initializer_list<QWidget *>{m_Check2, m_Check3, m_Check4, m_cmdXPOK, m_cmdXPClose})
        bar->addWidget(widget, 0, column++);
    bar->setColumnStretch(column, 1);
    if (auto *outer = qobject_cast<QVBoxLayout *>(layout()))
        outer->insertLayout(1, bar);
    connect(m_cmdXPOK, &QPushButton::clicked, this, &frmNoticeResult::cmdXPOK_Click);
    // QDialog::reject ends in the virtual done(), so this button also passes through the clean-up
    // of the query window there.
    connect(m_cmdXPClose, &QPushButton::clicked, this, &QDialog::reject);
}

// onlyOutOfLevels keeps its default here, as this window selects by the three state boxes;
// frmNoticeFind::criteria does the reverse.
NoticeCriteria frmNoticeResult::criteria() const
{
    NoticeCriteria criteria;
    criteria.items = m_range->range();
    criteria.shortage = m_Check2->isChecked();
    criteria.excess = m_Check3->isChecked();
    criteria.normal = m_Check4->isChecked();
    return criteria;
}

void frmNoticeResult::cmdXPOK_Click()
{
    findInfo();
}

bool frmNoticeResult::findInfo()
{
    const NoticeCriteria criteria = this->criteria();
    const QString label = m_context.itemAllName + QStringLiteral("代码:");
    const QString text = noticeCriteriaText(criteria);
    Result<NoticeRows> rows = runNotice(m_context, NoticeLayout::Window, criteria);
    // The kind and the tip are set before the message appears, so the window already names the
    // failed query while the user reads the error. No new rows are filled in.
    if (!rows) {
        showFailedQuery(KindPerItem, label + text);
        error(rows.error(), rows.details());
        return false;
    }
    showComparison(std::move(*rows), KindPerItem, label, text);
    return true;
}

// Takes the rows by value and moves them into a heap object whose ownership passes to fillSource,
// so callers must not use their rows afterwards. The tip joins label and text: 货品代码: with the
// range 01 to 02 reads 货品代码:01--02.
void frmNoticeResult::showComparison(NoticeRows rows, int kind, const QString &label, const QString &criteriaText)
{
    Report::Run run;
    run.kind = kind;
    run.setCriteria({label}, {criteriaText});
    run.tip = label + criteriaText;
    fillSource(std::make_unique<NoticeRows>(std::move(rows)), run);
}

void frmNoticeResult::showFailedQuery(int kind, const QString &tip)
{
    setRunKind(kind);
    tipLabel()->setText(tip);
}

// With create false the result may be null. The new window has this one as its parent, so it
// cannot outlive it.
frmNoticeFind *frmNoticeResult::findWindow(bool create)
{
    if (!m_find && create)
        m_find = new frmNoticeFind(m_context, this);
    return m_find;
}

void frmNoticeResult::Toolbar1_ButtonClick(const QString &key)
{
    if (key == u"Filter") {
        QPointer<frmNoticeFind> find = findWindow(true);
        find->exec();
        return;
    }
    Report::frmReportResult::Toolbar1_ButtonClick(key);
}

// Every way of closing the dialog arrives here. The member is cleared before the deletion so that
// findWindow cannot hand out a window being destroyed, and hide() ends an exec() of the query
// window that is still running. The delete runs the destructor that stores the two options.
void frmNoticeResult::done(int result)
{
    if (m_find) {
        frmNoticeFind *find = m_find;
        m_find = nullptr;
        find->hide();
        delete find;
    }
    Report::frmReportResult::done(result);
}

frmNoticeFind::frmNoticeFind(Report::Context context, frmNoticeResult *result)
    : QDialog(result), m_context(std::move(context)), m_result(result)
{
    setObjectName(QStringLiteral("frmNoticeFind"));
    setWindowTitle(QStringLiteral("物料存量比较表"));
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint);

    auto *tabs = new QTabWidget(this);
    tabs->setObjectName(QStringLiteral("SSTab1"));
    auto *page = new QWidget(tabs);
    auto *grid = new QGridLayout(page);
    m_range = Reports::addCodeRangeRow(grid, 0,
                                       {.caption = QStringLiteral("物料代码："),
                                        .classId = Reports::CodeClass::Items,
                                        .firstIndex = 0,
                                        .joinText = QStringLiteral("至："),
                                        .captionName = QStringLiteral("Label1")});
    m_range->joinLabel()->setObjectName(QStringLiteral("Label2"));
    tabs->addTab(page, QStringLiteral("条件"));

    // The options as they were stored: "1" ticks a box, anything else leaves it clear.
    m_Check1 = noticeCheck(this, QStringLiteral("Check1"), QStringLiteral("按批次查询"),
                           GetIniS(NoticeOptionsSection, NoticeByBatchKey, QStringLiteral("0")).trimmed() == u"1");
    m_Check2 = noticeCheck(this, QStringLiteral("Check2"), QStringLiteral("只显示不足与超出物料"),
                           GetIniS(NoticeOptionsSection, NoticeOutOfLevelsKey, QStringLiteral("0")).trimmed() == u"1");
    m_cmdXPOK = noticeButton(this, QStringLiteral("cmdXPOK"), QStringLiteral("确定(&Q)"));
    m_cmdXPClose = noticeButton(this, QStringLiteral("cmdXPClose"), QStringLiteral("取消(&E)"));

    auto *options = new QHBoxLayout;
    options->addWidget(m_Check1);
    options->addWidget(m_Check2);
    options->addStretch(1);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(m_cmdXPOK);
    buttons->addWidget(m_cmdXPClose);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(tabs);
    layout->addLayout(options);
    layout->addLayout(buttons);
    connect(m_cmdXPOK, &QPushButton::clicked, this, &frmNoticeFind::cmdXPOK_Click);
    connect(m_cmdXPClose, &QPushButton::clicked, this, &frmNoticeFind::cmdXPClose_Click);

    Reports::fitAndCenter(this);
}

// Closing the window for good stores its two options.
frmNoticeFind::~frmNoticeFind()
{
    // The boxes are child widgets, deleted later by the QWidget destructor, so they can still be
    // read here.
    SetIniS(NoticeOptionsSection, NoticeByBatchKey, m_Check1->isChecked() ? QStringLiteral("1") : QStringLiteral("0"));
    SetIniS(NoticeOptionsSection, NoticeOutOfLevelsKey, m_Check2->isChecked() ? QStringLiteral("1") : QStringLiteral("0"));
}

// The three state flags keep their defaults, which admit every state. With the box ticked, an item
// at 3 against a minimum of 5 and one at 9 against a maximum of 2 stay, while 7 between 5 and 10
// drops out.
NoticeCriteria frmNoticeFind::criteria() const
{
    NoticeCriteria criteria;
    criteria.items = m_range->range();
    criteria.onlyOutOfLevels = m_Check2->isChecked();
    return criteria;
}

void frmNoticeFind::cmdXPOK_Click()
{
    const bool shown = m_Check1->isChecked() ? findInfo1() : findInfo();
    // After a failed query the window stays open with its input, so the user can change it and try
    // again.
    if (!shown)
        return;
    // Hiding ends the exec() started by the filter button but keeps the object, so the range and
    // the boxes are still filled in at the next opening.
    hide();
    if (m_result) {
        m_result->raise();
        m_result->activateWindow();
    }
}

bool frmNoticeFind::findInfo()
{
    return runComparison(NoticeLayout::PerItem, KindPerItem);
}

bool frmNoticeFind::findInfo1()
{
    return runComparison(NoticeLayout::PerBatch, KindPerBatch);
}

// Shared by the per-item and per-batch queries. The layout chooses the columns and the summing of
// the stock, and kind tells the result window which run it shows, so the two must be passed as a
// matching pair.
bool frmNoticeFind::runComparison(NoticeLayout layout, int kind)
{
    const NoticeCriteria criteria = this->criteria();
    // The query window names the codes with the fixed word 货品.
    const QString label = QStringLiteral("货品代码:");
    const QString text = noticeCriteriaText(criteria);
    Result<NoticeRows> rows = runNotice(m_context, layout, criteria);
    if (!rows) {
        if (m_result)
            m_result->showFailedQuery(kind, label + text);
        error(rows.error(), rows.details());
        return false;
    }
    if (m_result)
        m_result->showComparison(std::move(*rows), kind, label, text);
    return true;
}

void frmNoticeFind::cmdXPClose_Click()
{
    if (m_result && m_result->isVisible()) {
        hide();
        return;
    }
    // The call must name QDialog: the class's own reject() leads back to this method and would
    // recurse without end.
    QDialog::reject();
}

// Escape and the title bar's close button reach a dialog through reject(), so they behave like the
// cancel button.
void frmNoticeFind::reject()
{
    cmdXPClose_Click();
}

void openGoodsNotice(const Report::Context &context)
{
    QPointer<frmNoticeResult> &instance = noticeResultInstance();
    if (!instance)
        instance = new frmNoticeResult(context);
    // exec() runs its own event loop, in which the window may be destroyed. The local guarded
    // pointer then becomes null and the deleteLater() below is skipped.
    QPointer<frmNoticeResult> window = instance;
    window->exec();
    if (window)
        window->deleteLater();
}

void openGoodsNotice2(const Report::Context &context)
{
    QPointer<frmNoticeResult> &instance = noticeResultInstance();
    if (!instance) {
        instance = new frmNoticeResult(context);
        // show() returns at once, unlike exec(), so the deletion is tied to the finished signal.
        // It is connected at creation, which keeps a reused window from being connected again.
        QObject::connect(instance, &QDialog::finished, instance, &QObject::deleteLater);
    }
    frmNoticeFind *find = instance->findWindow(true);
    // Runs the per-batch query directly, whatever the state of its batch box, with the range and
    // the out-of-levels option the query window holds. The result window is shown once the query
    // has succeeded.
    if (find->findInfo1()) {
        find->hide();
        instance->show();
        instance->raise();
    }
}

// Returns null while no result window exists.
frmNoticeResult *currentNoticeResult()
{
    return noticeResultInstance();
}

} // namespace Dovrak::Levels

#include "moc_noticewindows.cpp"
