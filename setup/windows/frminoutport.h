#pragma once

#include "setup/core/basicdataimport.h"
#include "setup/core/imexportclass.h"
#include "setup/core/importfields.h"

#include <QDialog>
#include <QList>
#include <QStringList>

#include <functional>
#include <stop_token>

class QComboBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QRadioButton;
class QStackedWidget;
class QTableWidget;

namespace Dovrak::Setup {

// The error log of the import ("错误日志"): one line per failed row in fps1; 关闭 hides it and the
// lines stay until the wizard closes.
class frmErrorMessage : public QDialog
{
    Q_OBJECT
public:
    explicit frmErrorMessage(QWidget *parent = nullptr);
    void addLines(const QStringList &lines);
    QTableWidget *grid() const { return m_fps1; }

private:
    QTableWidget *m_fps1;
};

// The basic-data import and export wizard ("基础数据导入导出向导"): six pages — welcome, direction,
// export class and file, import class, file and mode, the mapping of sheet columns to fields, and the
// result. The rules are importSummary (setup/core/basicdataimport.h) and exportBasicInfo
// (setup/core/basicdatasheet.h); the wizard collects the choices and shows the outcome.
class frmInOutport : public QDialog
{
    Q_OBJECT
public:
    explicit frmInOutport(QString connectionString, QWidget *parent = nullptr);

    // The page shown, from 1 to 6.
    int currentPage() const;
    // "下一步" and "上一步" as the navigator's buttons run them.
    void goNext();
    void goBack();
    void cmdOutButton_Click();
    void cmdInButton_Click();
    void cmdUp_Click();
    void cmdDown_Click();
    void cmdError_Click();

    // While an import runs, 取消 and closing stop it after the batch it is writing; the window stays
    // and shows how many rows were imported.
    void reject() override;

    bool isImporting() const { return m_importing; }
    // Whether a file is being read (its sheets listed or a sheet read); only 取消 is at hand then.
    bool isReading() const { return m_reading; }
    frmErrorMessage *errorLog() const { return m_errorLog; }
    // The size of the import's batches (tests use small ones).
    void setImportBatching(int rows, int milliseconds)
    {
        m_importBatching.rows = rows;
        m_importBatching.milliseconds = milliseconds;
    }

private:
    QWidget *makePage(int number);
    void showPage(int number);
    bool loadItemClasses();
    bool leaveExportPage(bool forward);
    bool leaveImportPage(bool forward);
    bool loadSheetList();
    bool loadSheet();
    bool loadImportFields();
    void readOffWindow(const std::function<void(std::stop_token)> &read);
    bool stopReading();
    void fitMappingColumns();
    void showFailedRows(const ImportOutcome &outcome);
    void runImport();
    bool importBatchCommitted(const ImportCounts &counts, int rowsDone);
    void cancelImport();
    void showImportStop(const ImportOutcome &outcome);
    void PC2_Click();
    QList<SheetColumn> listedColumns() const;
    void swapColumnRows(int row, int other);

    QString m_connectionString;
    QStackedWidget *m_pages;
    QPushButton *m_back;
    QPushButton *m_next;
    QPushButton *m_cancel;
    QPushButton *m_finish;
    QPushButton *m_cmdError;
    QRadioButton *m_optOut;
    QRadioButton *m_optIn;
    QComboBox *m_exportClasses;
    QComboBox *m_importClasses;
    QComboBox *m_sheets;
    QLineEdit *m_txtOutFileName;
    QLineEdit *m_txtInFileName;
    QRadioButton *m_appendMode;
    QRadioButton *m_overwriteMode;
    QTableWidget *m_fps2;
    QTableWidget *m_fps3;
    QLabel *m_label8;
    QLabel *m_label7;
    QProgressBar *m_pb1;
    frmErrorMessage *m_errorLog;

    QList<ImExportClass> m_classes;
    ImportMode m_mode = ImportMode::Append;
    QList<QVariantList> m_sheet;
    QList<ImportField> m_fields;
    bool m_lastWasExport = true;
    bool m_importing = false;
    bool m_importCancelled = false;
    ImportBatching m_importBatching;
    bool m_fillingSheets = false;
    bool m_reading = false;
    std::stop_source m_readStop;
};

} // namespace Dovrak::Setup
