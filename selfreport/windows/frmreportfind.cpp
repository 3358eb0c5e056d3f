#include "selfreport/windows/frmreportfind.h"

#include "selfreport/core/backgroundreportrun.h"
#include "selfreport/core/keysubstitution.h"
#include "selfreport/core/reportdefinitions.h"
#include "selfreport/core/reportkeys.h"
#include "selfreport/core/reportrun.h"
#include "selfreport/windows/reportfill.h"
#include "selfreport/windows/selfreportcontext.h"

#include "common/db/numbers.h"
#include "common/platform/callertokens.h"
#include "common/platform/clock.h"
#include "common/platform/componentregistry.h"
#include "common/platform/interfaces/ibasicinfo.h"
#include "common/platform/interfaces/ijczl.h"
#include "common/platform/processstate.h"
#include "common/print/report.h"
#include "common/print/reportwindows.h"
#include "common/print/templatestore.h"
#include "common/session/session.h"
#include "common/ui/sheet.h"
#include "common/ui/twips.h"
#include "common/ui/waitcursor.h"

#include <QEventLoop>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTimer>
#include <QVBoxLayout>

#include <memory>

namespace Dovrak::SelfReport {

// The window shown while a long statement runs; 取消 stops it. It is a sign beside the run window,
// not a modal window over it, and it takes no focus: the run window stays the one that takes the
// mouse and the keyboard (it is itself modal over the rest of the program), so that its 取消, Esc and
// close box stop the run whenever they come — also a press on 取消 that began before this window
// showed, which a modal window or a change of the active window would swallow.
class RunWaitWindow : public QDialog
{
public:
    RunWaitWindow(QWidget *parent, std::function<void()> cancel)
        : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowDoesNotAcceptFocus), m_cancel(std::move(cancel))
    {
        setObjectName(QStringLiteral("frmReportWait"));
        setWindowTitle(ReportTitle);
        setWindowModality(Qt::NonModal);
        setAttribute(Qt::WA_ShowWithoutActivating);
        auto *layout = new QVBoxLayout(this);
        layout->addWidget(new QLabel(MsgRunning, this));
        auto *cancelButton = new QPushButton(QStringLiteral("取消"), this);
        cancelButton->setObjectName(QStringLiteral("cmdCancel"));
        cancelButton->setFocusPolicy(Qt::NoFocus);
        layout->addWidget(cancelButton, 0, Qt::AlignHCenter);
        connect(cancelButton, &QPushButton::clicked, this, [this] { m_cancel(); });
    }

protected:
    void reject() override { m_cancel(); }

private:
    std::function<void()> m_cancel;
};

frmReportFind::frmReportFind(SelfReportContext &context, int reportId, QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint),
      m_context(context), m_reportId(reportId)
{
    setObjectName(QStringLiteral("frmReportFind"));
    setWindowTitle(QStringLiteral("自定义报表查询"));
    auto *layout = new QVBoxLayout(this);
    auto *tabs = new QTabWidget(this);
    m_fps1 = new Sheet;
    m_fps1->setObjectName(QStringLiteral("fps1"));
    m_fps1->setColumns({{QString(), CellType::text(), true, true},
                        {QStringLiteral("关键字"), CellType::text(), true, true},
                        {QStringLiteral("关键字代码"), CellType::text(), true, false},
                        {QStringLiteral("fitemclassid"), CellType::text(), true, true},
                        {QStringLiteral("值"), CellType::text(), false, false},
                        {QStringLiteral("类别"), CellType::text(), true, true},
                        {QStringLiteral("数据类型"), CellType::text(), true, true},
                        {QStringLiteral("取代码或名称"), CellType::text(), true, true}});
    m_fps1->setColumnWidth(ColCaption, 160);
    m_fps1->setColumnWidth(ColValue, 220);
    m_fps1->setMinimumSize(twipsSize(6300, 3600));
    m_fps1->setKeyHandler([this](QKeyEvent *event, int row, int) {
        if (event->key() != Qt::Key_F7)
            return false;
        pickKeyValue(row);
        return true;
    });
    tabs->addTab(m_fps1, QStringLiteral("参数"));
    layout->addWidget(tabs, 1);
    m_text1 = new QPlainTextEdit(this);
    m_text1->setObjectName(QStringLiteral("Text1"));
    m_text1->setReadOnly(true);
    m_text1->hide();
    layout->addWidget(m_text1);
    auto *buttons = new QHBoxLayout;
    m_status = new QLabel(this);
    m_status->setObjectName(QStringLiteral("lblStatus"));
    buttons->addWidget(m_status);
    buttons->addStretch();
    m_cmdXPOK = new QPushButton(QStringLiteral("确定(&Q)"), this);
    m_cmdXPOK->setObjectName(QStringLiteral("cmdXPOK"));
    m_cmdXPOK->setAutoDefault(false);
    m_cmdXPClose = new QPushButton(QStringLiteral("取消(&E)"), this);
    m_cmdXPClose->setObjectName(QStringLiteral("cmdXPClose"));
    m_cmdXPClose->setAutoDefault(false);
    buttons->addWidget(m_cmdXPOK);
    buttons->addWidget(m_cmdXPClose);
    layout->addLayout(buttons);
    connect(m_cmdXPOK, &QPushButton::clicked, this, &frmReportFind::cmdXPOK_Click);
    connect(m_cmdXPClose, &QPushButton::clicked, this, &frmReportFind::reject);
    // A button that loses the focus forgets its press, and a window system may give the wait window
    // the focus as it shows though it asks for none: a press on 取消 that began before then would be
    // lost. While a run goes, 取消 keeps its press until it is released.
    m_cmdXPClose->installEventFilter(this);

    showPreview = [](Print::Report &report, QWidget *owner) { Print::printPreview(report, owner, MaxPreviewPages); };
    m_loaded = loadReportParameters();
}

int frmReportFind::exec()
{
    if (!m_loaded)
        return Rejected;
    return QDialog::exec();
}

QString frmReportFind::statement() const
{
    return m_text1->toPlainText();
}

bool frmReportFind::isStatementRunning() const
{
    return m_run && m_run->isRunning();
}

QString frmReportFind::statusText() const
{
    return m_status->text();
}

void frmReportFind::reject()
{
    if (m_running) {
        m_leaving = true;
        m_run->stop();
        return;
    }
    QDialog::reject();
}

bool frmReportFind::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_cmdXPClose && event->type() == QEvent::FocusOut && m_running && m_cmdXPClose->isDown())
        return true;
    return QDialog::eventFilter(watched, event);
}

bool frmReportFind::loadReportParameters()
{
    const int id = m_reportId;
    struct Loaded
    {
        QString sql;
        QList<ReportKey> keys;
    };
    const Result<Loaded> loaded = m_context.withDatabase([id](const QSqlDatabase &db) -> Result<Loaded> {
        const Result<std::optional<ReportDefinition>> definition = loadReportDefinition(db, id);
        if (!definition)
            return definition.problem();
        const Result<QList<ReportKey>> keys = getReportKeys(db);
        if (!keys)
            return keys.problem();
        const QString sql = definition->has_value() ? (*definition)->sql : QString();
        return Loaded{sql, keysInStatement(*keys, sql)};
    });
    if (!m_context.showIfFailed(loaded))
        return false;
    m_text1->setPlainText(loaded->sql);
    SheetModel *model = m_fps1->sheetModel();
    model->setRowCount(int(loaded->keys.size()));
    for (int row = 0; row < loaded->keys.size(); ++row) {
        const ReportKey &key = loaded->keys.at(row);
        model->setValue(row, ColKey, key.key);
        model->setValue(row, ColCaption, key.keyName);
        model->setValue(row, ColClass, QString::number(key.classId));
        model->setValue(row, ColSource, QString::number(key.source));
        model->setValue(row, ColType, QString::number(key.fieldType));
        model->setValue(row, ColPart, QString::number(key.numberName));
        if (key.fieldType == int(KeyValueType::Number))
            model->setCellType(row, ColValue, CellType::fullNumber(4));
        else if (key.fieldType == int(KeyValueType::Date)) {
            model->setCellType(row, ColValue, CellType::date());
            model->setValue(row, ColValue, Clock::today());
        }
    }
    // The first key's value is the first thing typed: the grid takes the keyboard on that cell.
    if (!loaded->keys.isEmpty()) {
        m_fps1->setCurrentCell(0, ColValue);
        m_fps1->setFocus();
    }
    return true;
}

void frmReportFind::pickKeyValue(int row)
{
    SheetModel *model = m_fps1->sheetModel();
    if (m_running || row < 0 || row >= model->rowCount())
        return;
    if (!m_fps1->commitEditing())
        return;
    const QString source = model->text(row, ColSource);
    const int classId = model->text(row, ColClass).toInt();
    const bool code = model->text(row, ColPart) == u"1";
    if (source.isEmpty() || source == u"0" || classId == 0)
        return;
    QString number, name;
    if (source == u"1") {
        Component<IBasicInfo> picker = createObject(ClassIds::DovrakJCZL::clsBasicInfo);
        if (!picker)
            return;
        picker->setFitemClassId(classId);
        picker->setUserRight(QString());
        picker->mainInterface(classId, code ? QStringLiteral("fNumber") : QStringLiteral("fName"),
                              model->text(row, ColValue).trimmed(), m_context.connectionString(), 1,
                              CallerToken::BasicInfo_mainInterface, 0, QString());
        number = picker->fNumber();
        name = picker->fName();
        picker->setFItemId(QString());
        picker->setFNumber(QString());
        picker->setFName(QString());
    } else if (source == u"2") {
        Component<IJCZL> picker = createObject(ClassIds::DovrakJCZL::clsJCZL);
        if (!picker)
            return;
        picker->mainSingleInterface(1, classId, m_context.connectionString(), CallerToken::JCZL_mainSingleInterface);
        number = picker->fNumber();
        name = picker->fName();
        picker->setFItemId(QString());
        picker->setFNumber(QString());
        picker->setFName(QString());
    } else {
        return;
    }
    if (!number.isEmpty())
        model->setValue(row, ColValue, code ? number : name);
}

Result<QueryResult> frmReportFind::runInBackground(const BoundStatement &bound, const ResultLimits &limits)
{
    QEventLoop loop;
    BackgroundReportRun run(m_context.connectionString(), bound, limits);
    m_run = &run;
    std::unique_ptr<RunWaitWindow> wait;
    QTimer showWait;
    showWait.setSingleShot(true);
    connect(&showWait, &QTimer::timeout, this, [this, &wait, &run] {
        wait = std::make_unique<RunWaitWindow>(this, [&run] { run.stop(); });
        wait->show();
    });
    showWait.start(waitWindowDelayMs);
    run.start(&loop, [&loop] { loop.quit(); });
    // The loop also ends when the program quits: the run is then stopped as it goes.
    loop.exec();
    m_run = nullptr;
    return run.takeResult();
}

Result<BoundStatement> frmReportFind::boundStatement()
{
    const SheetModel *model = m_fps1->sheetModel();
    QList<KeyValue> values;
    for (int row = 0; row < model->rowCount(); ++row) {
        const int type = model->text(row, ColType).toInt();
        const QVariant value = model->value(row, ColValue);
        QString text;
        if (type == int(KeyValueType::Number))
            text = value.isValid() && !value.isNull() ? decimalText(value.toDouble()) : QString();
        else if (value.typeId() == QMetaType::QDate)
            text = value.toDate().toString(Qt::ISODate);
        else
            text = model->text(row, ColValue);
        values.append({model->text(row, ColKey), model->text(row, ColCaption), type, text});
    }
    return substituteKeys(statement(), values);
}

bool frmReportFind::previewResult(Print::Report report, QueryResult result)
{
    const qsizetype records = result.rows.size();
    // The records are made as the preview opens, off the window's thread.
    fillReportInSteps(report, std::move(result), session().loginUserName);
    if (reportPageCount(report, records) > MaxPreviewPages) {
        m_context.message(MsgTooManyPages.arg(MaxPreviewPages), MessageIcon::Warning);
        return false;
    }
    showPreview(report, this);
    return true;
}

bool frmReportFind::cmdXPOK_Click()
{
    if (m_running || !m_fps1->commitEditing())
        return false;
    m_status->clear();
    const Result<BoundStatement> bound = boundStatement();
    if (!m_context.showIfFailed(bound))
        return false;

    const int id = m_reportId;
    const Result<std::optional<QByteArray>> stored = m_context.withDatabase(
        [id](const QSqlDatabase &db) { return Print::loadSelfReportTemplate(db, id); });
    if (!m_context.showIfFailed(stored, MessageIcon::Error, MessageIcon::Error))
        return false;
    Print::Report report;
    if (stored->has_value() && !(*stored)->isEmpty()) {
        if (const Status read = report.loadFromBytes(**stored); !read) {
            m_context.message(read.error(), MessageIcon::Error, MessageButtons::Ok, read.details());
            return false;
        }
    }

    // Margins that leave no room for a page are refused before anything runs.
    if (const Status room = checkReportPageRoom(report.layout()); !room) {
        m_context.message(room.error(), MessageIcon::Warning);
        return false;
    }

    // A result of more pages than a preview holds is refused as it comes, not held.
    ResultLimits limits;
    const qsizetype previewRows = recordsWithinPages(report.layout(), MaxPreviewPages);
    const bool boundByPages = previewRows < limits.rows;
    limits.rows = std::min(limits.rows, previewRows);

    m_running = true;
    m_leaving = false;
    m_cmdXPOK->setEnabled(false);
    m_fps1->setEnabled(false);
    Result<QueryResult> result = QueryResult();
    {
        // The busy cursor: 取消 in the wait window can still be clicked.
        const WaitCursor busy(Qt::BusyCursor);
        result = runInBackground(*bound, limits);
    }
    m_running = false;
    m_cmdXPOK->setEnabled(true);
    m_fps1->setEnabled(true);
    // A run refused as too large held up to its bound on the way: that goes back before any message.
    if (!result)
        releaseFreedMemory();
    if (result.wasCancelled()) {
        m_status->setText(MsgRunCancelled);
        if (m_leaving)
            QDialog::reject();
        return false;
    }
    if (boundByPages && result.is(RunProblem::TooManyRows)) {
        m_context.message(MsgTooManyPages.arg(MaxPreviewPages), MessageIcon::Warning);
        return false;
    }
    if (!m_context.showIfFailed(result, MessageIcon::Warning, MessageIcon::Error))
        return false;

    // The report takes the rows, and its records are made from them: both go once it is shown, and
    // the memory they held goes back.
    const bool shown = previewResult(std::move(report), std::move(*result));
    result = Result<QueryResult>::cancelled();
    releaseFreedMemory();
    if (shown)
        accept();
    return shown;
}

} // namespace Dovrak::SelfReport

#include "moc_frmreportfind.cpp"
