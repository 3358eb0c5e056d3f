/*
 * Gathers the items chosen for a bill in a sheet, where the user enters a quantity for each. An
 * item arrives by id, is read from the database and becomes a row that shows its texts and stock;
 * the ids are kept behind the cells. The add button only raises addToBillRequested, and lines()
 * turns the rows into hand-over lines without changing the sheet. The same item may stand in
 * several rows once the user has agreed to it.
 */
#include "basicdata/windows/selectionpanel.h"

#include "common/db/numbers.h"
#include "common/platform/messages.h"
#include "common/session/session.h"
#include "common/ui/sheet.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>

namespace Dovrak::BasicData {

namespace {

// The decimals a stock of `qty` shows with: the set's (`shown`), and as many more as it has at the
// `held` decimals stock is kept with, so that 0.0005 held at four decimals shows as 0.0005 in a set of
// two rather than 0.00, while 12.5 shows as 12.50.
int stockDecimals(double qty, int shown, int held)
{
    const int most = std::max(shown, held);
    // Rounding first keeps the inexact digits of a double from counting as decimals. With qty
    // 12.345, shown 2 and held 4, the text has 6 characters and its point at index 2, which gives
    // 6 - 2 - 1 = 3 decimals.
    const QString text = decimalText(Round(qty, most));
    const qsizetype point = text.indexOf(u'.');
    // `most` is at least `shown`, as std::clamp requires of its bounds. A whole number counts 0
    // decimals and is raised to `shown`.
    return std::clamp(point < 0 ? 0 : int(text.size() - point - 1), shown, most);
}

} // namespace

// A negative qtyDecimals means that the bill sets no number of its own, and the quantity column
// takes the session's decimals.
ItemSelectionPanel::ItemSelectionPanel(CallContext call, QString className, int qtyDecimals, QWidget *parent)
    : QGroupBox(parent), m_call(std::move(call)), m_className(std::move(className)), m_fps1(new Sheet(this)),
      m_cmdRemoveItem(new QPushButton(QStringLiteral("移除(&R)"), this)),
      m_cmdAddItem(new QPushButton(QStringLiteral("添加到单据(&A)"), this))
{
    // Read from the member, because the parameter `call` has already been moved from.
    const QString itemWord = m_call.itemWord;
    setObjectName(QStringLiteral("Frame3"));
    setTitle(QStringLiteral("单据选定的") + itemWord);
    m_fps1->setObjectName(QStringLiteral("fps1"));
    m_cmdRemoveItem->setObjectName(QStringLiteral("cmdRemoveItem"));
    m_cmdAddItem->setObjectName(QStringLiteral("cmdAddItem"));

    // The other methods address these columns by name (Number, Name, Stock and so on), so a column
    // added or moved here must be matched there.
    QList<SheetColumn> columns{
        {QString(), CellType::text(), true, true},
        {itemWord + QStringLiteral("代码"), CellType::text(), true, false},
        {itemWord + QStringLiteral("名称"), CellType::text(), true, false},
        {QStringLiteral("规格型号"), CellType::text(), true, false},
        {QStringLiteral("计量单位"), CellType::text(), true, false},
        {QStringLiteral("库存数"), CellType::number(session().intZeroNumber), true, false},
        // What a bill's line takes as its quantity: no figure below zero, and as many decimals as its
        // quantity column takes.
        {QStringLiteral("数量"), CellType::number(qtyDecimals < 0 ? session().intZeroNumber : qtyDecimals, 0), false, false},
    };
    m_fps1->setColumns(columns);
    m_fps1->setColumnWidth(Name, 200);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(m_cmdRemoveItem);
    buttons->addWidget(m_cmdAddItem);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(buttons);
    layout->addWidget(m_fps1);

    connect(m_cmdRemoveItem, &QPushButton::clicked, this, &ItemSelectionPanel::removeItem);
    connect(m_cmdAddItem, &QPushButton::clicked, this, &ItemSelectionPanel::addToBillRequested);
}

bool ItemSelectionPanel::isEmpty() const
{
    return m_fps1->sheetModel()->rowCount() == 0;
}

bool ItemSelectionPanel::alreadyGathered(qint64 itemId) const
{
    const SheetModel *model = m_fps1->sheetModel();
    for (int row = 0; row < model->rowCount(); ++row) {
        // The item id sits in the id of the number cell, where appendItem() puts it; the displayed
        // code is not compared.
        if (model->cellId(row, Number).toLongLong() == itemId)
            return true;
    }
    return false;
}

void ItemSelectionPanel::addSelectedItem(qint64 itemId)
{
    if (alreadyGathered(itemId)
        && !ask(QStringLiteral("该") + m_className + QStringLiteral("已经加入选定的") + m_className
                + QStringLiteral("中,是否继续加入?")))
        return;
    const Result<std::optional<SelectableItem>> item = m_call.withDatabase(
        [&](const QSqlDatabase &db) { return readSelectableItem(db, itemId); });
    if (!showIfFailed(item))
        return;
    // An item that is no longer found adds no row.
    if (item.value())
        appendItem(*item.value());
}

void ItemSelectionPanel::appendItem(const SelectableItem &item)
{
    SheetModel *model = m_fps1->sheetModel();
    const int row = model->rowCount();
    model->insertRowAt(row);
    model->setValue(row, Number, item.number);
    model->setCellId(row, Number, QString::number(item.itemId));
    model->setValue(row, Name, item.name);
    // lines() hands this id over as the second value of each line, so it is set to 0 explicitly.
    model->setCellId(row, Name, QStringLiteral("0"));
    model->setValue(row, Model, item.model);
    model->setValue(row, Unit, item.unit);
    // The stock cell gets its type row by row, since the decimals depend on the item's own
    // quantity and on how finely its stock is kept.
    model->setCellType(row, Stock, CellType::number(stockDecimals(item.stockQty, session().intZeroNumber, item.heldDecimals)));
    model->setValue(row, Stock, item.stockQty);
    // The cursor goes to the quantity, the figure the user has to enter next.
    m_fps1->setCurrentCell(row, Quantity);
    m_fps1->setFocus();
}

void ItemSelectionPanel::removeItem()
{
    if (isEmpty())
        return;
    if (!ask(QStringLiteral("确定要移除当前行吗?")))
        return;
    // currentRow() can be -1 when no cell is current, and the first row is then removed. The upper
    // bound keeps the index inside the sheet: with 3 rows it is at most 2. The check for an empty
    // sheet above ensures that this bound is not negative.
    const int row = std::max(0, m_fps1->currentRow());
    m_fps1->sheetModel()->removeRowAt(std::min(row, m_fps1->sheetModel()->rowCount() - 1));
}

QList<HandOverLine> ItemSelectionPanel::lines() const
{
    const SheetModel *model = m_fps1->sheetModel();
    QList<HandOverLine> lines;
    // Each row gives its own line, so an item gathered twice is handed over twice and the
    // quantities are not added up.
    for (int row = 0; row < model->rowCount(); ++row)
        lines.append(
            {model->cellId(row, Number).toLongLong(), model->cellId(row, Name).toLongLong(), model->number(row, Quantity)});
    return lines;
}

} // namespace Dovrak::BasicData

#include "moc_selectionpanel.cpp"
