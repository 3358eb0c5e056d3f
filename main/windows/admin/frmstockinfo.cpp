/*
 * Edits the organisation data and the system parameters of an account set on two pages. The
 * constructor builds the controls, loads the data and keeps a snapshot of what is shown; closing
 * compares the current snapshot with it to decide whether to ask. Both the OK button and closing
 * with changes go through saveStockInfo, which commits the open cell, collects the values, writes
 * them to the database and then updates the session, the settings and the snapshot. The stock
 * warning notice takes its own way: it is read from and written to the profile instead of the
 * account set.
 */
#include "main/windows/admin/frmstockinfo.h"

#include "main/core/programdb.h"
#include "main/windows/admin/adminwindows.h"
#include "main/windows/dialogparts.h"

#include "common/platform/messages.h"
#include "common/platform/profile.h"
#include "common/session/sessionsettings.h"
#include "common/ui/sheet.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

namespace Dovrak {

namespace {

// Section and key of the notice flag, stored as "1" or "0"; loadStockInfo and saveStockInfo must
// use the same pair.
const QString IniSection = QStringLiteral("Dovrak");
const QString IniNotice = QStringLiteral("IsNoticeAA");

// The values are grid row numbers, so their order is the order on screen. RowCount stays last and
// gives the number of rows, 9 here.
enum ParameterRow {
    RowQuantityDecimals,
    RowPriceDecimals,
    RowAccountSetName,
    RowBillNoEditable,
    RowReceiptPrice,
    RowWarningAtStart,
    RowReuseFreedNumbers,
    RowNegativeStock,
    RowIssuePrice,
    RowCount
};

// Row 1 and 2 of the second pair of columns.
constexpr int RowItemWord = 0;
// These rows overlap the first two of ParameterRow; the column alone tells row 1 as the price
// decimals from row 1 as the notice.
constexpr int RowNotice = 1;

struct CaptionCell
{
    int row;
    const char16_t *caption;
};

// Each caption names its row, so the order of this table does not matter, but a row added to
// ParameterRow needs an entry here to get a caption.
const CaptionCell FirstCaptions[] = {
    {RowQuantityDecimals, u"数量小数位"},     {RowPriceDecimals, u"单价小数位"},    {RowAccountSetName, u"账套名称"},
    {RowBillNoEditable, u"单据编号可以修改"}, {RowReceiptPrice, u"入库单取采购价"}, {RowWarningAtStart, u"启动显示库存预警"},
    {RowReuseFreedNumbers, u"自动填加断号"},  {RowNegativeStock, u"允许负库存"},    {RowIssuePrice, u"出库单取入库价"},
};

} // namespace

frmStockInfo::frmStockInfo(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmStockInfo"));
    setWindowTitle(QStringLiteral("账套信息设置"));
    buildControls();
    loadStockInfo();
    // Taken after loading, so that the loaded values count as unchanged. It is taken even when
    // loading failed.
    m_saved = snapshot();
}

void frmStockInfo::buildControls()
{
    auto *layout = new QVBoxLayout(this);
    m_SSTab1 = new QTabWidget(this);
    m_SSTab1->setObjectName(QStringLiteral("SSTab1"));
    layout->addWidget(m_SSTab1);

    auto *organisation = new QWidget(m_SSTab1);
    auto *form = new QFormLayout(organisation);
    // The order of the labels fixes what each index of m_txt means; loadStockInfo and
    // shownOrganisation rely on the same order.
    const char16_t *labels[] = {u"单位名称：", u"地址：", u"联系电话：", u"联系人：", u"邮政编码：", u"电子邮件："};
    for (int i = 0; i < 6; ++i) {
        m_txt[i] = makeTextBox(organisation, i);
        form->addRow(QString::fromUtf16(labels[i]), m_txt[i]);
    }
    m_SSTab1->addTab(organisation, QStringLiteral("账套基本信息"));

    auto *parameters = new QWidget(m_SSTab1);
    auto *page = new QVBoxLayout(parameters);
    m_fps1 = new Sheet(parameters);
    m_fps1->setObjectName(QStringLiteral("fps1"));
    page->addWidget(m_fps1);
    m_SSTab1->addTab(parameters, QStringLiteral("账套参数设置"));
    // Needs m_fps1 to exist, and must come before loadStockInfo, which writes into the rows and
    // cell types set up here.
    setUpGrid();

    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    QPushButton *ok = makeButton(this, QStringLiteral("cmdXPOK"), QStringLiteral("确定(&Q)"));
    QPushButton *close = makeButton(this, QStringLiteral("cmdXPClose"), QStringLiteral("关闭(&C)"));
    buttons->addWidget(ok);
    buttons->addWidget(close);
    layout->addLayout(buttons);
    connect(ok, &QPushButton::clicked, this, &frmStockInfo::cmdXPOK_Click);
    connect(close, &QPushButton::clicked, this, &frmStockInfo::reject);
    setFixedSize(560, 400);
}

void frmStockInfo::setUpGrid()
{
    const SheetColumn caption{QString(), CellType::text(), true, false};
    const SheetColumn value{QString(), CellType::text(), false, false};
    // After a hidden first column the same caption and value pair comes twice, matching the Column
    // enum; the captions are locked, the values can be edited.
    m_fps1->setColumns({{QString(), CellType::text(), true, true}, caption, value, caption, value});
    SheetModel *model = m_fps1->sheetModel();
    model->setRowCount(RowCount);
    for (const CaptionCell &cell : FirstCaptions)
        model->setValue(cell.row, CaptionColumn1, QString::fromUtf16(cell.caption));
    model->setValue(RowItemWord, CaptionColumn2, QStringLiteral("材料名称"));
    model->setValue(RowNotice, CaptionColumn2, QStringLiteral("显示库存预警"));
    // Both decimals cells share one number type with Admin::MaxDecimals as its bound. The account
    // set name and the item word get no cell type of their own and keep the text type of their
    // column.
    const CellType decimals = CellType::number(0, 0, Admin::MaxDecimals);
    model->setCellType(RowQuantityDecimals, ValueColumn1, decimals);
    model->setCellType(RowPriceDecimals, ValueColumn1, decimals);
    for (int row : {RowBillNoEditable, RowReceiptPrice, RowWarningAtStart, RowReuseFreedNumbers, RowNegativeStock, RowIssuePrice})
        model->setCellType(row, ValueColumn1, CellType::checkBox());
    model->setCellType(RowNotice, ValueColumn2, CellType::checkBox());
    // The second pair of columns has two rows; the cells below them take nothing.
    for (int row = RowNotice + 1; row < RowCount; ++row)
        model->setCellLocked(row, ValueColumn2, true);
    m_fps1->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    m_fps1->verticalHeader()->hide();
}

// Counterpart of shownParameters: a field added to one has to be added to the other, or a save
// would lose it. The notice comes separately because it is not part of SystemParameters.
void frmStockInfo::showParameters(const Admin::SystemParameters &p, bool notice)
{
    SheetModel *model = m_fps1->sheetModel();
    model->setValue(RowQuantityDecimals, ValueColumn1, p.quantityDecimals);
    model->setValue(RowPriceDecimals, ValueColumn1, p.priceDecimals);
    model->setValue(RowAccountSetName, ValueColumn1, p.accountSetName);
    model->setValue(RowBillNoEditable, ValueColumn1, p.billNoEditable);
    model->setValue(RowReceiptPrice, ValueColumn1, p.receiptTakesPurchasePrice);
    model->setValue(RowWarningAtStart, ValueColumn1, p.showWarningAtStart);
    model->setValue(RowReuseFreedNumbers, ValueColumn1, p.reuseFreedNumbers);
    model->setValue(RowNegativeStock, ValueColumn1, p.allowNegativeStock);
    model->setValue(RowIssuePrice, ValueColumn1, p.issueTakesReceiptPrice);
    model->setValue(RowItemWord, ValueColumn2, p.itemWord);
    model->setValue(RowNotice, ValueColumn2, notice);
}

// On failure the message has been shown and the controls keep what they had. m_saved is left
// alone, so a caller that reloads has to take a new snapshot itself.
bool frmStockInfo::loadStockInfo()
{
    const Result<Admin::StockInfo> info = withProgramDB(&Admin::loadStockInfo);
    if (!showIfFailed(info))
        return false;
    const Admin::OrganisationData &o = info->organisation;
    const QString texts[] = {o.orgName, o.address, o.phone, o.linker, o.post, o.email};
    for (int i = 0; i < 6; ++i)
        m_txt[i]->setText(texts[i]);
    // Remembered because saving passes the word in force before the edit along with the new one.
    m_oldItemWord = info->oldItemWord;
    // The default is "1", so the notice is on until something else is stored; text other than "1"
    // turns it off.
    showParameters(info->parameters, GetIniS(IniSection, IniNotice, QStringLiteral("1")) == QLatin1String("1"));
    return true;
}

Admin::OrganisationData frmStockInfo::shownOrganisation() const
{
    return {m_txt[0]->text(), m_txt[1]->text(), m_txt[2]->text(), m_txt[3]->text(), m_txt[4]->text(), m_txt[5]->text()};
}

bool frmStockInfo::noticeAtStart() const
{
    return m_fps1->sheetModel()->value(RowNotice, ValueColumn2).toBool();
}

bool frmStockInfo::shownParameters(Admin::SystemParameters &p) const
{
    const SheetModel *model = m_fps1->sheetModel();
    // An unset cell gives an invalid QVariant, whose toBool() is false, so a box never ticked
    // reads as off.
    const auto ticked = [model](int row) { return model->value(row, ValueColumn1).toBool(); };
    const std::pair<int, const QString *> decimals[] = {{RowQuantityDecimals, &Admin::MsgEnterQuantityDecimals},
                                                        {RowPriceDecimals, &Admin::MsgEnterPriceDecimals}};
    // Both cells are tested before p is touched, so a false return leaves p as it was. Zero is a
    // valid value and passes; an empty cell is not. With both empty, the first message alone is
    // shown.
    for (const auto &[row, message] : decimals) {
        if (!model->value(row, ValueColumn1).isValid()) {
            warning(*message);
            return false;
        }
    }
    p.quantityDecimals = int(model->number(RowQuantityDecimals, ValueColumn1));
    p.priceDecimals = int(model->number(RowPriceDecimals, ValueColumn1));
    p.accountSetName = model->value(RowAccountSetName, ValueColumn1).toString();
    p.billNoEditable = ticked(RowBillNoEditable);
    p.receiptTakesPurchasePrice = ticked(RowReceiptPrice);
    p.showWarningAtStart = ticked(RowWarningAtStart);
    p.reuseFreedNumbers = ticked(RowReuseFreedNumbers);
    p.allowNegativeStock = ticked(RowNegativeStock);
    p.issueTakesReceiptPrice = ticked(RowIssuePrice);
    p.itemWord = model->value(RowItemWord, ValueColumn2).toString();
    return true;
}

// Flattens everything editable into one list, the six text boxes first and then two values for
// each grid row: 6 + 9 × 2 = 24 strings. isChanged compares by position, so the order must be the
// same in each call. Text still in an open cell editor is not included, which is why reject
// commits first.
QStringList frmStockInfo::snapshot() const
{
    QStringList texts;
    for (const QLineEdit *box : m_txt)
        texts.append(box->text());
    const SheetModel *model = m_fps1->sheetModel();
    for (int row = 0; row < model->rowCount(); ++row) {
        for (int column : {ValueColumn1, ValueColumn2})
            texts.append(model->value(row, column).toString());
    }
    return texts;
}

void frmStockInfo::cmdXPOK_Click()
{
    // Moves the text of an open cell editor into the model before anything is read from it; when
    // that text is refused the window stays open.
    if (!m_fps1->commitEditing())
        return;
    // Trimmed for this test alone, so a word of blanks counts as missing.
    if (m_fps1->sheetModel()->value(RowItemWord, ValueColumn2).toString().trimmed().isEmpty()) {
        warning(Admin::MsgEnterItemWord);
        // The item word is on the second page, so that page is brought forward before its cell
        // becomes current.
        m_SSTab1->setCurrentIndex(1);
        m_fps1->setCurrentCell(RowItemWord, ValueColumn2);
        return;
    }
    if (saveStockInfo())
        QDialog::accept();
}

bool frmStockInfo::saveStockInfo()
{
    // Committed here too, because this method is public and can be called without the OK button.
    // The test for a blank item word is left to the callers.
    if (!m_fps1->commitEditing())
        return false;
    Admin::SystemParameters parameters;
    if (!shownParameters(parameters))
        return false;
    // The organisation data, the parameters and the previous item word go to the database in one
    // call.
    const Status saved = withProgramDB(
        [&](const QSqlDatabase &db) { return Admin::saveStockInfo(db, shownOrganisation(), parameters, m_oldItemWord); });
    if (!showIfFailed(saved))
        return false;
    // Published only once committed: a failed save leaves the session as the database has it.
    Admin::applyParameters(session(), parameters);
    SessionSettings::publishParameters(session());
    SetIniS(IniSection, IniNotice, noticeAtStart() ? QStringLiteral("1") : QStringLiteral("0"));
    // The saved word becomes the old one for the next save; otherwise a second save from the same
    // window would name a word already replaced.
    m_oldItemWord = parameters.itemWord;
    // Makes the saved state the new reference, so closing afterwards asks nothing.
    m_saved = snapshot();
    return true;
}

void frmStockInfo::reject()
{
    if (!m_fps1->commitEditing())
        return;
    // Unchanged data skips the question altogether. The callback reports whether saving worked; a
    // blank item word counts as a failure, and when settleChanges returns false the window stays
    // open.
    if (isChanged() && !settleChanges([this] {
            if (m_fps1->sheetModel()->value(RowItemWord, ValueColumn2).toString().trimmed().isEmpty()) {
                warning(Admin::MsgEnterItemWord);
                return false;
            }
            return saveStockInfo();
        }))
        return;
    QDialog::reject();
}

} // namespace Dovrak

#include "moc_frmstockinfo.cpp"
