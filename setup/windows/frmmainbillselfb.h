#pragma once

#include "setup/windows/propertysheet.h"

#include "setup/core/billdesign.h"
#include "setup/core/propertyrules.h"

#include <functional>

namespace Dovrak::Setup {

// The property sheet of the grid columns ("单据自定义(分录)"), opened on one column and stepping to
// the others (后一个, 前一个, 最前一个, 最后一个) without writing back the column it leaves. 保存 writes the
// shown column into the designer's model and stays open; 关闭 closes.
class frmMainBillSelfB : public PropertySheet
{
    Q_OBJECT
public:
    frmMainBillSelfB(BillDesign &design, int column, ClassCatalogue classes, QWidget *parent = nullptr);

    // intCurItem: the column shown.
    int currentColumn() const { return m_column; }
    // Called after a save with the column written.
    void setSavedHandler(std::function<void(int)> handler) { m_saved = std::move(handler); }

    // Writes the sheet into the column; false (with a message) when a typed value is refused, a number
    // row shown is empty or a reference column has no class.
    bool saveSelfItem();
    void showNext();
    void showPrevious();
    void showFirst();
    void showLast();

protected:
    void rowEdited(int row) override;

private:
    // setupInfoB: shows column `column`; every refill starts from all rows shown and unlocked.
    void fill(int column);
    void readBack(ColumnItem &into) const;
    void showNumberRows();

    BillDesign &m_design;
    int m_column = 1;
    ColumnItem m_edit;
    ClassCatalogue m_classes;
    QSet<int> m_hidden;
    std::function<void(int)> m_saved;
};

} // namespace Dovrak::Setup
