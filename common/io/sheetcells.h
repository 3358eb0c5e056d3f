#pragma once

#include "common/io/sheetreading.h"

#include <QList>
#include <QString>
#include <QVariant>

namespace Dovrak::SpreadsheetDetail {

// The values of a sheet as they are read, kept by position so that the rows come out sized by the
// cells that hold a value, however far apart a file places them.
class SheetCells
{
public:
    explicit SheetCells(const SheetLimits &limits = {}) : m_limits(limits) { }
    // Keeps a value (an empty one is passed over); false once the values read would span or hold
    // more than the limits allow.
    bool add(int row, int column, const QVariant &value);
    // The rows from the first down to the last that holds a value, each as wide as the widest.
    QList<QVariantList> rows() const;
    // The refusal of a sheet that spans or holds too much.
    Problem tooLarge() const;

private:
    struct Cell
    {
        int row;
        int column;
        QVariant value;
    };
    SheetLimits m_limits;
    QList<Cell> m_cells;
    int m_rows = 0;
    int m_columns = 0;
    qint64 m_characters = 0;
    QString m_exceeded; // which bound the last refused value passed
};

} // namespace Dovrak::SpreadsheetDetail
