#pragma once

#include "main/core/stockwarning.h"

#include <QAbstractTableModel>

namespace Dovrak {

// The rows of the stock-level warning list for the grid of frmNotice. Numbers show with the
// session's quantity decimals, a level of 0 (or none) empty; the first two headers use the session's
// item word.
class StockWarningModel : public QAbstractTableModel
{
    Q_OBJECT

public:
    enum Column { Number, Name, Model, Unit, Quantity, MinQty, MaxQty, Shortage, Excess, ColumnCount };

    StockWarningModel(QList<StockWarning> rows, QString itemWord, int decimals, QObject *parent = nullptr);

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

private:
    QString numberText(double value) const;
    QString displayText(const StockWarning &row, int column) const;

    QList<StockWarning> m_rows;
    QString m_itemWord;
    int m_decimals;
};

} // namespace Dovrak
