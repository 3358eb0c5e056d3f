#pragma once

#include "basicdata/core/classschema.h"

#include <QDialog>
#include <QStringList>

namespace Dovrak {
class Sheet;
}

namespace Dovrak::BasicData {

class frmHSXM;

// The new-field window "新增明细信息": a grid of nine rows (caption, field name, data type, decimals,
// maximum, minimum, default, may-be-empty, value class); 保存 adds the field to the class and stays
// open for the next one.
class frmHSXMDetailNew : public QDialog
{
    Q_OBJECT
public:
    frmHSXMDetailNew(frmHSXM *designer, int classId);

    // Columns of the grid: the row captions, the values, and the hidden codes of the list rows.
    enum Column { CaptionColumn = 0, ValueColumn = 1, CodeColumn = 2 };

    Sheet *grid() const { return m_fps1; }
    // Fills the value-class list and proposes the field name.
    void getItemClassInfo();
    // Checks the grid and saves the field; true when it was committed.
    bool insert();
    void Save_Click();
    // The input as the grid holds it.
    NewFieldInput input() const;

private:
    void getNewFieldName();
    void fps1_ComboCloseUp(int row, int column);
    void lockNumberRows(bool locked);

    frmHSXM *m_designer;
    int m_classId;
    Sheet *m_fps1;
    QStringList m_valueCodes{QStringLiteral("-1,-1")};
};

} // namespace Dovrak::BasicData
