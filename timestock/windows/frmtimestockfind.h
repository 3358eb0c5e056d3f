#pragma once

#include "timestock/core/findconditions.h"
#include "timestock/core/timestockcall.h"

#include "common/platform/componentregistry.h"
#include "common/platform/interfaces/ibasicinfo.h"

#include <QDialog>

#include <memory>

class QCheckBox;
class QKeyEvent;
class QRadioButton;

namespace Dovrak {
class Sheet;
struct CellMove;
} // namespace Dovrak

namespace Dovrak::TimeStock {

class frmTimeStockResult;

// The find dialog 即时库存查询: conditions on the fields of the current-stock query as rows of the
// criteria grid fps1 (column 1 与/或, 2 the field, 5 the operator, 7 the value; the hidden columns 3, 4,
// 6, 8, 9, 10 follow the choices), turned into a bound condition; 确定 queries the stock per item into
// the result window. The dialog works on the call it is given and owns its result window, which gets
// the same call: the pair serves one call. The dialog of timeStock is loaded once per component
// (timestockwindows.h) and kept while it is hidden; timeStock2 uses a pair of its own.
class frmTimeStockFind : public QDialog
{
    Q_OBJECT
public:
    enum Column {
        ColJoin = 1,
        ColTitle,
        ColFieldName,
        ColNumType,
        ColOperator,
        ColSymbol,
        ColValue,
        ColClassId,
        ColNumberName,
        ColClassKind,
        ColumnCount
    };
    static constexpr int RowCount = 10;

    explicit frmTimeStockFind(const TimeStockCall &call, QWidget *parent = nullptr);
    ~frmTimeStockFind() override;

    const TimeStockCall &call() const { return m_call; }

    // The dialog's result window, loaded (Form_Load, with the dialog's call) on first use; the query
    // fills it before it is shown.
    frmTimeStockResult *resultWindow();
    // The result window when it is loaded, else null.
    frmTimeStockResult *loadedResultWindow() const { return m_result.get(); }
    // Releases the result window (after its own unload ran, or without showing it).
    void unloadResultWindow();

    // Form_Load: the picker, the criteria grid (addToFps), IntType 0, the hidden options from the INI
    // file. False when the fields of the grid could not be read (the dialog said why): the dialog is
    // then not to be shown.
    bool load();
    // Form_Unload: the hidden options written back, the picker released.
    void unload();

    int IntType = 0;

    QList<FindRow> criteriaRows() const;
    Result<Query::Condition> buildSeekSQL() const;
    Result<Query::Condition> addMainSql() const;

    // The queries into the result window (loading it when needed): per item (cFind) or per item and
    // warehouse (cFind2). False after the failure was shown.
    bool cFind(const Query::Condition &strTemp, int fType);
    bool cFind2(const Query::Condition &strTemp, int fType);

    void cmdXPOK_Click();
    void cmdXPClose_Click();
    void cmdClearSeek_Click();
    // A choice in a drop-down of the grid (row and column from 0 and 1 as the grid counts; -1 none).
    void fps1_ComboCloseUp(int row, int column, int index);
    // The value picker of the active cell.
    void getHeadBasicInfo(int row, int column);

    Sheet *grid() const { return m_fps1; }
    const QList<FindField> &fields() const { return m_fields; }

    void reject() override;

private:
    void buildWindow();
    bool addToFps();
    bool fps1_LeaveCell(const CellMove &move);
    bool fps1_Key(QKeyEvent *event, int row, int column);
    FindRow rowAt(int row) const;

    TimeStockCall m_call;
    std::unique_ptr<frmTimeStockResult> m_result;
    Component<IBasicInfo> m_picker;
    QList<FindField> m_fields;
    Sheet *m_fps1 = nullptr;
    QCheckBox *m_chkBatchno = nullptr;
    QRadioButton *m_option3 = nullptr;
    QRadioButton *m_option4 = nullptr;
    bool m_unloaded = false;
};

inline const QString IniSection = QStringLiteral("DovrakTimeStock");

} // namespace Dovrak::TimeStock
