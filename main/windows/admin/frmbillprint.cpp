/*
 * Lists the stored print templates and runs the commands on the selected one: export to a file,
 * replacement from a file, and design. The constructor builds the menus, the tool bar and the
 * grid, then fills the grid from the database. The menu, the tool bar, the context menu and
 * activating a row lead to the same command methods, which take the bill type and file name from
 * the current grid row. Each command reaches the database through withProgramDB and reports its
 * own failures. A replacement reads the list again and selects the same type.
 */
#include "main/windows/admin/frmbillprint.h"

#include "main/core/admin/billprints.h"
#include "main/core/programdb.h"

#include "bills/core/billkind.h"
#include "bills/core/entrylayout.h"
#include "bills/windows/billprint.h"
#include "common/platform/messages.h"
#include "common/print/designer/designtarget.h"
#include "common/print/designer/frmuserdesign.h"
#include "common/print/templateformat.h"
#include "common/print/templatestore.h"
#include "common/ui/filedialogs.h"
#include "common/ui/listgrid.h"
#include "common/ui/twips.h"

#include <QAction>
#include <QFont>
#include <QHeaderView>
#include <QLabel>
#include <QMenuBar>
#include <QStatusBar>
#include <QToolBar>
#include <QVBoxLayout>

namespace Dovrak {

namespace {

const QString DesignerCaption = QStringLiteral("单据打印格式设计器");

} // namespace

frmBillPrint::frmBillPrint(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmBillPrint"));
    setWindowTitle(QStringLiteral("打印格式设计"));
    setWindowState(Qt::WindowMaximized);
    setSizeGripEnabled(true);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    // The layout must exist by now, since both builders reach it through layout(). The tool bar is
    // added before the banner and so stands above it.
    buildMenus();
    buildToolbar();

    auto *banner = new QLabel(QStringLiteral("打印格式设计"), this);
    banner->setObjectName(QStringLiteral("lblTitle"));
    QFont font(QStringLiteral("宋体"));
    font.setPointSizeF(15.75);
    font.setBold(true);
    banner->setFont(font);
    banner->setContentsMargins(8, 6, 8, 6);
    layout->addWidget(banner);

    m_vsf1 = new ListGrid(this);
    m_vsf1->setObjectName(QStringLiteral("vsf1"));
    // Sized by ColumnCount and filled by enum value, so a column added to the enum gets its slot
    // here without shifting the others.
    QList<ListGridColumn> columns(ColumnCount);
    columns[ColTypeId].title = QStringLiteral("类别ID");
    columns[ColTypeId].hidden = true;
    columns[ColBillName].title = QStringLiteral("单据名称");
    columns[ColFileName].title = QStringLiteral("文件名称");
    m_vsf1->setColumns(columns);
    // Widths are given in twips, 1440 to the inch: 3645 twips are about 2.5 inches.
    m_vsf1->setColumnWidth(ColBillName, twipsToPixels(3645));
    m_vsf1->setColumnWidth(ColFileName, twipsToPixels(3045));
    m_vsf1->horizontalHeader()->setFixedHeight(twipsToPixels(410));
    m_vsf1->horizontalHeader()->setStyleSheet(QStringLiteral("QHeaderView::section { background: rgb(174,198,230); }"));
    m_vsf1->setStyleSheet(QStringLiteral("QTableView { gridline-color: rgb(162,162,162); background: rgb(255,255,240); }"));
    m_vsf1->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(m_vsf1, &ListGrid::rowActivated, this, [this] { MenuDesign_Click(); });
    // Shows the same menu object as the menu bar, so the context menu offers the same commands
    // without a second list. buildMenus has to run before the menu can be asked for.
    connect(m_vsf1, &ListGrid::customContextMenuRequested, this,
            [this](const QPoint &at) { m_menuModule->popup(m_vsf1->viewport()->mapToGlobal(at)); });
    layout->addWidget(m_vsf1, 1);

    auto *status = new QStatusBar(this);
    status->setObjectName(QStringLiteral("StatusBar1"));
    layout->addWidget(status);

    // Runs last because it fills the grid made above. Later reloads return their result to the
    // caller and leave m_loaded as it was set here.
    m_loaded = getBillPrintModule();
}

void frmBillPrint::buildMenus()
{
    auto *menuBar = new QMenuBar(this);
    QMenu *file = menuBar->addMenu(QStringLiteral("文件(&F)"));
    file->setObjectName(QStringLiteral("MenuFile"));
    QAction *exit = file->addAction(QStringLiteral("退出"), QKeySequence(Qt::CTRL | Qt::Key_X), this, &frmBillPrint::reject);
    exit->setObjectName(QStringLiteral("MenuFileExit"));

    m_menuModule = menuBar->addMenu(QStringLiteral("模板(&M)"));
    m_menuModule->setObjectName(QStringLiteral("MenuModule"));
    // Each row ties an object name and a caption to a shortcut and the method to run; an empty
    // QKeySequence gives the command no shortcut. A new template command needs just a row here to
    // appear in both the menu bar and the context menu.
    const struct
    {
        const char16_t *name;
        const char16_t *caption;
        QKeySequence shortcut;
        void (frmBillPrint::*run)();
    } entries[] = {
        {u"MenuExportModule", u"导出模板文件", QKeySequence(Qt::CTRL | Qt::Key_E), &frmBillPrint::MenuExportModule_Click},
        {u"MenuReplaceModule", u"替换模板文件", QKeySequence(Qt::CTRL | Qt::Key_R), &frmBillPrint::MenuReplaceModule_Click},
        {u"MenuDesign", u"模板设计", QKeySequence(), &frmBillPrint::MenuDesign_Click},
    };
    for (const auto &entry : entries) {
        QAction *action = m_menuModule->addAction(QString::fromUtf16(entry.caption), entry.shortcut, this, entry.run);
        action->setObjectName(QString::fromUtf16(entry.name));
    }
    // The cast holds because the constructor installs a QVBoxLayout first. The menu bar is set
    // apart from the layout's ordinary items, so it stays above the tool bar whatever is added
    // later.
    static_cast<QVBoxLayout *>(layout())->setMenuBar(menuBar);
}

// Of the tool bar only 设计 and 关闭 act, so only they are shown.
void frmBillPrint::buildToolbar()
{
    auto *toolbar = new QToolBar(this);
    toolbar->setObjectName(QStringLiteral("Toolbar1"));
    toolbar->setToolButtonStyle(Qt::ToolButtonTextOnly);
    toolbar->addAction(QStringLiteral("设计"), this, &frmBillPrint::MenuDesign_Click)->setObjectName(QStringLiteral("Design"));
    toolbar->addAction(QStringLiteral("关闭"), this, &frmBillPrint::reject)->setObjectName(QStringLiteral("Exit"));
    layout()->addWidget(toolbar);
}

bool frmBillPrint::getBillPrintModule()
{
    // The old rows go before the read, so a failed read leaves an empty list. The template
    // commands do nothing on an empty list, and so cannot act on outdated rows.
    m_vsf1->listModel()->clearRows();
    const Result<QList<Admin::BillPrintRow>> rows = withProgramDB(&Admin::getBillPrintModule);
    if (!rows) {
        warning(rows.error());
        return false;
    }
    std::vector<ListGridRow> gridRows;
    for (const Admin::BillPrintRow &row : *rows) {
        ListGridRow gridRow;
        gridRow.values = {row.typeId, row.billName, row.fileName};
        gridRow.id = row.typeId;
        gridRows.push_back(std::move(gridRow));
    }
    m_vsf1->listModel()->setRows(std::move(gridRows));
    // Selects the last row: with 3 rows that is row 2. An empty list gives -1, which
    // hasSelectedRow counts as no row.
    m_vsf1->setCurrentRow(m_vsf1->listModel()->rowCount() - 1);
    return true;
}

bool frmBillPrint::hasSelectedRow() const
{
    return m_vsf1->currentRow() >= 0;
}

int frmBillPrint::selectedType() const
{
    // Reads the hidden type id column of the current row. Callers check hasSelectedRow first, as
    // there is no check here.
    return m_vsf1->listModel()->value(m_vsf1->currentRow(), ColTypeId).toInt();
}

QString frmBillPrint::selectedFileName() const
{
    return m_vsf1->listModel()->text(m_vsf1->currentRow(), ColFileName);
}

// Restores the selection after a reload. The loop runs to the end, so the last matching row would
// win, and with no match the current row stays as it is.
void frmBillPrint::selectType(int typeId)
{
    for (int row = 0; row < m_vsf1->listModel()->rowCount(); ++row) {
        if (m_vsf1->listModel()->value(row, ColTypeId).toInt() == typeId)
            m_vsf1->setCurrentRow(row);
    }
}

void frmBillPrint::MenuExportModule_Click()
{
    if (m_vsf1->listModel()->rowCount() == 0)
        return;
    if (!hasSelectedRow()) {
        warning(MsgChooseTemplate);
        return;
    }
    // Type and suggested file name are taken from the row before the export runs, so the file
    // holds the template the user saw selected.
    const int type = selectedType();
    const QString path = FileDialogs::choose(
        this, {FileDialogs::Request::Save, QStringLiteral("导出模板文件"), QString(), selectedFileName(), TemplateFileFilter});
    // An empty path means the dialog was cancelled, which ends the command without a message.
    if (path.isEmpty())
        return;
    // The status carries either a failure to open the connection or the result of the export
    // itself. The connection case is tested first because it has its own message; any other
    // failure is shown with its details.
    const Status exported = withProgramDB([&](const QSqlDatabase &db) { return Admin::exportBillPrint(db, type, path); });
    if (exported.is(Db::ConnectionProblem::CannotOpen)) {
        warning(Print::MsgConnectionFailed);
        return;
    }
    if (!exported) {
        showMessage(exported.error(), MessageIcon::Warning, MessageButtons::Ok, exported.details());
        return;
    }
    information(MsgTemplateExported);
}

void frmBillPrint::MenuReplaceModule_Click()
{
    if (m_vsf1->listModel()->rowCount() == 0 || !hasSelectedRow())
        return;
    // Kept in a variable because the reload at the end moves the selection, and the type is needed
    // again to restore it.
    const int type = selectedType();
    const QString path = FileDialogs::choose(
        this, {FileDialogs::Request::Open, QStringLiteral("替换模板文件"), QString(), selectedFileName(), TemplateFileFilter});
    if (path.isEmpty())
        return;
    // The file is read in full, under the size limit, before the database is opened. A file that
    // cannot be read or is too large therefore leaves the stored template as it was.
    const Result<QByteArray> bytes = Admin::readTemplateFile(path, Print::MaxTemplateBytes, Print::MsgTemplateTooLarge);
    if (!bytes) {
        warning(bytes.error());
        return;
    }
    // Stores the bytes under the same type together with the bare file name, without its folder.
    const Status replaced = withProgramDB(
        [&](const QSqlDatabase &db) { return Print::saveBillPrint(db, type, *bytes, Admin::fileNameOnly(path)); });
    if (replaced.is(Db::ConnectionProblem::CannotOpen)) {
        showIfFailed(replaced);
        return;
    }
    if (!replaced) {
        warning(replaced.error());
        return;
    }
    information(MsgTemplateReplaced);
    // The list shows the new file name, which a design saved from it afterwards keeps.
    getBillPrintModule();
    // The reload has just selected the last row. If row 0 of 3 was replaced, the selection stands
    // on row 2 until this puts it back on row 0.
    selectType(type);
}

void frmBillPrint::MenuDesign_Click()
{
    if (m_vsf1->listModel()->rowCount() == 0)
        return;
    if (!hasSelectedRow()) {
        warning(MsgChooseTemplate);
        return;
    }
    // The designer opens the program's connection on the session's set whenever it reads or saves.
    if (const Status opened = withProgramDB([](const QSqlDatabase &) { return Status(); }); !opened) {
        Print::warnConnectionFailed(opened.problem());
        return;
    }
    // The bills of a kind print the template as their windows do, and the designer judges a page set-up
    // over those stored (the stock ledger's template prints no bills).
    std::optional<Print::BillPrinting> printing;
    // For a type that is no bill kind, printing stays empty and the designer is opened without it.
    // For a bill kind, a layout that cannot be read ends the command before the designer opens.
    if (const Bills::BillKind *kind = Bills::findBillKind(selectedType())) {
        const Result<Bills::BillLayout> layout = withProgramDB(
            [kind](const QSqlDatabase &db) { return Bills::readEntryLayout(db, kind->type); });
        if (!layout) {
            warning(layout.error());
            return;
        }
        // The name in the list takes precedence; a blank one falls back to the kind's default
        // name.
        const QString named = m_vsf1->listModel()->text(m_vsf1->currentRow(), ColBillName);
        printing = Bills::billPrinting(named.trimmed().isEmpty() ? kind->defaultName : named, kind->viewName, *layout);
    }
    // The designer owns its target through the unique_ptr and lives on the stack for the length of
    // exec().
    frmUserDesign designer(std::make_unique<Print::BillPrintTarget>(gDBConnection(), selectedType(), DesignerCaption,
                                                                    selectedFileName(), std::move(printing)),
                           this);
    designer.exec();
}

} // namespace Dovrak

#include "moc_frmbillprint.cpp"
