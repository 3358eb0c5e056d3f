#pragma once

#include "bills/core/billkind.h"
#include "bills/core/billsettings.h"
#include "common/platform/result.h"

#include <QSqlDatabase>
#include <QString>

#include <memory>
#include <optional>

namespace Dovrak::Bills {

class BillEngine;

// The module state and services of one bill component (mdlMain): one per kind in the process,
// shared by every instance of the component's public class and by its windows.
//
//   Bills::BillComponent &component = Bills::BillComponent::of(9);
//   component.initialise();                          // what creating clsSCOut does
//   if (!component.isHaveRight(Bills::RightEntry)) return;
//   if (component.openDB()) { component.engine().deleteBill(ids); component.closeDB(); }
//
// What one window works on (mode, bill, list) is not kept here but in the window's BillContext, and
// what a selection chose comes back from the query window as a value (showQueryWindow).
class BillComponent
{
public:
    static BillComponent &of(int billType);

    const BillKind &kind() const { return *m_kind; }

    // The class initialiser: reads the session values (BillSettings), sets the bill name to the
    // kind's and then to tblMaxBillNo.fNewBillName of the kind when that holds a name. An account set
    // that cannot be opened is reported, except one that another program keeps to itself, which the
    // window the class opens next reports: the next openDB fails as busy at once, without waiting
    // for the set a second time (later ones try again); the component stays usable with the kind's
    // name; without any account set (no connection string) nothing is read. A connection that is
    // open stays open.
    void initialise();

    const BillSettings &settings() const { return m_settings; }
    const QString &billName() const { return m_billName; }

    // The component's one connection (openDB, closeDB): openDB on an open connection changes
    // nothing, one that cannot be opened fails as Db::openProblem words it (busy or not there), and
    // closeDB closes it whoever opened it. The engine belongs to the open connection
    // and lives until closeDB.
    Status openDB();
    void closeDB();
    bool isOpen() const;
    QSqlDatabase database() const;
    BillEngine &engine();

    // The rights check of the kind's code with these digits (isHaveRight): administrators pass;
    // others are told "您无此权限！请与系统管理员联系" when the code is not theirs.
    bool isHaveRight(const QString &digits) const;

    // The INI file of the program folder (GetIniS writes a missing or empty value's default back).
    static QString GetIniS(const QString &section, const QString &key, const QString &defaultValue);
    static void SetIniS(const QString &section, const QString &key, const QString &value);

private:
    explicit BillComponent(const BillKind &kind);

    const BillKind *m_kind;
    BillSettings m_settings;
    QString m_billName;
    QString m_connectionName;
    std::unique_ptr<BillEngine> m_engine;
    // The busy set the last initialise found, for the opening that follows it.
    std::optional<Problem> m_busyAtCreation;
};

} // namespace Dovrak::Bills
