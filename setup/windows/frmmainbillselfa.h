#pragma once

#include "setup/windows/propertysheet.h"

#include "setup/core/billdesign.h"
#include "setup/core/propertyrules.h"

namespace Dovrak::Setup {

// The property sheet of one header field ("单据自定义(主表)"). It edits a copy of the field; 保存
// writes it back into the designer's model, says "保存成功!" and closes; 关闭 drops it.
class frmMainBillSelfA : public PropertySheet
{
    Q_OBJECT
public:
    frmMainBillSelfA(HeaderItem &field, ClassCatalogue classes, QWidget *parent = nullptr);

    // Writes the sheet back into the field; false (with a message) when a typed value is refused, the
    // TabIndex is empty or a reference field has no class.
    bool saveSelfItem();

protected:
    void rowEdited(int row) override;

private:
    // setupInfoA: shows the field in the sheet.
    void fill();
    void readBack(HeaderItem &into) const;

    HeaderItem &m_field;
    HeaderItem m_edit;
    ClassCatalogue m_classes;
    QSet<int> m_hidden;
};

} // namespace Dovrak::Setup
