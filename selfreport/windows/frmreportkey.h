#pragma once

#include <QDialog>

namespace Dovrak {
class ListGrid;
}

namespace Dovrak::SelfReport {

class SelfReportContext;

// The key list "报表关键字": every key with its source, class and value type; 新增, 修改 and 删除.
class frmReportKey : public QDialog
{
    Q_OBJECT
public:
    explicit frmReportKey(SelfReportContext &context, QWidget *parent = nullptr);

    // Reloads the grid from the account set.
    bool getReportKey();
    // The key of the current row; 0 when no key row is current.
    int selectedKeyId() const;

    void New_Click();
    void Update_Click();
    void deleteSelectedKey();

    ListGrid *grid() const { return m_vsf1; }

private:
    void showEditor(int keyId);

    SelfReportContext &m_context;
    ListGrid *m_vsf1;
};

} // namespace Dovrak::SelfReport
