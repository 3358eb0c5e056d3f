#include "bills/windows/frmtip.h"

#include "common/ui/listgrid.h"
#include "common/ui/waitcursor.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QScrollBar>
#include <QVBoxLayout>

#include <algorithm>

namespace Dovrak::Bills {

namespace {

// The widest a column grows for a long name or model; a longer text is cut short with an ellipsis.
constexpr int MaxColumnWidth = 320;

// The quantity decimals always, and as many more as stock is held with where a figure has them:
// "#,###0.00" for two, "#,###0." (no point shown) for none, "#,###0.00##" for two where stock is held
// at four, so that a stock of -0.0035, below zero at four decimals, does not show as 0.00.
QString quantityPattern(int decimals, const QList<Stock::NegativeStockRow> &rows)
{
    const int shown = qBound(0, decimals, 15);
    int held = shown;
    for (const Stock::NegativeStockRow &row : rows)
        held = std::max(held, qBound(0, row.heldDecimals, 15));
    return QStringLiteral("#,###0.") + QString(shown, u'0') + QString(held - shown, u'#');
}

} // namespace

frmTip::frmTip(const NegativeStockWarning &warning, int qtyDecimals, QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmTip"));
    setWindowTitle(QStringLiteral("负库存提示"));
    // A fixed border without maximise and minimise buttons.
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setModal(true);

    auto *layout = new QVBoxLayout(this);
    m_fps1 = new ListGrid(this);
    m_fps1->setObjectName(QStringLiteral("fps1"));
    const QString pattern = quantityPattern(qtyDecimals, warning.rows);
    const Qt::Alignment right = Qt::AlignRight | Qt::AlignVCenter;
    const auto text = [](const char16_t *title) { return ListGridColumn{QString::fromUtf16(title), QString()}; };
    const auto number = [&](const char16_t *title) { return ListGridColumn{QString::fromUtf16(title), pattern, right}; };
    m_fps1->setColumns({text(u"货品代码"), text(u"货品名称"), text(u"规格型号"), text(u"计量单位"), number(u"出库数"),
                        number(u"出库后库存"), number(u"出库前库存")});
    std::vector<ListGridRow> rows;
    for (const Stock::NegativeStockRow &item : warning.rows) {
        ListGridRow row;
        row.values = {item.number, item.name, item.model, item.unit, item.billQty, item.stockQty, item.stockBefore};
        row.id = item.itemId;
        rows.push_back(row);
    }
    m_fps1->listModel()->setRows(std::move(rows));
    // Every column as wide as its caption and the values it lists (within bounds), and the grid as
    // wide as all seven together, with room for a vertical scroll bar: the list opens with every
    // column in sight and nothing to scroll sideways.
    const int preferred[] = {110, 160, 110, 70, 90, 90, 90};
    const QAbstractItemView *view = m_fps1;
    int gridWidth = 2 * m_fps1->frameWidth() + m_fps1->verticalScrollBar()->sizeHint().width();
    for (int column = 0; column < m_fps1->listModel()->columnCount(); ++column) {
        const int fitting = std::max(m_fps1->horizontalHeader()->sectionSizeHint(column), view->sizeHintForColumn(column));
        const int width = std::clamp(fitting, preferred[column], MaxColumnWidth);
        m_fps1->setColumnWidth(column, width);
        gridWidth += width;
    }
    m_fps1->setMinimumWidth(gridWidth);
    layout->addWidget(m_fps1, 1);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    m_cmdContinue = new QPushButton(QStringLiteral("继续(&J)"), this);
    m_cmdContinue->setObjectName(QStringLiteral("cmdContinue"));
    m_cmdContinue->setVisible(warning.continueOffered);
    m_cmdContinue->setAutoDefault(false);
    m_cmdClose = new QPushButton(QStringLiteral("关闭(&C)"), this);
    m_cmdClose->setObjectName(QStringLiteral("cmdClose"));
    m_cmdClose->setDefault(true);
    buttons->addWidget(m_cmdContinue);
    buttons->addWidget(m_cmdClose);
    layout->addLayout(buttons);
    connect(m_cmdContinue, &QPushButton::clicked, this, &frmTip::cmdContinue_Click);
    connect(m_cmdClose, &QPushButton::clicked, this, &frmTip::cmdClose_Click);

    resize(std::max(760, sizeHint().width()), 300);
    setFixedSize(size());
}

void frmTip::cmdContinue_Click()
{
    m_continued = true;
    accept();
}

void frmTip::cmdClose_Click()
{
    m_continued = false;
    reject();
}

bool frmTip::ask(const NegativeStockWarning &warning, int qtyDecimals, QWidget *parent)
{
    frmTip tip(warning, qtyDecimals, parent);
    // Asked in the middle of a save, under its wait cursor.
    const PointerWhileAsking pointer;
    tip.exec();
    // The close box and Esc leave the save to be rolled back, like 关闭.
    return tip.continued() && warning.continueOffered;
}

} // namespace Dovrak::Bills

#include "moc_frmtip.cpp"
