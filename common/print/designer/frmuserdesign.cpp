#include "common/print/designer/frmuserdesign.h"

#include "common/platform/messages.h"
#include "common/print/designer/frmfielddescription.h"
#include "common/print/designer/pagesetupdialog.h"
#include "common/print/designer/propertypanel.h"
#include "common/print/designer/templatedesigner.h"
#include "common/print/printpreview.h"
#include "common/print/printrun.h"
#include "common/print/renderer.h"
#include "common/print/templateformat.h"
#include "common/ui/filedialogs.h"

#include <QAction>
#include <QCloseEvent>
#include <QMenuBar>
#include <QToolBar>
#include <QVBoxLayout>

#include <optional>

namespace Dovrak {

using namespace Print;

frmUserDesign::frmUserDesign(std::unique_ptr<DesignTarget> target, QWidget *parent) : QDialog(parent), m_target(std::move(target))
{
    setObjectName(QStringLiteral("frmUserDesign"));
    setWindowTitle(m_target->caption());
    setWindowFlags(windowFlags() | Qt::WindowMaximizeButtonHint | Qt::WindowMinimizeButtonHint);
    setWindowState(windowState() | Qt::WindowMaximized);
    m_designer = new TemplateDesigner;
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    buildMenus();
    layout->addWidget(m_designer);
    loadTemplate();
}

QAction *frmUserDesign::action(const QString &name, const QString &caption, const QKeySequence &shortcut)
{
    auto *a = new QAction(caption, this);
    a->setObjectName(name);
    a->setShortcut(shortcut);
    addAction(a);
    return a;
}

void frmUserDesign::buildMenus()
{
    auto *menuBar = new QMenuBar(this);
    QMenu *file = menuBar->addMenu(QStringLiteral("文件(&F)"));
    QAction *save = action(QStringLiteral("MenuSaleToModule"), QStringLiteral("保存"), QKeySequence(Qt::CTRL | Qt::Key_S));
    QAction *saveAs = action(QStringLiteral("MenuFileSaveAS"), QStringLiteral("另存为文件"), QKeySequence(Qt::CTRL | Qt::Key_A));
    QAction *preview = action(QStringLiteral("MenuPreview"), QStringLiteral("打印预览"));
    QAction *setup = action(QStringLiteral("MenuPrintSetup"), QStringLiteral("页面设置"));
    file->addActions({save, saveAs});
    file->addSeparator();
    file->addActions({preview, setup});
    file->addSeparator();
    file->addAction(action(QStringLiteral("MenuFileExit"), QStringLiteral("退出")));
    connect(save, &QAction::triggered, this, &frmUserDesign::MenuSaleToModule_Click);
    connect(saveAs, &QAction::triggered, this, &frmUserDesign::MenuFileSaveAS_Click);
    connect(preview, &QAction::triggered, this, &frmUserDesign::MenuPreview_Click);
    connect(setup, &QAction::triggered, this, &frmUserDesign::MenuPrintSetup_Click);

    QMenu *view = menuBar->addMenu(QStringLiteral("视图(&V)"));
    m_normalView = action(QStringLiteral("MenuNormalView"), QStringLiteral("普通视图"));
    m_pageView = action(QStringLiteral("MenuPageView"), QStringLiteral("页面视图"));
    for (QAction *a : {m_normalView, m_pageView})
        a->setCheckable(true);
    m_normalView->setChecked(true);
    view->addActions({m_normalView, m_pageView});
    connect(m_normalView, &QAction::triggered, this, &frmUserDesign::MenuNormalView_Click);
    connect(m_pageView, &QAction::triggered, this, &frmUserDesign::MenuPageView_Click);

    if (m_target->hasFieldDescriptions()) {
        QMenu *bill = menuBar->addMenu(QStringLiteral("单据信息(&T)"));
        QAction *fields = action(QStringLiteral("MenuFieldDescription"), QStringLiteral("字段描述"),
                                 QKeySequence(Qt::CTRL | Qt::Key_D));
        bill->addAction(fields);
        connect(fields, &QAction::triggered, this, &frmUserDesign::MenuFieldDescription_Click);
    }
    layout()->setMenuBar(menuBar);

    auto *toolbar = new QToolBar;
    toolbar->setObjectName(QStringLiteral("Toolbar1"));
    const std::pair<const char16_t *, const char16_t *> buttons[] = {
        {u"Save", u"保存"}, {u"Preview", u"预览"}, {u"Exit", u"关闭"}};
    for (const auto &[key, caption] : buttons)
        toolbar->addAction(QString::fromUtf16(caption))->setObjectName(QString::fromUtf16(key));
    connect(toolbar, &QToolBar::actionTriggered, this, [this](QAction *button) {
        if (button->objectName() == u"Save")
            MenuSaleToModule_Click();
        else if (button->objectName() == u"Preview")
            MenuPreview_Click();
        else if (button->objectName() == u"Exit")
            close();
    });
    layout()->addWidget(toolbar);
}

int frmUserDesign::exec()
{
    if (!m_loaded)
        return Rejected;
    return QDialog::exec();
}

void frmUserDesign::loadTemplate()
{
    Result<QByteArray> stored = m_target->load();
    m_loaded = stored.ok();
    if (!stored) {
        showMessage(stored.error(), MessageIcon::Warning);
        m_designer->setTemplate(m_target->startingTemplate());
        return;
    }
    if (stored.value().isEmpty()) {
        m_designer->setTemplate(m_target->startingTemplate());
        return;
    }
    Result<Template> parsed = parseTemplate(stored.value());
    if (!parsed) {
        showMessage(parsed.error(), MessageIcon::Warning);
        m_designer->setTemplate(m_target->startingTemplate());
        return;
    }
    m_designer->setTemplate(parsed.value());
}

QString frmUserDesign::checkDirty() const
{
    return m_designer->isChanged() ? QStringLiteral("True") : QStringLiteral("False");
}

bool frmUserDesign::MenuSaleToModule_Click()
{
    // What is typed and not yet left is taken first, so that no stale figure is saved in its place.
    if (!m_designer->panel()->takeTyped())
        return false;
    // A copy: the window answers events while the stored bills are read, and what is judged is stored.
    const Template design = m_designer->currentTemplate();
    // A bill type's design is judged as it is stored over its stored bills, as its page set-up was: an
    // edit made since (a field moved, columns added) may need more room than the set-up leaves, and
    // then not every stored bill of the type would print on it. Refused, nothing is stored and the
    // design stays in the window to be put right.
    if (!printsEveryStoredBill(design))
        return false;
    const Status saved = m_target->save(serializeTemplate(design));
    if (!saved) {
        showMessage(saved.error(), MessageIcon::Warning, MessageButtons::Ok, saved.details());
        return false;
    }
    m_designer->setChanged(false);
    information(MsgSaved);
    return true;
}

void frmUserDesign::MenuFileSaveAS_Click()
{
    if (!m_designer->panel()->takeTyped())
        return;
    const QString path = FileDialogs::choose(
        this, {FileDialogs::Request::Save, QStringLiteral("另存为文件"), QString(), QString(), m_target->fileFilter()});
    if (path.isEmpty())
        return;
    if (Status written = writeTemplateFile(path, m_designer->currentTemplate()); !written) {
        showMessage(written.error(), MessageIcon::Warning, MessageButtons::Ok, written.details());
        return;
    }
    information(MsgExported);
}

void frmUserDesign::MenuPreview_Click()
{
    const Template &tmpl = m_designer->currentTemplate();
    showPrintPreview(tmpl, RecordSet(tmpl.fields), this);
}

void frmUserDesign::MenuPrintSetup_Click()
{
    const Template &design = m_designer->currentTemplate();
    PageSetupDialog dialog(design, this);
    // Where the design prints records the window it came from holds, a set-up is judged over their
    // figures, read first off the window's thread, as the preview and the print judge it.
    const std::unique_ptr<Report> printed = m_target->printedReport(design);
    std::optional<Renderer> renderer;
    if (printed) {
        printed->prepare();
        Report *report = printed.get();
        std::function<bool(const StepProgress &)> fill;
        if (report->fetchesRecordsInSteps())
            fill = [report](const StepProgress &progress) { return report->fetchRecordsInSteps(progress); };
        renderer.emplace(report->layout(), report->records(), std::move(fill));
        if (!prepareWithProgress(*renderer, this))
            return;
        dialog.setRoomCheck([&renderer](const PageSetup &page) { return renderer->checkPageRoom(page); });
    }
    // A bill type's design is judged over the widest its stored bills may print, read first off the
    // window's thread, so that a set-up taken here prints every one of them.
    const std::unique_ptr<StoredBillsRoom> stored = printed ? nullptr : m_target->storedRoom(design);
    if (stored) {
        if (!readStoredBills(*stored))
            return;
        dialog.setRoomCheck([&stored](const PageSetup &page) { return stored->checkPageRoom(page); });
    }
    if (dialog.exec() != QDialog::Accepted)
        return;
    const PageSetup page = dialog.pageSetup();
    m_designer->edit([&page](Template &t) { t.page = page; });
}

bool frmUserDesign::readStoredBills(StoredBillsRoom &stored)
{
    Status read;
    const auto reading = [&stored, &read](const StepProgress &progress) {
        read = stored.read(progress);
        return read.ok();
    };
    if (runWithProgress(reading, MsgReadingStoredBills, this))
        return true;
    if (!read.wasCancelled())
        showMessage(MsgStoredBillsUnread, MessageIcon::Warning, MessageButtons::Ok,
                    read.details().isEmpty() ? read.error() : read.error() + u'\n' + read.details());
    return false;
}

bool frmUserDesign::printsEveryStoredBill(const Template &design)
{
    // Read again for every save: the fields the design prints, and so what is read of the bills, may
    // have changed since the set-up was judged, and so may the bills, which other windows and programs
    // post meanwhile.
    const std::unique_ptr<StoredBillsRoom> stored = m_target->storedRoom(design);
    if (!stored)
        return true;
    if (!readStoredBills(*stored))
        return false;
    if (const Status room = stored->checkPageRoom(design.page); !room) {
        warning(room.error());
        return false;
    }
    return true;
}

void frmUserDesign::MenuNormalView_Click()
{
    m_normalView->setChecked(true);
    m_pageView->setChecked(false);
    m_designer->setPageView(false);
}

void frmUserDesign::MenuPageView_Click()
{
    m_normalView->setChecked(false);
    m_pageView->setChecked(true);
    m_designer->setPageView(true);
}

void frmUserDesign::MenuFieldDescription_Click()
{
    Result<QList<FieldDescription>> fields = m_target->fieldDescriptions();
    if (!fields) {
        showMessage(fields.error(), MessageIcon::Warning);
        return;
    }
    frmFieldDescription dialog(fields.value(), this);
    dialog.exec();
}

bool frmUserDesign::mayClose()
{
    if (checkDirty().compare(QStringLiteral("true"), Qt::CaseInsensitive) != 0)
        return true;
    if (!ask(MsgTemplateChanged))
        return true;
    // A save that failed keeps the window open, so that the design is not lost.
    return MenuSaleToModule_Click();
}

void frmUserDesign::closeEvent(QCloseEvent *event)
{
    if (m_closing || mayClose()) {
        m_closing = true;
        event->accept();
        QDialog::reject();
        return;
    }
    event->ignore();
}

void frmUserDesign::reject()
{
    close();
}

} // namespace Dovrak

#include "moc_frmuserdesign.cpp"
