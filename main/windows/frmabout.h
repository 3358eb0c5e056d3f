#pragma once

#include <QDialog>

namespace Dovrak {

// The about box "关于…": the product, its version and the maker's addresses.
class frmAbout : public QDialog
{
    Q_OBJECT

public:
    explicit frmAbout(QWidget *parent = nullptr);
};

} // namespace Dovrak
