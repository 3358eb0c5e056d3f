/*
 * Edits a report's name, statement and template and stores the three together. The template lives
 * in m_module as bytes: it is read with an existing report's definition, or taken from a chosen
 * file when a new report is saved. save() checks the input first, then replaces the report or adds
 * it, depending on whether m_reportId is 0. After an add the new id is kept, so the same window
 * goes on as an editor of that report. The key grid is for reference and takes no part in saving.
 */
#include "selfreport/windows/frmreportpro.h"

#include "selfreport/core/reportdefinitions.h"
#include "selfreport/core/reportkeys.h"
#include "selfreport/windows/selfreportcontext.h"
#include "selfreport/windows/templateintarget.h"

#include "common/print/designer/frmuserdesign.h"
#include "common/print/report.h"
#include "common/ui/filedialogs.h"
#include "common/ui/listgrid.h"
#include "common/ui/twips.h"

#include <QFile>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QToolBar>
#include <QVBoxLayout>

namespace Dovrak::SelfReport {

frmReportPro::frmReportPro(SelfReportContext &context, int reportId, QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::WindowMaximizeButtonHint),
      m_context(context), m_reportId(reportId)
{
    setObjectName(QStringLiteral("frmReportPro"));
    setWindowTitle(QStringLiteral("自定义报表向导"));
    resize(twipsSize(11000, 7500));
    auto *layout = new QVBoxLayout(this);

    auto *menuBar = new QMenuBar(this);
    menuBar->setNativeMenuBar(false);
    menuBar->addMenu(QStringLiteral("文件(&F)"))
        ->addAction(QStringLiteral("关闭"), QKeySequence(Qt::CTRL | Qt::Key_F), this, &QDialog::reject)
        ->setObjectName(QStringLiteral("MenuFileClose"));
    layout->setMenuBar(menuBar);

    auto *toolbar = new QToolBar(this);
    toolbar->setObjectName(QStringLiteral("Toolbar1"));
    toolbar->addAction(QStringLiteral("保存"), this, &frmReportPro::save)->setObjectName(QStringLiteral("Save"));
    toolbar->addAction(QStringLiteral("关闭"), this, &QDialog::reject)->setObjectName(QStringLiteral("Exit"));
    layout->addWidget(toolbar);

    auto *body = new QHBoxLayout;
    auto *keyFrame = new QGroupBox(QStringLiteral("关键字"), this);
    auto *keyLayout = new QVBoxLayout(keyFrame);
    m_vsf1 = new ListGrid(keyFrame);
    m_vsf1->setObjectName(QStringLiteral("vsf1"));
    m_vsf1->setColumns({{QStringLiteral("noid"), {}, Qt::AlignLeft | Qt::AlignVCenter, true},
                        {QStringLiteral("关键字")},
                        {QStringLiteral("标题")},
                        {QStringLiteral("数据类型")}});
    keyLayout->addWidget(m_vsf1);
    body->addWidget(keyFrame, 2);

    auto *frame3 = new QWidget(this);
    frame3->setObjectName(QStringLiteral("Frame3"));
    auto *fields = new QGridLayout(frame3);
    m_fileLabel = new QLabel(QStringLiteral("请选择报表文件:"), frame3);
    m_txt1 = new QLineEdit(frame3);
    m_txt1->setObjectName(QStringLiteral("txt1"));
    m_powerButton1 = new QPushButton(QStringLiteral("文件(&F)"), frame3);
    m_powerButton1->setObjectName(QStringLiteral("PowerButton1"));
    // In a dialog, push buttons are auto-default unless told otherwise, and Enter in a line edit
    // would then press one, here opening the file dialog while the user types.
    m_powerButton1->setAutoDefault(false);
    fields->addWidget(m_fileLabel, 0, 0);
    fields->addWidget(m_txt1, 0, 1);
    fields->addWidget(m_powerButton1, 0, 2);
    fields->addWidget(new QLabel(QStringLiteral("报表名称:"), frame3), 1, 0);
    m_txtReportName = new QLineEdit(frame3);
    m_txtReportName->setObjectName(QStringLiteral("txtReportName"));
    fields->addWidget(m_txtReportName, 1, 1);
    m_cmdModule = new QPushButton(QStringLiteral("报表页面设计"), frame3);
    m_cmdModule->setObjectName(QStringLiteral("cmdModule"));
    m_cmdModule->setAutoDefault(false);
    fields->addWidget(m_cmdModule, 1, 2);
    auto *sqlFrame = new QGroupBox(QStringLiteral("SQL语句"), frame3);
    sqlFrame->setObjectName(QStringLiteral("Frame1"));
    auto *sqlLayout = new QVBoxLayout(sqlFrame);
    m_txtSql = new QPlainTextEdit(sqlFrame);
    m_txtSql->setObjectName(QStringLiteral("txtSql"));
    sqlLayout->addWidget(m_txtSql);
    fields->addWidget(sqlFrame, 2, 0, 1, 3);
    fields->setRowStretch(2, 1);
    body->addWidget(frame3, 3);
    layout->addLayout(body, 1);

    connect(m_powerButton1, &QPushButton::clicked, this, &frmReportPro::PowerButton1_Click);
    connect(m_cmdModule, &QPushButton::clicked, this, &frmReportPro::cmdModule_Click);

    // The key list is loaded for new and edited reports alike. Neither load's result is checked
    // here: showIfFailed() has dealt with a failure, and the window is still built.
    loadKeyList();
    if (isEdit())
        loadReportDefinition();
    // The file row belongs to a new report, the designer to an edited one, as the window opened.
    m_fileLabel->setVisible(!isEdit());
    m_txt1->setVisible(!isEdit());
    m_powerButton1->setVisible(!isEdit());
    m_cmdModule->setVisible(isEdit());
}

// Fills the reference grid with each key's word, caption and value type. On failure the grid keeps
// the rows it had.
bool frmReportPro::loadKeyList()
{
    const Result<QList<ReportKey>> keys = m_context.withDatabase(&getReportKeys);
    if (!m_context.showIfFailed(keys))
        return false;
    std::vector<ListGridRow> rows;
    for (const ReportKey &key : *keys)
        rows.push_back({{key.noid, key.key, key.keyName, fieldTypeWord(key.fieldType)}, key.noid});
    m_vsf1->listModel()->setRows(std::move(rows));
    return true;
}

// Fills the name, the statement and m_module from the account set. A report that is not found
// leaves all three as they were and still returns true; a failed read returns false.
bool frmReportPro::loadReportDefinition()
{
    const int id = m_reportId;
    // The namespace must be written out in the call: inside the class, the member of the same name
    // hides the free function.
    const Result<std::optional<ReportDefinition>> definition = m_context.withDatabase(
        [id](const QSqlDatabase &db) { return SelfReport::loadReportDefinition(db, id); });
    if (!m_context.showIfFailed(definition))
        return false;
    if (definition->has_value()) {
        m_txtReportName->setText((*definition)->name);
        m_txtSql->setPlainText((*definition)->sql);
        m_module = (*definition)->module;
    }
    return true;
}

// Puts just the path in the text box; the file is opened later, by takeChosenTemplate(). An empty
// path, as after a cancelled dialog, keeps the earlier choice.
void frmReportPro::PowerButton1_Click()
{
    const QString path = FileDialogs::choose(
        this, {FileDialogs::Request::Open, QString(), QString(), QString(), QStringLiteral("报表模板文件(*.grf)")});
    if (!path.isEmpty())
        m_txt1->setText(path);
}

// Sets m_module for a report about to be added. The path is read from the text box, so a typed
// path works like a chosen one, and blanks around it are dropped. When it returns false, m_module
// is unchanged and the user has been told why.
bool frmReportPro::takeChosenTemplate()
{
    const QString path = m_txt1->text().trimmed();
    Print::Report report;
    // With no file named, the bytes of a newly made Report serve as the template.
    if (path.isEmpty()) {
        m_module = report.toBytes();
        return true;
    }
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        m_context.message(QStringLiteral("%1: %2").arg(path, file.errorString()), MessageIcon::Warning);
        return false;
    }
    const QByteArray bytes = file.readAll();
    // Loading into the local report just proves that the bytes are a template.
    if (const Status read = report.loadFromBytes(bytes); !read) {
        m_context.message(read.error(), MessageIcon::Warning, MessageButtons::Ok, read.details());
        return false;
    }
    // The file's own bytes are kept, not the loaded report written out again, so what is stored
    // matches the file exactly.
    m_module = bytes;
    return true;
}

// Returns true once the report is stored. The window stays open in every case, so that the user
// can correct the input or go on editing.
bool frmReportPro::save()
{
    if (const Status checked = checkReportInput(m_txtReportName->text(), m_txtSql->toPlainText()); !checked) {
        m_context.message(checked.error(), MessageIcon::Warning);
        // The focus goes to the field at fault: the name when it is missing, the statement for any
        // other problem.
        if (checked.is(ReportProblem::NoName))
            m_txtReportName->setFocus();
        else
            m_txtSql->setFocus();
        return false;
    }
    const QString name = m_txtReportName->text();
    const QString sql = m_txtSql->toPlainText();
    // An edited report is stored with the template in m_module; the file path is not looked at in
    // this branch.
    if (isEdit()) {
        const int id = m_reportId;
        const QByteArray module = m_module;
        const Status replaced = m_context.withDatabase(
            [&](const QSqlDatabase &db) { return replaceReport(db, id, name, sql, module); });
        if (!m_context.showIfFailed(replaced))
            return false;
        m_context.message(MsgReportChanged, MessageIcon::Information);
        return true;
    }
    // Comes after the input check and before any database work, so an unreadable template stops
    // the save with nothing added.
    if (!takeChosenTemplate())
        return false;
    const QByteArray module = m_module;
    const Result<int> added = m_context.withDatabase([&](const QSqlDatabase &db) { return addReport(db, name, sql, module); });
    if (!m_context.showIfFailed(added))
        return false;
    m_context.message(MsgReportSaved, MessageIcon::Information);
    // Further saves edit the report just added, with the template it was stored with.
    m_reportId = *added;
    return true;
}

// Opens the designer on the template held in m_module. This method writes nothing to the account
// set itself; the template gets there when save() stores m_module.
void frmReportPro::cmdModule_Click()
{
    frmUserDesign designer(std::make_unique<TemplateInMemory>(m_module), this);
    designer.exec();
}

} // namespace Dovrak::SelfReport

#include "moc_frmreportpro.cpp"
