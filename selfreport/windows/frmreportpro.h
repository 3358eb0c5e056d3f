#pragma once

#include <QByteArray>
#include <QDialog>

class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

namespace Dovrak {
class ListGrid;
}

namespace Dovrak::SelfReport {

class SelfReportContext;

// The definition window "自定义报表向导": name, statement and template of a new report (reportId 0) or
// of report `reportId`, with the keys listed beside the statement for reference. The template is held
// here as bytes: a new report's comes from the file chosen (an empty template when none is), an edited
// report's from the account set, changed by 报表页面设计 and stored by 保存.
class frmReportPro : public QDialog
{
    Q_OBJECT
public:
    frmReportPro(SelfReportContext &context, int reportId, QWidget *parent = nullptr);

    bool loadKeyList();
    bool loadReportDefinition();
    // 保存: a new report is added, an edited one replaced; afterwards the window edits the report saved.
    bool save();
    void PowerButton1_Click();
    void cmdModule_Click();

    int reportId() const { return m_reportId; }
    bool isEdit() const { return m_reportId != 0; }
    const QByteArray &templateBytes() const { return m_module; }

private:
    // The template a new report starts with: the chosen file's (refused when it is no template), or
    // an empty one.
    bool takeChosenTemplate();

    SelfReportContext &m_context;
    int m_reportId;
    QByteArray m_module;
    ListGrid *m_vsf1;
    QLabel *m_fileLabel;
    QLineEdit *m_txt1;
    QPushButton *m_powerButton1;
    QLineEdit *m_txtReportName;
    QPushButton *m_cmdModule;
    QPlainTextEdit *m_txtSql;
};

inline const QString MsgReportSaved = QStringLiteral("报表保存成功!");
inline const QString MsgReportChanged = QStringLiteral("报表修改成功!");

} // namespace Dovrak::SelfReport
