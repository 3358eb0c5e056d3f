#pragma once

#include "bills/core/batchnumbers.h"

#include <QDialog>

class QLineEdit;

namespace Dovrak {
class ListGrid;
}

namespace Dovrak::Bills {

class BillComponent;

// The batch-number picker "批次号": the batches of one item that current stock holds (grid vsf1:
// 批次号, 批号, 单位, 数量, one row per stock row), a search box txtSearch under "搜索" that moves to
// the first batch containing the text, and a click on a row that chooses its batch and closes the
// window. Closing it otherwise chooses nothing.
//
//   const QString batch = frmBatchno::choose(component, itemId, window);   // empty: nothing chosen
class frmBatchno : public QDialog
{
    Q_OBJECT

public:
    frmBatchno(BillComponent &component, qint64 itemId, QWidget *parent = nullptr);

    // Shows the window modally; the batch number chosen, trimmed, or empty.
    static QString choose(BillComponent &component, qint64 itemId, QWidget *parent = nullptr);

    // The batch chosen (gBatchNo); empty until a row is clicked.
    const QString &batchNo() const { return m_batchNo; }
    ListGrid *grid() const { return m_vsf1; }

    bool getBatchNoInfo();
    void txtSearch_Change(const QString &text);
    void vsf1_Click(int row);

private:
    BillComponent &m_component;
    qint64 m_itemId;
    QList<BatchRow> m_rows;
    QLineEdit *m_txtSearch = nullptr;
    ListGrid *m_vsf1 = nullptr;
    QString m_batchNo;
};

} // namespace Dovrak::Bills
