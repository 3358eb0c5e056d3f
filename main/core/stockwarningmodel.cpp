/*
 * Presents a fixed list of stock warnings as a read-only table. The constructor takes over the
 * rows, the item word and the decimals, and nothing here changes them later. A view's request goes
 * through data to displayText, which picks the field by column and sends figures through
 * numberText.
 */
#include "main/core/stockwarningmodel.h"

#include "common/db/numbers.h"

namespace Dovrak {

StockWarningModel::StockWarningModel(QList<StockWarning> rows, QString itemWord, int decimals, QObject *parent)
    : QAbstractTableModel(parent), m_rows(std::move(rows)), m_itemWord(std::move(itemWord)), m_decimals(decimals)
{ }

int StockWarningModel::rowCount(const QModelIndex &parent) const
{
    // The table is flat: a valid parent is a cell, and cells have no children.
    return parent.isValid() ? 0 : int(m_rows.size());
}

int StockWarningModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : ColumnCount;
}

QString StockWarningModel::numberText(double value) const
{
    // With 2 decimals the pattern is "#,##0.00"; a negative setting counts as 0 decimals.
    const QString pattern = QStringLiteral("#,##0.") + QString(qMax(0, m_decimals), u'0');
    return formatNumber(cleanZero(value), pattern);
}

QString StockWarningModel::displayText(const StockWarning &row, int column) const
{
    switch (column) {
    case Number:
        return row.number;
    case Name:
        return row.name;
    case Model:
        return row.model;
    case Unit:
        return row.unit;
    case Quantity:
        return numberText(row.quantity);
    // A level of 0, or one not set, shows empty, as in the stock-level comparison, current stock
    // and the item list.
    case MinQty:
        return isZero(row.minQty) ? QString() : numberText(row.minQty);
    case MaxQty:
        return isZero(row.maxQty) ? QString() : numberText(row.maxQty);
    case Shortage:
        // warningOf fills either the shortage or the excess, so one of these two cells is empty in
        // each row it builds.
        return row.shortage ? numberText(*row.shortage) : QString();
    case Excess:
        return row.excess ? numberText(*row.excess) : QString();
    }
    return QString();
}

QVariant StockWarningModel::data(const QModelIndex &index, int role) const
{
    // Also turns away an index out of range or from another model, so the row lookup below stays
    // within the list.
    if (!checkIndex(index, CheckIndexOption::IndexIsValid))
        return {};
    if (role == Qt::DisplayRole)
        return displayText(m_rows.at(index.row()), index.column());
    // Relies on the order of Column: a text column added after Quantity would be right-aligned
    // too.
    if (role == Qt::TextAlignmentRole && index.column() >= Quantity)
        return QVariant::fromValue(Qt::AlignRight | Qt::AlignVCenter);
    return {};
}

QVariant StockWarningModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (role != Qt::DisplayRole)
        return {};
    if (orientation == Qt::Vertical)
        return section + 1;
    switch (section) {
    case Number:
        // The item word goes in front: "商品" gives "商品代码".
        return QString(m_itemWord + QStringLiteral("代码"));
    case Name:
        return QString(m_itemWord + QStringLiteral("名称"));
    case Model:
        return QStringLiteral("规格型号");
    case Unit:
        return QStringLiteral("计量单位");
    case Quantity:
        return QStringLiteral("库存数量");
    case MinQty:
        return QStringLiteral("最低库存");
    case MaxQty:
        return QStringLiteral("最高库存");
    case Shortage:
        return QStringLiteral("缺少");
    case Excess:
        return QStringLiteral("超出");
    }
    return {};
}

} // namespace Dovrak

#include "moc_stockwarningmodel.cpp"
