/*
 * Builds the stock summary's query form, turns its controls into criteria, computes the rows on
 * the account's connection and hands them to a result window that later runs refill. OK goes
 * through cmdXPOK_Click to Reports::runSummaryQuery, which gets find() as a callback; find() takes
 * the criteria, drops the old rows, computes and fills m_result. The wait window is repainted
 * during the run, and m_running keeps a second run out meanwhile. The window itself sits in one
 * static QPointer, which the show function fills when it is empty and runs modally.
 */
#include "reports/stocksummary/windows/iteminoutdatefind.h"

#include "reports/stocksummary/windows/frmstatus.h"
#include "reports/stocksummary/windows/resultrefill.h"

#include "reports/core/querypieces.h"
#include "reports/core/windows/queryrows.h"
#include "reports/core/windows/summaryfind.h"

#include "common/db/connectionscope.h"
#include "common/platform/clock.h"
#include "common/platform/messages.h"
#include "common/report/definition.h"
#include "common/report/windows/frmreportresult.h"
#include "common/ui/coderangeedit.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace Dovrak::StockSummary {

namespace {

// A QPointer turns null by itself when the window is destroyed, which is how showItemInOutDateFind
// knows that it has to make a new one.
QPointer<ItemInOutDateFind> &itemInOutDateFindInstance()
{
    static QPointer<ItemInOutDateFind> instance;
    return instance;
}

// find() dereferences what Report::definition returns for this name, so a definition has to exist
// under exactly this text.
const QString StockSummaryResultWindow = QStringLiteral("ItemInOutDateResult");
constexpr int StockSummaryKind = 68;

// Each pair is the text shown and the code kept as the entry's item data. The argument selected is
// a position, not a code: 2 in the status list picks 全部, whose code is 10.
QComboBox *summaryCodeList(QWidget *parent, const QString &name, const QList<std::pair<QString, int>> &rows, int selected)
{
    auto *list = new QComboBox(parent);
    list->setObjectName(name);
    for (const auto &[text, code] : rows)
        list->addItem(text, code);
    list->setCurrentIndex(selected);
    return list;
}

} // namespace

// The context is stored before buildWindow runs because the item caption is made from it. Fitting
// and centring come last, when the layout knows the size its controls need.
ItemInOutDateFind::ItemInOutDateFind(Report::Context context, QString animationPath, QWidget *parent)
    : QDialog(parent), m_context(std::move(context)), m_animationPath(std::move(animationPath))
{
    setObjectName(QStringLiteral("ItemInOutDateFind"));
    setWindowTitle(QStringLiteral("收发存汇总表"));
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint);
    buildWindow();
    Reports::fitAndCenter(this);
}

ItemInOutDateFind::~ItemInOutDateFind() = default;

// Grid rows: 0 the dates, 1 to 3 the code ranges, 4 the two lists, 5 the boxes, 6 the buttons. The
// object names given here are how findChild reaches the controls.
void ItemInOutDateFind::buildWindow()
{
    auto *grid = new QGridLayout(this);
    const auto label = [this](const QString &text) { return new QLabel(text, this); };

    // The period: a calendar month back from today, to today.
    const QDate today = Clock::today();
    m_DTPicker1 = Reports::makeDateEdit(this, QStringLiteral("DTPicker1"), Reports::monthBack(today));
    m_DTPicker2 = Reports::makeDateEdit(this, QStringLiteral("DTPicker2"), today);
    auto *dates = new QHBoxLayout;
    dates->addWidget(m_DTPicker1, 1);
    dates->addWidget(label(QStringLiteral("截止期间:")));
    dates->addWidget(m_DTPicker2, 1);
    grid->addWidget(label(QStringLiteral("起始日期:")), 0, 0);
    grid->addLayout(dates, 0, 1);

    // Code ranges: items, warehouses, projects; boxes txt(0) … txt(5).
    m_ranges[0] = Reports::addCodeRangeRow(grid, 1,
                                           {.caption = Reports::itemCodeCaption(m_context.itemAllName),
                                            .classId = Reports::CodeClass::Items,
                                            .firstIndex = 0,
                                            .captionName = QStringLiteral("Label5")});
    // firstIndex goes up by two per row because a range has two boxes; this one takes txt(2) and
    // txt(3). criteria() reads m_ranges by position, so the array order has to stay items,
    // warehouses, projects.
    m_ranges[1] = Reports::addCodeRangeRow(grid, 2,
                                           {.caption = QStringLiteral("仓库代码:"),
                                            .classId = Reports::CodeClass::Warehouses,
                                            .firstIndex = 2,
                                            .joinText = QStringLiteral("至:")});
    m_ranges[2] = Reports::addCodeRangeRow(grid, 3,
                                           {.caption = QStringLiteral("工程代码:"),
                                            .classId = Reports::CodeClass::Projects,
                                            .firstIndex = 4,
                                            .joinText = QStringLiteral("至:")});
    // The label is made inside addCodeRangeRow under the captionName passed for the item row, so
    // it can be looked up only after that row exists.
    m_Label5 = findChild<QLabel *>(QStringLiteral("Label5"));

    // criteria() casts these codes straight to BillStatus, so they must match that enum's values;
    // the same holds for the next list and Display.
    m_status = summaryCodeList(this, QStringLiteral("PC(1)"),
                               {{QStringLiteral("未审核"), 0}, {QStringLiteral("审核"), 1}, {QStringLiteral("全部"), 10}}, 2);
    m_display = summaryCodeList(
        this, QStringLiteral("PC(0)"),
        {{QStringLiteral("明细+小计"), 10}, {QStringLiteral("只显示明细"), 1}, {QStringLiteral("只显示小计"), 0}}, 0);
    auto *lists = new QHBoxLayout;
    lists->addWidget(m_status, 1);
    lists->addWidget(label(QStringLiteral("显示列表：")));
    lists->addWidget(m_display, 1);
    grid->addWidget(label(QStringLiteral("单据状态:")), 4, 0);
    grid->addLayout(lists, 4, 1);

    const auto check = [this](const QString &name, const QString &text, bool checked) {
        auto *box = new QCheckBox(text, this);
        box->setObjectName(name);
        box->setChecked(checked);
        return box;
    };
    // At the start the two boxes that leave rows out are clear, while grouping by warehouse and
    // transfers are ticked.
    m_Check2 = check(QStringLiteral("Check2"), QStringLiteral("无发生额不显示"), false);
    m_Check4 = check(QStringLiteral("Check4"), QStringLiteral("余额为零不显示"), false);
    m_Check5 = check(QStringLiteral("Check5"), QStringLiteral("按仓库汇总"), true);
    m_Check6 = check(QStringLiteral("Check6"), QStringLiteral("包括调拨单"), true);
    auto *checks = new QGridLayout;
    checks->addWidget(m_Check2, 0, 0);
    checks->addWidget(m_Check4, 0, 1);
    checks->addWidget(m_Check5, 1, 0);
    checks->addWidget(m_Check6, 1, 1);
    grid->addLayout(checks, 5, 1);

    // Hidden: the graded summary and its level lists, which the user cannot change.
    m_Check1 = check(QStringLiteral("Check1"), QStringLiteral("分级汇总"), true);
    // Ten levels at positions 0 to 9, so the selections 0 and 9 below stand for levels 1 and 10,
    // the whole span.
    QList<std::pair<QString, int>> levels;
    for (int level = 1; level <= 10; ++level)
        levels.append({QString::number(level), level});
    m_levelFrom = summaryCodeList(this, QStringLiteral("PC(3)"), levels, 0);
    m_levelTo = summaryCodeList(this, QStringLiteral("PC(4)"), levels, 9);
    // These three have the dialog as parent but no place in the layout; unless hidden explicitly
    // they would appear with it, on top of the other controls.
    for (QWidget *hidden : std::initializer_list<QWidget *>{m_Check1, m_levelFrom, m_levelTo})
        hidden->hide();

    const Reports::QueryButtons buttons = Reports::makeQueryButtons(this);
    m_cmdXPOK = buttons.ok;
    m_cmdXPClose = buttons.close;
    grid->addLayout(buttons.row, 6, 0, 1, 2);
    connect(m_cmdXPOK, &QPushButton::clicked, this, &ItemInOutDateFind::cmdXPOK_Click);
    connect(m_cmdXPClose, &QPushButton::clicked, this, &ItemInOutDateFind::cmdXPClose_Click);
}

// Reads the controls anew at each call and passes the dates on as entered, without comparing them.
// A list gives its code, not its position: 审核 gives BillStatus(1).
SummaryCriteria ItemInOutDateFind::criteria() const
{
    SummaryCriteria criteria;
    criteria.from = m_DTPicker1->date();
    criteria.to = m_DTPicker2->date();
    criteria.items = m_ranges[0]->range();
    criteria.warehouses = m_ranges[1]->range();
    criteria.projects = m_ranges[2]->range();
    criteria.status = BillStatus(m_status->currentData().toInt());
    criteria.display = Display(m_display->currentData().toInt());
    criteria.hideWithoutMovement = m_Check2->isChecked();
    criteria.hideZeroBalance = m_Check4->isChecked();
    criteria.byWarehouse = m_Check5->isChecked();
    criteria.withTransfers = m_Check6->isChecked();
    criteria.graded = m_Check1->isChecked();
    return criteria;
}

void ItemInOutDateFind::cmdXPOK_Click()
{
    // A run that lets the wait window paint must not start another.
    if (m_running)
        return;
    // The callback turns find()'s bool into a window pointer, with null for a failed run.
    Reports::runSummaryQuery(this, m_DTPicker1->date(), m_DTPicker2->date(),
                             [this]() -> Report::frmReportResult * { return find() ? m_result.data() : nullptr; });
}

// Both ways out must clear m_running, or OK would do nothing from then on.
bool ItemInOutDateFind::find()
{
    m_running = true;
    // Taken once, before the first repaint, so that the rows, the criteria texts and the tip
    // describe the same input.
    const SummaryCriteria criteria = this->criteria();
    frmstatus status(m_animationPath);
    status.show();
    status.paintNow();

    SummarySettings settings;
    settings.quantityDecimals = m_context.intZeroNumber;
    settings.priceDecimals = m_context.intPriceNumber;
    settings.itemWord = m_context.itemAllName;
    // Both callbacks hold the local wait window by reference, so settings must not be used beyond
    // this call.
    settings.tick = [&status] { status.paintNow(); };
    settings.writingRows = [&status] {
        status.setText(QStringLiteral("正在生成报表..."));
        status.paintNow();
    };

    // From here on a failure leaves an already open result window with an empty grid.
    dropRowsBeforeRefill(m_result);
    Result<SummaryRows> table = SummaryRows();
    if (!m_context.connection) {
        table = Result<SummaryRows>::failure(QStringLiteral("数据库连接失败!"));
    } else {
        // The scope ends with this branch, before the rows reach the grid, so the rows must not
        // depend on it.
        Db::ConnectionScope scope(*m_context.connection, m_context.connectionString);
        table = scope.ok() ? inOutSumRows(scope.db(), criteria, settings) : Result<SummaryRows>(scope.status().problem());
    }
    // The wait window is closed and the flag cleared before the message appears, so neither lasts
    // while the user reads it.
    if (!table) {
        status.close();
        m_running = false;
        showMessage(table.error(), MessageIcon::Warning, MessageButtons::Ok, table.details());
        return false;
    }

    Report::Run run;
    run.kind = StockSummaryKind;
    // The item range after the label the tip gives it; the date text carries its own words.
    run.setCriteria({itemRangeLabel(m_context.itemAllName)}, {itemRangeText(criteria), dateRangeText(criteria)});
    run.from = criteria.from;
    run.to = criteria.to;
    run.byWarehouse = criteria.byWarehouse;
    run.tip = tipText(criteria, m_context.itemAllName);
    // Made after the computation has succeeded, so a failed first run leaves no result window
    // behind.
    if (!m_result) {
        m_result = new Report::frmReportResult(*Report::definition(StockSummaryResultWindow), m_context);
        m_result->setQueryWindow(this);
        // The signal comes from the window's own code, hence deleteLater rather than delete;
        // m_result then turns null by itself.
        connect(m_result, &QDialog::finished, m_result, &QObject::deleteLater);
    }
    // The rows are moved, not copied, into the source that the window takes over; table holds
    // nothing usable afterwards.
    m_result->fillSource(std::make_unique<SummaryRows>(std::move(*table)), run);
    status.paintNow();
    status.close();
    m_running = false;
    return true;
}

void ItemInOutDateFind::cmdXPClose_Click()
{
    Reports::closeQueryWindow(this, m_result);
}

// QDialog calls this for Esc and for the title bar's close button, so both act as 取消 does.
void ItemInOutDateFind::reject()
{
    cmdXPClose_Click();
}

// The arguments count only when a window is made; an existing one keeps its own context and the
// entries in its controls.
void showItemInOutDateFind(const Report::Context &context, const QString &animationPath)
{
    QPointer<ItemInOutDateFind> &instance = itemInOutDateFindInstance();
    if (!instance)
        instance = new ItemInOutDateFind(context, animationPath);
    instance->exec();
}

ItemInOutDateFind *currentItemInOutDateFind()
{
    return itemInOutDateFindInstance();
}

} // namespace Dovrak::StockSummary

#include "moc_iteminoutdatefind.cpp"
