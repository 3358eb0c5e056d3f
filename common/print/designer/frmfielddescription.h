#pragma once

#include "common/print/fielddescriptions.h"

#include <QDialog>

class QTableWidget;

namespace Dovrak {

// 字段描述: the fields of a bill type's view with their captions, to copy into a template.
class frmFieldDescription : public QDialog
{
    Q_OBJECT
public:
    explicit frmFieldDescription(const QList<Print::FieldDescription> &fields, QWidget *parent = nullptr);

    void cmdCopy1_Click();
    void cmdCopy2_Click();

private:
    void copyCell(int column);
    QTableWidget *m_grid;
};

} // namespace Dovrak
