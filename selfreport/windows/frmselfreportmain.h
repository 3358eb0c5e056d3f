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
    // Whether the list was read as the window was made. A catalogue that could not read it said why,
    // and exec() then shows nothing and returns Rejected.
    bool isLoaded() const { return m_loaded; }
    int exec() override;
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
    bool m_loaded = false;
};

} // namespace Dovrak::SelfReport
