#pragma once

#include "common/print/printtemplate.h"

#include <QDialog>

class QComboBox;
class QDoubleSpinBox;

namespace Dovrak::Print {

// Paper, orientation and margins of a template (页面设置).
class PageSetupDialog : public QDialog
{
    Q_OBJECT
public:
    explicit PageSetupDialog(const PageSetup &page, QWidget *parent = nullptr);
    PageSetup pageSetup() const;

private:
    void paperChosen();
    QDoubleSpinBox *millimetres(const QString &name, double value, double min);

    QComboBox *m_paper;
    QComboBox *m_orientation;
    QDoubleSpinBox *m_width;
    QDoubleSpinBox *m_height;
    QDoubleSpinBox *m_margins[4];
};

} // namespace Dovrak::Print
