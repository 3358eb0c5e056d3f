#pragma once

#include <QDialog>

class QPushButton;

namespace Dovrak {
class ListGrid;
}

namespace Dovrak::SelfReport {

class SelfReportContext;

// The catalogue "自定义报表": the reports by number; open (run), add, edit, delete, and the key list.
class frmSelfReportMain : public QDialog
{
    Q_OBJECT
public:
    explicit frmSelfReportMain(SelfReportContext &context, QWidget *parent = nullptr);

    // Refills the list from the account set; false (the list as it was) when that failed.
    bool getReport();
    // The number of the current row's report; 0 when no report row is current.
    int selectedReportId() const;

    void cmdXPOK_Click();
    void cmdNew_Click();
    void cmdUpdate_Click();
    void deleteSelectedReport();
    void cmdKey_Click();

    ListGrid *list() const { return m_vsf1; }

private:
    // Refills the list and makes the row of the same place current again, when there still is one.
    void refreshKeepingRow();

    SelfReportContext &m_context;
    ListGrid *m_vsf1;
};

} // namespace Dovrak::SelfReport
