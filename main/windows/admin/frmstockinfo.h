#pragma once

#include "main/core/admin/stockinfo.h"

#include <QDialog>
#include <QStringList>

class QLineEdit;
class QTabWidget;

namespace Dovrak {

class Sheet;

// "账套信息设置": the organisation data (page 账套基本信息, txt(0) to txt(5)) and the system
// parameters (page 账套参数设置, the options grid fps1) of the account set. 确定 saves everything in
// one transaction and then hands the new parameters to the session and the settings store, so
// that the windows and bills opened afterwards use them.
class frmStockInfo : public QDialog
{
    Q_OBJECT

public:
    explicit frmStockInfo(QWidget *parent = nullptr);

    bool loadStockInfo();
    bool saveStockInfo();
    void cmdXPOK_Click();

    // 关闭(&C), Esc and the window's close box: asks first when something was changed.
    void reject() override;

    // Options grid cells (grid column, grid row).
    enum Column { CaptionColumn1 = 1, ValueColumn1 = 2, CaptionColumn2 = 3, ValueColumn2 = 4 };

private:
    void buildControls();
    void setUpGrid();
    void showParameters(const Admin::SystemParameters &parameters, bool noticeAtStart);
    // The parameters as shown; false with the message shown when a decimals cell is empty.
    bool shownParameters(Admin::SystemParameters &parameters) const;
    Admin::OrganisationData shownOrganisation() const;
    bool noticeAtStart() const;
    QStringList snapshot() const;
    bool isChanged() const { return snapshot() != m_saved; }

    QTabWidget *m_SSTab1 = nullptr;
    QLineEdit *m_txt[6] = {};
    Sheet *m_fps1 = nullptr;
    QString m_oldItemWord = QStringLiteral("货品");
    QStringList m_saved;
};

} // namespace Dovrak
