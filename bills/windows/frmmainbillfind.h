#pragma once

#include "bills/core/billquery.h"
#include "bills/windows/querywindow.h"
#include "common/platform/componentregistry.h"
#include "common/platform/interfaces/ibasicinfo.h"
#include "common/platform/interfaces/ijczl.h"

#include <QDialog>

#include <memory>

class QCheckBox;
class QComboBox;
class QDateEdit;
class QGroupBox;
class QLineEdit;
class QToolButton;

namespace Dovrak {
class Sheet;
struct CellMove;
} // namespace Dovrak

namespace Dovrak::Bills {

class BillComponent;
class frmMainBillResult;

// The query window of a bill component: simple criteria (a date range and the kind's text boxes
// with their pickers) or the advanced grid of up to ten field, comparison and value conditions
// joined by 与 or 或, and the period, checked, cancelled and red/blue lists. Its OK runs the list
// query into the list window, hides itself and shows the list modally; it stays loaded, hidden,
// while the list is open, so that the list's 过滤 shows it again with its criteria and a refresh
// reuses the criteria of the last OK. Closing the list closes it for good.
class frmMainBillFind : public QDialog
{
    Q_OBJECT
public:
    explicit frmMainBillFind(const QueryContext &context, QWidget *parent = nullptr);
    ~frmMainBillFind() override;

    const QueryContext &context() const { return m_context; }
    // Whether the window read from the set what it offers: one that could not has said why, once, and
    // is not shown.
    bool isLoaded() const { return m_loaded; }
    const BillQueryForm &form() const { return *m_form; }
    BillComponent &component() const { return *m_component; }

    // The criteria piece of the advanced grid and of the simple criteria, the main piece of the
    // choice lists and the order (empty: the list's default order).
    Result<Query::Condition> buildSeekSQL() const;
    Result<Query::Condition> buildSeekSQLB() const;
    Query::Condition buildMainSQL() const;
    QStringList buildOrderSQL() const { return {}; }
    // The criteria piece of the last OK, which refreshes of the list reuse.
    const Query::Condition &lastCriteria() const { return m_lastCriteria; }

    // The list query into a list window: true when the list was filled (also with nothing found);
    // a failure has been shown and leaves the list as it was.
    bool find(frmMainBillResult &list, const Query::Condition &criteria, const Query::Condition &main, const QStringList &order);

    frmMainBillResult *listWindow() const { return m_list.get(); }
    // Whether the simple criteria offer box `index` (txt(index)): only where the kind's view has
    // the box's column.
    bool isBoxOffered(int index) const;
    // In a selection, what the list window chose (empty until its 下推 or 追加); nothing when no list
    // was opened, or in a normal query.
    std::optional<Selection> selection() const;

    // Shows the window again over its open list (过滤) and returns when it hides: after an OK that
    // refilled the list, or its close.
    void showOverList();
    // Closes the window for good: keeps the period choice in the INI file and releases the pickers.
    void unload();

    void cmdXPOK_Click();
    void cmdXPClose_Click();
    void cmdClearSeek_Click();

Q_SIGNALS:
    void hidden();

protected:
    void reject() override;
    void hideEvent(QHideEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // Reads what the window offers (the boxes the kind's view has columns for, the fields of the
    // advanced grid) on one opening of the set, and whether the window is loaded.
    void readOffers();
    void buildWindow();
    void addToFps();
    void setComboInfo();
    void Check1_Click();
    void fps1_ComboCloseUp(int row, int column);
    bool fps1_LeaveCell(const CellMove &move);
    void getHeadBasicInfo(int column);
    void getBasicInfoB(int index);
    IBasicInfo *basicInfo();
    IJCZL *jczl();

    QueryContext m_context;
    const BillQueryForm *m_form;
    BillComponent *m_component;
    QList<QueryField> m_fields;
    Query::Condition m_lastCriteria;
    bool m_unloaded = false;
    bool m_loaded = false;

    Component<IBasicInfo> m_basicInfo;
    Component<IJCZL> m_jczl;
    std::unique_ptr<frmMainBillResult> m_list;

    QCheckBox *m_check1 = nullptr;
    QGroupBox *m_frame1 = nullptr;
    QDateEdit *m_dtp[2] = {};
    QList<bool> m_boxOffered;
    QList<QLineEdit *> m_txt;
    QList<QToolButton *> m_imgSeek;
    Sheet *m_fps1 = nullptr;
    QComboBox *m_pc[5] = {}; // PC(1) to PC(4); 0 unused
};

} // namespace Dovrak::Bills
