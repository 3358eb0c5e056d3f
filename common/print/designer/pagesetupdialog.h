#pragma once

#include "common/print/printtemplate.h"

#include <QDialog>

class QComboBox;

namespace Dovrak {
class FigureEdit;
}

namespace Dovrak::Print {

// Paper, orientation and margins of a template (页面设置).
class PageSetupDialog : public QDialog
{
    Q_OBJECT
public:
    explicit PageSetupDialog(const PageSetup &page, QWidget *parent = nullptr);
    PageSetup pageSetup() const;

    // Takes every figure typed first: a figure out of its bounds is refused with a message, and the
    // dialog stays open on it.
    void accept() override;

private:
    void paperChosen();
    FigureEdit *millimetres(const QString &name, double value, double min);

    QComboBox *m_paper;
    QComboBox *m_orientation;
    FigureEdit *m_width;
    FigureEdit *m_height;
    FigureEdit *m_margins[4];
};

} // namespace Dovrak::Print
