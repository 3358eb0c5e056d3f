/*
 * Lets the user pick a batch number of one item in a modal dialog. The constructor builds the grid
 * and reads the batches at once; typing in the search box moves the current row, and a click or
 * activation of a row stores its number and accepts the dialog. The batches held by the window and
 * the rows of the grid are filled in the same order, so a grid row is also the index of its batch.
 */
#include "bills/windows/frmbatchno.h"

#include "bills/core/billcomponent.h"
#include "common/platform/messages.h"
#include "common/ui/listgrid.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>

namespace Dovrak::Bills {

frmBatchno::frmBatchno(BillComponent &component, qint64 itemId, QWidget *parent)
    : QDialog(parent), m_component(component), m_itemId(itemId)
{
    setObjectName(QStringLiteral("frmBatchno"));
    setWindowTitle(QStringLiteral("批次号"));
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setModal(true);

    auto *layout = new QGridLayout(this);
    auto *label = new QLabel(QStringLiteral("搜索"), this);
    label->setObjectName(QStringLiteral("Label1"));
    m_txtSearch = new QLineEdit(this);
    m_txtSearch->setObjectName(QStringLiteral("txtSearch"));
    label->setBuddy(m_txtSearch);
    layout->addWidget(label, 0, 0);
    layout->addWidget(m_txtSearch, 0, 1);

    m_vsf1 = new ListGrid(this);
    m_vsf1->setObjectName(QStringLiteral("vsf1"));
    const auto column = [](const char16_t *title, Qt::Alignment alignment = Qt::AlignLeft | Qt::AlignVCenter) {
        return ListGridColumn{QString::fromUtf16(title), QString(), alignment, false};
    };
    m_vsf1->setColumns({column(u"批次号"), column(u"批号"), column(u"单位"), column(u"数量", Qt::AlignRight | Qt::AlignVCenter)});
    m_vsf1->setColumnWidth(0, 120);
    m_vsf1->setColumnWidth(1, 120);
    m_vsf1->setColumnWidth(2, 70);
    layout->addWidget(m_vsf1, 1, 0, 1, 2);
    resize(440, 320);

    connect(m_txtSearch, &QLineEdit::textChanged, this, &frmBatchno::txtSearch_Change);
    // An invalid index becomes row -1, which vsf1_Click() ignores.
    connect(m_vsf1, &QAbstractItemView::clicked, this,
            [this](const QModelIndex &index) { vsf1_Click(index.isValid() ? index.row() : -1); });
    connect(m_vsf1, &ListGrid::rowActivated, this, &frmBatchno::vsf1_Click);

    getBatchNoInfo();
}

bool frmBatchno::getBatchNoInfo()
{
    m_rows.clear();
    m_vsf1->listModel()->clearRows();
    const bool wasOpen = m_component.isOpen();
    if (!showIfFailed(m_component.openDB()))
        return false;
    const Result<QList<BatchRow>> read = Bills::getBatchNoInfo(m_component.database(), m_itemId);
    // Closed before the result is examined, so that a failed read does not leave a connection
    // opened here behind.
    if (!wasOpen)
        m_component.closeDB();
    if (!read) {
        error(read.error());
        return false;
    }
    m_rows = *read;
    std::vector<ListGridRow> rows;
    for (const BatchRow &batch : m_rows) {
        ListGridRow row;
        row.values = {batch.batchNo, batch.batchNo, batch.unitName, batch.qty};
        rows.push_back(row);
    }
    m_vsf1->listModel()->setRows(std::move(rows));
    return true;
}

void frmBatchno::txtSearch_Change(const QString &text)
{
    const int row = findBatchRow(m_rows, text);
    // With no match the current row stays where it was.
    if (row >= 0)
        m_vsf1->setCurrentRow(row);
}

void frmBatchno::vsf1_Click(int row)
{
    if (row < 0 || row >= int(m_rows.size()))
        return;
    // Stored before accept() ends the modal loop, as choose() reads it once exec() has returned.
    m_batchNo = m_rows.at(row).batchNo;
    accept();
}

QString frmBatchno::choose(BillComponent &component, qint64 itemId, QWidget *parent)
{
    frmBatchno window(component, itemId, parent);
    // The dialog's result is not needed: without a click the number is still empty.
    window.exec();
    return window.batchNo().trimmed();
}

} // namespace Dovrak::Bills

#include "moc_frmbatchno.cpp"
