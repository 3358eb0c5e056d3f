#pragma once

#include "main/core/period/periodwork.h"

#include <QList>
#include <QMainWindow>

#include <functional>

class QMenu;

namespace Dovrak {

class ListGrid;

// 本月未审核的单据: the list of this month's unaudited bills, modeless. The grid vsf1 holds per bill
// its internal id, 1 and its type (hidden), the type's bill name, the number and the date; a
// double-click, Enter or 单据信息查看 (Ctrl+S, also the grid's right-click menu) opens the current
// row's bill in the viewer, modally.
class frmUnCheckBill : public QMainWindow
{
    Q_OBJECT
public:
    // Opens the bill `billId` read-only, modally, over `parent`.
    using BillViewer = std::function<void(QWidget *parent, qint64 billId)>;

    explicit frmUnCheckBill(BillViewer viewer, QWidget *parent = nullptr);

    // Replaces the rows by `bills`; the last one becomes the current row.
    void setBills(const QList<Period::UnCheckedBill> &bills);
    // The bill of the current row, or 0 when no bill row is current.
    qint64 selectUnCheckBill() const;
    void MenuSeekBill_Click();

    ListGrid *grid() const { return m_vsf1; }
    QMenu *billMenu() const { return m_billMenu; }

private:
    BillViewer m_viewer;
    ListGrid *m_vsf1 = nullptr;
    QMenu *m_billMenu = nullptr;
};

} // namespace Dovrak
