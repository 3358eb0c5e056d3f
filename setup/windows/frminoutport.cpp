/*
 * Runs a wizard that exports one class of basic data to a workbook or imports one from it. goNext
 * and goBack choose the pages: leaving the export page writes the file, leaving the import page
 * reads the sheet and the fields of the class, and moving on from the mapping page runs the
 * import. These steps share m_sheet and m_fields, which must be loaded before runImport uses them.
 * While a workbook is read (m_reading) or batches are imported (m_importing), navigation is
 * disabled and 取消 stops the work instead of closing the window.
 */
#include "setup/windows/frminoutport.h"

#include "setup/core/basicdatasheet.h"
#include "setup/core/mdlmain.h"

#include "common/db/connectionscope.h"
#include "common/io/spreadsheetreader.h"
#include "common/platform/messages.h"
#include "common/session/session.h"
#include "common/ui/filedialogs.h"
#include "common/ui/waitcursor.h"

#include <QApplication>
#include <QComboBox>
#include <QEventLoop>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedWidget>
#include <QTableWidget>
#include <QThread>
#include <QVBoxLayout>

#include <memory>

namespace Dovrak::Setup {

namespace {

const QString MsgNoOutFile = QStringLiteral("请输入引出文件名称!");
const QString MsgNoInFile = QStringLiteral("请输入引入文件的名称！");
const QString ExcelFilter = QStringLiteral("Excel文件(*.xlsx)");
// Opening also accepts .xls, which the save dialog does not offer.
const QString ExcelOpenFilter = QStringLiteral("Excel文件(*.xlsx *.xls)");

// The numbers start at 1, while the page stack counts from 0; showPage and currentPage convert
// between the two.
enum WizardPage { WelcomePage = 1, DirectionPage, ExportPage, ImportPage, MappingPage, ResultPage };

// The columns of the field list fps3 (from 0): caption, required, field name, value class, mapped
// sheet column, value kind, prepared value, field type; only the first, second and fifth are shown.
enum FieldListColumn { FieldCaption, FieldRequired, FieldName, FieldValueClass, FieldMapped, FieldKind, FieldValue, FieldType };

QTableWidgetItem *readOnlyItem(const QString &text)
{
    auto *item = new QTableWidgetItem(text);
    // Only the editable flag is removed, so the cell can still be selected.
    item->setFlags(item->flags() & ~Qt::ItemIsEditable);
    return item;
}

QComboBox *classList(const QString &name, QWidget *parent)
{
    auto *list = new QComboBox(parent);
    list->setObjectName(name);
    return list;
}

} // namespace

frmErrorMessage::frmErrorMessage(QWidget *parent) : QDialog(parent), m_fps1(new QTableWidget(0, 1, this))
{
    setObjectName(QStringLiteral("frmErrorMessage"));
    setWindowTitle(QStringLiteral("错误日志"));
    m_fps1->setObjectName(QStringLiteral("fps1"));
    m_fps1->setHorizontalHeaderLabels({QStringLiteral("错误描述")});
    m_fps1->horizontalHeader()->setStretchLastSection(true);
    m_fps1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    auto *close = new QPushButton(QStringLiteral("关闭(&C)"), this);
    close->setObjectName(QStringLiteral("cmdXPClose"));
    // Hiding ends the exec call that shows the window but keeps the object and its rows, so the
    // log is still there when it is opened again.
    connect(close, &QPushButton::clicked, this, &QDialog::hide);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_fps1);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(close);
    layout->addLayout(buttons);
    resize(520, 360);
}

void frmErrorMessage::addLines(const QStringList &lines)
{
    for (const QString &line : lines) {
        // The row count before the insertion is the index of the new row, so lines go below those
        // already in the log.
        const int row = m_fps1->rowCount();
        m_fps1->setRowCount(row + 1);
        m_fps1->setItem(row, 0, readOnlyItem(line));
    }
}

// The pages are made before anything else uses them: fitMappingColumns needs the two tables,
// showPage the navigation buttons and the stack, and loadItemClasses both class lists.
frmInOutport::frmInOutport(QString connectionString, QWidget *parent)
    : QDialog(parent), m_connectionString(std::move(connectionString)), m_pages(new QStackedWidget(this)),
      m_back(new QPushButton(QStringLiteral("上一步"), this)), m_next(new QPushButton(QStringLiteral("下一步"), this)),
      m_cancel(new QPushButton(QStringLiteral("取消(&C)"), this)), m_finish(new QPushButton(QStringLiteral("关闭"), this)),
      m_cmdError(new QPushButton(QStringLiteral("错误描述"), this)), m_errorLog(new frmErrorMessage(this))
{
    setObjectName(QStringLiteral("frmInOutport"));
    setWindowTitle(QStringLiteral("基础数据导入导出向导"));
    m_back->setObjectName(QStringLiteral("cmdBack"));
    m_next->setObjectName(QStringLiteral("cmdNext"));
    m_cancel->setObjectName(QStringLiteral("cmdCancel"));
    m_finish->setObjectName(QStringLiteral("cmdFinish"));
    m_cmdError->setObjectName(QStringLiteral("cmdError"));
    m_cmdError->hide();
    m_pages->setObjectName(QStringLiteral("GWizNav"));
    // The pages are added in the order of their numbers, which makes the stack index the page
    // number minus one.
    for (int page = WelcomePage; page <= ResultPage; ++page)
        m_pages->addWidget(makePage(page));

    connect(m_back, &QPushButton::clicked, this, &frmInOutport::goBack);
    connect(m_next, &QPushButton::clicked, this, &frmInOutport::goNext);
    // Escape and the close button of the window also end in reject, so each of these ways out
    // passes its checks for a running read or import.
    connect(m_cancel, &QPushButton::clicked, this, &frmInOutport::reject);
    connect(m_finish, &QPushButton::clicked, this, &frmInOutport::accept);
    connect(m_cmdError, &QPushButton::clicked, this, &frmInOutport::cmdError_Click);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_pages);
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(m_cmdError);
    buttons->addStretch();
    for (QPushButton *button : {m_back, m_next, m_cancel, m_finish})
        buttons->addWidget(button);
    layout->addLayout(buttons);
    resize(640, 460);

    // Enter always moves on: no button but the page's default (下一步, 关闭 on the last page) takes it,
    // even the one that has the focus after choosing a file.
    for (QPushButton *button : m_pages->findChildren<QPushButton *>())
        button->setAutoDefault(false);
    for (QPushButton *button : {m_back, m_next, m_cancel, m_finish, m_cmdError})
        button->setAutoDefault(false);

    fitMappingColumns();
    showPage(WelcomePage);
    // The wizard opens even if this fails: the message has been shown by then and both class lists
    // stay empty.
    loadItemClasses();
    m_mode = ImportMode::Append;
}

// Builds one page and keeps in members the widgets that other methods use. It must run once for
// each number, since a second call would point those members at the new widgets.
QWidget *frmInOutport::makePage(int number)
{
    auto *page = new QWidget(m_pages);
    page->setObjectName(QStringLiteral("WP%1").arg(number));
    auto *layout = new QVBoxLayout(page);
    switch (number) {
    case WelcomePage:
        layout->addWidget(new QLabel(QStringLiteral("欢迎使用Velno仓库管理软件（工程版）基础数据引入引出向导"), page));
        break;
    case DirectionPage: {
        auto *frame = new QGroupBox(QStringLiteral("操作类型"), page);
        auto *options = new QVBoxLayout(frame);
        m_optOut = new QRadioButton(QStringLiteral("导出"), frame);
        m_optOut->setObjectName(QStringLiteral("optOut"));
        // Export is preselected. The two buttons exclude each other because they share a parent,
        // as do the two import modes below.
        m_optOut->setChecked(true);
        m_optIn = new QRadioButton(QStringLiteral("导入"), frame);
        m_optIn->setObjectName(QStringLiteral("optIn"));
        options->addWidget(m_optOut);
        options->addWidget(m_optIn);
        layout->addWidget(frame);
        break;
    }
    case ExportPage: {
        layout->addWidget(new QLabel(QStringLiteral("选择将导出的数据："), page));
        m_exportClasses = classList(QStringLiteral("PC(0)"), page);
        layout->addWidget(m_exportClasses);
        layout->addWidget(new QLabel(QStringLiteral("引出文件的保存位置："), page));
        auto *row = new QHBoxLayout;
        m_txtOutFileName = new QLineEdit(page);
        m_txtOutFileName->setObjectName(QStringLiteral("txtOutFileName"));
        // The name can only come from the file dialog behind the button next to it.
        m_txtOutFileName->setReadOnly(true);
        auto *choose = new QPushButton(QStringLiteral(">"), page);
        choose->setObjectName(QStringLiteral("cmdOutButton"));
        connect(choose, &QPushButton::clicked, this, &frmInOutport::cmdOutButton_Click);
        row->addWidget(m_txtOutFileName);
        row->addWidget(choose);
        layout->addLayout(row);
        break;
    }
    case ImportPage: {
        layout->addWidget(new QLabel(QStringLiteral("选择将导入的数据："), page));
        m_importClasses = classList(QStringLiteral("PC(1)"), page);
        layout->addWidget(m_importClasses);
        layout->addWidget(new QLabel(QStringLiteral("引入文件的保存位置："), page));
        auto *row = new QHBoxLayout;
        m_txtInFileName = new QLineEdit(page);
        m_txtInFileName->setObjectName(QStringLiteral("txtInFileName"));
        m_txtInFileName->setReadOnly(true);
        auto *choose = new QPushButton(QStringLiteral(">"), page);
        choose->setObjectName(QStringLiteral("cmdInButton"));
        connect(choose, &QPushButton::clicked, this, &frmInOutport::cmdInButton_Click);
        row->addWidget(m_txtInFileName);
        row->addWidget(choose);
        layout->addLayout(row);
        auto *frame = new QGroupBox(QStringLiteral("导入模式"), page);
        auto *modes = new QHBoxLayout(frame);
        m_appendMode = new QRadioButton(QStringLiteral("追加"), frame);
        m_appendMode->setObjectName(QStringLiteral("OptImportMode1"));
        m_appendMode->setChecked(true);
        m_overwriteMode = new QRadioButton(QStringLiteral("覆盖"), frame);
        m_overwriteMode->setObjectName(QStringLiteral("OptImportMode2"));
        modes->addWidget(m_appendMode);
        modes->addWidget(m_overwriteMode);
        layout->addWidget(frame);
        break;
    }
    case MappingPage: {
        layout->addWidget(new QLabel(QStringLiteral("基础数据引入向导"), page));
        m_sheets = new QComboBox(page);
        m_sheets->setObjectName(QStringLiteral("PC(2)"));
        // Clearing and filling the box also changes its index. Without the flag, loadSheetList
        // would start reading a sheet through this handler in the middle of its own work.
        connect(m_sheets, &QComboBox::currentIndexChanged, this, [this] {
            if (!m_fillingSheets)
                PC2_Click();
        });
        layout->addWidget(m_sheets);
        auto *lists = new QHBoxLayout;
        // One row for each sheet column: a tick, the heading and the column number. The order of
        // the rows matters, since listedColumns passes them on as they stand.
        m_fps2 = new QTableWidget(0, 3, page);
        m_fps2->setObjectName(QStringLiteral("fps2"));
        m_fps2->setHorizontalHeaderLabels({QStringLiteral(" "), QStringLiteral("字段名称"), QStringLiteral("对应的列数")});
        lists->addWidget(m_fps2);
        auto *moves = new QVBoxLayout;
        auto *up = new QPushButton(QStringLiteral("上移"), page);
        up->setObjectName(QStringLiteral("cmdUp"));
        connect(up, &QPushButton::clicked, this, &frmInOutport::cmdUp_Click);
        auto *down = new QPushButton(QStringLiteral("下移"), page);
        down->setObjectName(QStringLiteral("cmdDown"));
        connect(down, &QPushButton::clicked, this, &frmInOutport::cmdDown_Click);
        moves->addStretch();
        moves->addWidget(up);
        moves->addWidget(down);
        moves->addStretch();
        lists->addLayout(moves);
        auto *fields = new QVBoxLayout;
        m_label8 = new QLabel(QStringLiteral("字段"), page);
        m_label8->setObjectName(QStringLiteral("Label8"));
        m_fps3 = new QTableWidget(0, 8, page);
        m_fps3->setObjectName(QStringLiteral("fps3"));
        m_fps3->setHorizontalHeaderLabels({QStringLiteral("字段名称"), QStringLiteral("必须"), QString(), QString(),
                                           QStringLiteral("导入文件对应的列号"), QString(), QString(), QString()});
        // The captions left empty above belong to these hidden columns.
        for (int column : {FieldName, FieldValueClass, FieldKind, FieldValue, FieldType})
            m_fps3->setColumnHidden(column, true);
        m_fps3->setEditTriggers(QAbstractItemView::NoEditTriggers);
        fields->addWidget(m_label8);
        fields->addWidget(m_fps3);
        lists->addLayout(fields);
        layout->addLayout(lists);
        break;
    }
    case ResultPage:
        m_label7 = new QLabel(MsgExporting, page);
        m_label7->setObjectName(QStringLiteral("Label7"));
        m_pb1 = new QProgressBar(page);
        m_pb1->setObjectName(QStringLiteral("pb1"));
        m_pb1->setValue(0);
        layout->addWidget(m_label7);
        layout->addWidget(m_pb1);
        break;
    default:
        break;
    }
    layout->addStretch();
    return page;
}

// Index 3 of the stack is page 4, the ImportPage.
int frmInOutport::currentPage() const
{
    return m_pages->currentIndex() + 1;
}

// Derives the state of the buttons from the page and from m_importing, so it must be called again
// whenever that flag changes; runImport does this at both ends of a run.
void frmInOutport::showPage(int number)
{
    m_pages->setCurrentIndex(number - 1);
    m_back->setEnabled(number != WelcomePage && !m_importing);
    m_next->setEnabled(number != ResultPage && !m_importing);
    // During an import 取消 stays enabled until it is pressed once; outside an import it is enabled
    // on each page.
    m_cancel->setEnabled(!(m_importing && m_importCancelled));
    m_finish->setEnabled(number == ResultPage && !m_importing);
    QPushButton *moveOn = number == ResultPage ? m_finish : m_next;
    for (QPushButton *button : {m_next, m_finish})
        button->setDefault(button == moveOn);
}

bool frmInOutport::loadItemClasses()
{
    const Result<QList<ImExportClass>> classes = Db::withConnection(mdlMain::connection(), m_connectionString,
                                                                    &Setup::loadItemClasses);
    if (!showIfFailed(classes, MessageIcon::Error))
        return false;
    m_classes = *classes;
    // Both lists get the same classes. The id travels as item data, and the export and the import
    // read it back through currentData.
    for (QComboBox *list : {m_exportClasses, m_importClasses}) {
        list->clear();
        for (const ImExportClass &itemClass : m_classes)
            list->addItem(itemClass.name, itemClass.id);
        // With no classes nothing is selected, and currentData then converts to class id 0.
        list->setCurrentIndex(m_classes.isEmpty() ? -1 : 0);
    }
    return true;
}

// The export and mapping steps change the page themselves, because they show the result page while
// they work. The import page is left only if its file could be read.
void frmInOutport::goNext()
{
    if (m_importing)
        return;
    switch (currentPage()) {
    case WelcomePage:
        showPage(DirectionPage);
        break;
    case DirectionPage:
        showPage(m_optIn->isChecked() ? ImportPage : ExportPage);
        break;
    case ExportPage:
        leaveExportPage(true);
        break;
    case ImportPage:
        if (leaveImportPage(true))
            showPage(MappingPage);
        break;
    case MappingPage:
        runImport();
        break;
    default:
        break;
    }
}

// The way back is not simply the number minus one: export and import are two branches that both
// return to the direction page.
void frmInOutport::goBack()
{
    if (m_importing)
        return;
    switch (currentPage()) {
    case DirectionPage:
        showPage(WelcomePage);
        break;
    case ExportPage:
        leaveExportPage(false);
        showPage(DirectionPage);
        break;
    case ImportPage:
        leaveImportPage(false);
        showPage(DirectionPage);
        break;
    case MappingPage:
        showPage(ImportPage);
        break;
    case ResultPage:
        // The result page is shared by both branches, so the kind of the last run decides where it
        // leads back to.
        showPage(m_lastWasExport ? ExportPage : MappingPage);
        break;
    default:
        break;
    }
}

// False means only that no file name was given. A failed export also returns true, after its
// message, and stays on the result page with the failure text.
bool frmInOutport::leaveExportPage(bool forward)
{
    m_sheet.clear();
    if (!forward)
        return true;
    if (m_txtOutFileName->text().trimmed().isEmpty()) {
        warning(MsgNoOutFile);
        m_txtOutFileName->setFocus();
        return false;
    }
    const int classId = m_exportClasses->currentData().toInt();
    // Set before the result page appears, so that 上一步 leads from there to the export page.
    m_lastWasExport = true;
    showPage(ResultPage);
    m_label7->setText(MsgExporting);
    m_pb1->setValue(m_pb1->minimum());
    // The export runs in this thread and handles no events, so the label has to be painted now to
    // show its text during the work.
    m_label7->repaint();
    Result<int> written = 0;
    {
        // The block ends the wait cursor before a message box can appear.
        const WaitCursor wait;
        written = Db::withConnection(mdlMain::connection(), m_connectionString, [&](const QSqlDatabase &db) {
            return exportBasicInfo(db, classId, m_txtOutFileName->text().trimmed());
        });
    }
    mdlMain::closeDB();
    if (!written) {
        m_label7->setText(MsgExportFailed);
        showFailure(written.problem(), MessageIcon::Error);
        return true;
    }
    m_label7->setText(exportDoneText(*written));
    m_pb1->setValue(m_pb1->maximum());
    return true;
}

// Takes over the import mode in either direction, but checks and reads the file only when moving
// forward. On false the wizard stays on the import page.
bool frmInOutport::leaveImportPage(bool forward)
{
    m_mode = m_overwriteMode->isChecked() ? ImportMode::Overwrite : ImportMode::Append;
    if (!forward)
        return true;
    if (m_txtInFileName->text().trimmed().isEmpty()) {
        warning(MsgNoInFile);
        m_txtInFileName->setFocus();
        return false;
    }
    // The order matters: loadSheet reads the sheet at the index that loadSheetList has just
    // selected.
    if (!loadSheetList() || !loadSheet())
        return false;
    m_label8->setText(m_importClasses->currentText() + QStringLiteral("的字段"));
    loadImportFields();
    return true;
}

bool frmInOutport::loadSheetList()
{
    const QString path = m_txtInFileName->text().trimmed();
    Result<QStringList> names = QStringList();
    // Capturing `names` by reference works because readOffWindow returns only after the reading
    // thread has ended; the path is copied.
    readOffWindow([&names, path](std::stop_token stop) { names = listSpreadsheetSheets(path, std::move(stop)); });
    m_fillingSheets = true;
    m_sheets->clear();
    // The box is emptied and filled before the failure is reported, so no sheet names of an
    // earlier file remain after an error.
    if (names)
        m_sheets->addItems(*names);
    m_sheets->setCurrentIndex(m_sheets->count() > 0 ? 0 : -1);
    m_fillingSheets = false;
    if (!names) {
        showFailure(names.problem(), MessageIcon::Error);
        return false;
    }
    if (names->isEmpty()) {
        error(QStringLiteral("电子表格中没有工作表"));
        return false;
    }
    return true;
}

// Empties both lists and m_sheet first, so a failed read leaves nothing of the former sheet
// behind. The field list is emptied too, and the caller must fill it again with loadImportFields.
bool frmInOutport::loadSheet()
{
    m_fps2->setRowCount(0);
    m_fps3->setRowCount(0);
    m_sheet.clear();
    // By its place: names may repeat in a workbook no spreadsheet program wrote.
    const int place = m_sheets->currentIndex();
    const QString path = m_txtInFileName->text().trimmed();
    Result<QList<QVariantList>> sheet = QList<QVariantList>();
    readOffWindow([&sheet, place, path](std::stop_token stop) {
        sheet = readSpreadsheet(path, {.sheet = place, .stop = std::move(stop)});
    });
    if (!sheet) {
        showFailure(sheet.problem(), MessageIcon::Error);
        return false;
    }
    m_sheet = *sheet;
    const QList<SheetColumn> columns = sheetColumns(m_sheet);
    m_fps2->setRowCount(int(columns.size()));
    for (int row = 0; row < columns.size(); ++row) {
        auto *tick = new QTableWidgetItem;
        tick->setFlags(Qt::ItemIsUserCheckable | Qt::ItemIsEnabled | Qt::ItemIsSelectable);
        // Each column starts out ticked; the user unticks those that are not to be imported.
        tick->setCheckState(Qt::Checked);
        m_fps2->setItem(row, 0, tick);
        m_fps2->setItem(row, 1, readOnlyItem(columns.at(row).heading));
        m_fps2->setItem(row, 2, readOnlyItem(QString::number(columns.at(row).column)));
    }
    // A current row is needed for 上移 and 下移 to have something to move.
    if (!columns.isEmpty())
        m_fps2->setCurrentCell(0, 1);
    fitMappingColumns();
    return true;
}

// Row n of fps3 stands for entry n of m_fields. runImport relies on this when it writes the mapped
// columns into the grid, so the two must be filled together.
bool frmInOutport::loadImportFields()
{
    const int classId = m_importClasses->currentData().toInt();
    const Result<QList<ImportField>> fields = Db::withConnection(
        mdlMain::connection(), m_connectionString,
        [classId](const QSqlDatabase &db) { return Setup::loadImportFields(db, classId); });
    mdlMain::closeDB();
    m_fps3->setRowCount(0);
    m_fields.clear();
    if (!showIfFailed(fields, MessageIcon::Error))
        return false;
    m_fields = *fields;
    m_fps3->setRowCount(int(m_fields.size()));
    for (int row = 0; row < m_fields.size(); ++row) {
        const ImportField &field = m_fields.at(row);
        const bool plain = field.role != ImportField::Role::Value;
        // The cells follow the order of FieldListColumn. The mapped column and the prepared value
        // start empty, class 0 and a negative value kind show as blank, and a field whose role is
        // not Value shows neither class nor type.
        const QStringList cells{
            field.caption,   field.required ? QStringLiteral("是") : QStringLiteral("否"),
            field.fieldName, plain || field.valueClassId == 0 ? QString() : QString::number(field.valueClassId),
            QString(),       field.valueKind < 0 ? QString() : QString::number(field.valueKind),
            QString(),       plain ? QString() : QString::number(field.fieldType)};
        for (int column = 0; column < cells.size(); ++column)
            m_fps3->setItem(row, column, readOnlyItem(cells.at(column)));
    }
    fitMappingColumns();
    return true;
}

void frmInOutport::PC2_Click()
{
    // The sheet being imported stays as it is until the run ends.
    if (m_importing)
        return;
    // loadSheet has emptied the field list, so the fields are read again although the class has
    // not changed.
    if (loadSheet())
        loadImportFields();
}

// Reads the rows in the order shown, so moves made with 上移 and 下移 count. A missing cell gives an
// unticked entry, an empty heading or column 0.
QList<SheetColumn> frmInOutport::listedColumns() const
{
    QList<SheetColumn> columns;
    for (int row = 0; row < m_fps2->rowCount(); ++row) {
        const QTableWidgetItem *tick = m_fps2->item(row, 0);
        const QTableWidgetItem *heading = m_fps2->item(row, 1);
        const QTableWidgetItem *column = m_fps2->item(row, 2);
        columns.append({tick && tick->checkState() == Qt::Checked, heading ? heading->text() : QString(),
                        column ? column->text().toInt() : 0});
    }
    return columns;
}

void frmInOutport::swapColumnRows(int row, int other)
{
    for (int column = 0; column < 3; ++column) {
        // Both items are taken out before either is put back: setItem deletes an item that still
        // sits in the cell, while takeItem hands it over undeleted.
        QTableWidgetItem *first = m_fps2->takeItem(row, column);
        QTableWidgetItem *second = m_fps2->takeItem(other, column);
        m_fps2->setItem(row, column, second);
        m_fps2->setItem(other, column, first);
    }
    // The selection follows the moved row, so pressing the button again moves the same row
    // further.
    m_fps2->setCurrentCell(other, 1);
}

void frmInOutport::cmdUp_Click()
{
    const int row = m_fps2->currentRow();
    // Covers the top row and also -1, when no row is current.
    if (row <= 0)
        return;
    swapColumnRows(row, row - 1);
}

void frmInOutport::cmdDown_Click()
{
    const int row = m_fps2->currentRow();
    // With 5 rows, row 4 is the last and cannot move down.
    if (row < 0 || row >= m_fps2->rowCount() - 1)
        return;
    swapColumnRows(row, row + 1);
}

// Maps the ticked columns to the fields, shows the mapping, imports in batches and reports the
// result. The message loop runs between batches, so the guards on m_importing here, in goNext,
// goBack and PC2_Click keep a second run from starting and m_sheet from changing underneath this
// one.
void frmInOutport::runImport()
{
    if (m_importing)
        return;
    const QList<int> mapping = mapColumns(listedColumns(), m_fields.size());
    // Whether negative stock is refused, as the session holds it (the opening balances window takes it so):
    // an item row whose opening would leave a warehouse below zero then fails.
    const ImportSettings settings{m_importClasses->currentData().toInt(), m_mode, session().gYXFKC == 1};
    for (int row = 0; row < m_fps3->rowCount(); ++row) {
        // A field beyond the end of the mapping reads as 0 and, like any column not above 0, shows
        // as blank.
        const int column = mapping.value(row);
        m_fps3->item(row, FieldMapped)->setText(column > 0 ? QString::number(column) : QString());
    }

    // The flags are set before showPage, which disables the navigation by them. A cancel mark left
    // from an earlier run would disable 取消 and stop this run after its first batch.
    m_importing = true;
    m_importCancelled = false;
    m_lastWasExport = false;
    showPage(ResultPage);
    // The first sheet row holds the headings: 101 rows make a total of 100. An empty sheet gives
    // 0, not -1.
    const int total = int(qMax<qsizetype>(0, m_sheet.size() - 1));
    m_label7->setText(importTotalText(total));
    // The maximum is at least 1, because a range from 0 to 0 turns a progress bar into a busy
    // indicator.
    m_pb1->setRange(0, qMax(1, total));
    m_pb1->setValue(0);
    // Between batches, each committed, the window repaints and hears 取消; the navigation stays
    // disabled until the run ends. Within a batch no event is handled, so that nothing the user
    // starts meanwhile waits inside its transaction.
    ImportBatching batching = m_importBatching;
    // Only the callback is set on this copy; the other batch settings stay as m_importBatching has
    // them.
    batching.committed = [this](const ImportCounts &counts, int rowsDone) { return importBatchCommitted(counts, rowsDone); };
    Result<ImportOutcome> outcome = ImportOutcome();
    {
        const WaitCursor busy(Qt::BusyCursor);
        outcome = Db::withConnection(mdlMain::connection(), m_connectionString, [&](const QSqlDatabase &db) {
            return importSummary(db, settings, m_sheet, m_fields, mapping, {}, batching);
        });
    }
    mdlMain::closeDB();
    // Cleared before the showPage calls below, which would otherwise leave the navigation
    // disabled.
    m_importing = false;
    if (!outcome) {
        // Nothing was imported: the mapping or the class must be put right first.
        showPage(MappingPage);
        showFailure(outcome.problem(), outcome.wasRefused() ? MessageIcon::Warning : MessageIcon::Error);
        return;
    }
    // This assumes a complete run; showImportStop sets the bar back and replaces the text if the
    // import ended early.
    m_pb1->setValue(m_pb1->maximum());
    m_label7->setText(importDoneText(outcome->counts));
    showFailedRows(*outcome);
    showPage(ResultPage);

    showImportStop(*outcome);
}

// Called after each committed batch; returning false ends the import there.
bool frmInOutport::importBatchCommitted(const ImportCounts &counts, int rowsDone)
{
    m_label7->setText(importProgressText(counts));
    m_pb1->setValue(rowsDone);
    // This is where a click on 取消 gets through and sets m_importCancelled, which the next line
    // reads.
    QApplication::processEvents();
    return !m_importCancelled;
}

// Only marks the wish to stop. The batch in progress is still committed, and the disabled button
// shows that the click has been taken.
void frmInOutport::cancelImport()
{
    m_importCancelled = true;
    m_cancel->setEnabled(false);
}

void frmInOutport::showImportStop(const ImportOutcome &outcome)
{
    // No stop row means that the import went through to the end, and the text and bar set by
    // runImport stand.
    if (outcome.stoppedAtRow <= 0)
        return;
    // The rows above the one it stopped at were gone through; the label says how many were imported.
    m_pb1->setValue(outcome.stoppedAtRow - 2);
    m_label7->setText(importOutcomeText(outcome));
    // The user asked for a cancellation, so it is not reported as an error.
    if (!outcome.stop.wasCancelled())
        showFailure(outcome.stop.problem(), MessageIcon::Error);
}

void frmInOutport::showFailedRows(const ImportOutcome &outcome)
{
    // The log keeps the lines of every run; 错误描述 is there only after a run with failed rows.
    m_errorLog->addLines(outcome.log);
    m_cmdError->setVisible(outcome.counts.failed > 0);
}

void frmInOutport::fitMappingColumns()
{
    // Each column of the mapping lists as wide as its caption and its entries need, no wider: the
    // captions are whole, and both lists show whole in the wizard's size.
    m_fps2->resizeColumnsToContents();
    m_fps3->resizeColumnsToContents();
}

// `read` runs outside the window's thread and must not touch widgets. The callers let it fill a
// local result and look at that only after this method has returned.
void frmInOutport::readOffWindow(const std::function<void(std::stop_token)> &read)
{
    // A workbook's cost is the file's to decide: it is read on a thread of its own, and the window
    // waits for it in an event loop of its own, repainting, with only 取消 at hand.
    m_readStop = std::stop_source();
    m_reading = true;
    // Keeps the user from choosing another file or sheet while the event loop below handles
    // clicks.
    m_pages->setEnabled(false);
    for (QPushButton *button : {m_back, m_next, m_finish})
        button->setEnabled(false);
    m_cancel->setEnabled(true);
    {
        const WaitCursor busy(Qt::BusyCursor);
        QEventLoop loop;
        const std::unique_ptr<QThread> thread(QThread::create(read, m_readStop.get_token()));
        // Connected before the start, so that even a very short read cannot finish unnoticed and
        // leave the loop waiting.
        connect(thread.get(), &QThread::finished, &loop, &QEventLoop::quit);
        thread->start();
        loop.exec();
        // The loop also ends when the program quits: the read then stops rather than holds it.
        if (!thread->isFinished())
            m_readStop.request_stop();
        // The thread must have ended before its QThread object is destroyed at the end of the
        // block, and before the caller uses the result.
        thread->wait();
    }
    m_reading = false;
    m_pages->setEnabled(true);
    // Sets the buttons again to what the current page allows, since they were switched by hand
    // above.
    showPage(currentPage());
}

// Tells reject whether a read was running. The request only asks the reader to stop; readOffWindow
// goes on waiting until its thread has ended.
bool frmInOutport::stopReading()
{
    if (!m_reading)
        return false;
    m_readStop.request_stop();
    return true;
}

void frmInOutport::cmdOutButton_Click()
{
    FileDialogs::Request request;
    request.kind = FileDialogs::Request::Save;
    request.filter = ExcelFilter;
    request.suffix = QStringLiteral("xlsx");
    const QString path = FileDialogs::choose(this, request);
    // An empty path means that the dialog was cancelled; the name chosen earlier then stays.
    if (path.isEmpty())
        return;
    m_txtOutFileName->setText(path);
}

void frmInOutport::cmdInButton_Click()
{
    FileDialogs::Request request;
    request.kind = FileDialogs::Request::Open;
    request.filter = ExcelOpenFilter;
    const QString path = FileDialogs::choose(this, request);
    if (!path.isEmpty())
        m_txtInFileName->setText(path);
}

void frmInOutport::cmdError_Click()
{
    m_errorLog->exec();
}

// Closes the window only when no work is running. The read is checked first, and the two states do
// not overlap, because no read is started while an import runs.
void frmInOutport::reject()
{
    // 取消 while a file is read stops the read; the wizard stays on the page that asked for it.
    if (stopReading())
        return;
    // 取消 (or closing) while an import runs stops it once its current batch is committed.
    if (m_importing) {
        cancelImport();
        return;
    }
    QDialog::reject();
}

} // namespace Dovrak::Setup

#include "moc_frminoutport.cpp"
