#pragma once

#include "common/db/systeminfo.h"
#include "common/platform/result.h"
#include "common/query/condition.h"

#include <QDate>
#include <QSqlDatabase>
#include <QString>
#include <QVariant>

#include <functional>

namespace Dovrak::Stock {

// Where opening stock comes from. The opening rows are the tblStockbal rows of the opening data
// (no period type 1 or 2), plus the period-opening rows (type 1) of the carry-forward base period
// when a carry-forward has recorded one (tblSystemInfo rows 46 "结转年度" and 47 "结转期间"). The
// bills that count on top of them are those dated on or after the first day of that period, or all
// bills when there has been no carry-forward. Period-close rows summarise bills that are still
// present, so they are never added to them: stock is the same before a close, after it and after a
// carry-forward. The stock rebuild, the cost runs and every report take opening stock from here.
class OpeningStock
{
public:
    // Reads the carry-forward base period of the account set.
    static Result<OpeningStock> read(const QSqlDatabase &db);
    // The same, each row of tblSystemInfo read through `value` as Db::SystemInfo::value reads it (a
    // reader that keeps its statement from one reading to the next, say).
    using SystemValue = std::function<Result<QVariant>(const Db::SystemInfo::Row &row)>;
    static Result<OpeningStock> read(const SystemValue &value);

    // No carry-forward: opening data rows and all bills.
    OpeningStock() = default;
    OpeningStock(int baseYear, int basePeriod);

    bool hasCarryForward() const { return m_baseStart.isValid(); }
    QDate baseStart() const { return m_baseStart; }

    // Condition on the tblStockbal row of table alias `alias` that makes it an opening row.
    Query::Condition balanceCondition(const QString &alias) const;
    // Condition on the icstockbill row of table alias `alias` that makes its lines count after the
    // opening rows (empty, every bill, without a carry-forward).
    Query::Condition billCondition(const QString &alias) const;

private:
    int m_baseYear = 0;
    int m_basePeriod = 0;
    QDate m_baseStart;
};

} // namespace Dovrak::Stock
