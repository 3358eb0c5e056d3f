#include "common/stock/zerorule.h"

#include "common/db/numbers.h"
#include "common/db/statements.h"
#include "common/db/systeminfo.h"
#include "common/stock/billtypes.h"

#include <algorithm>
#include <any>
#include <atomic>
#include <cmath>
#include <optional>

namespace Dovrak::Stock {

namespace {

namespace SystemInfo = Db::SystemInfo;

// The decimals the rule is made of, as the account set stores them: the quantity decimals of the set
// (none where it has no row, '' for an empty value), the most decimals of the quantity columns of the
// bill types that move stock, and the most decimals stock was held with (row 48; 0 where it is
// missing).
struct StoredDecimals
{
    std::optional<QString> quantity;
    int columnQuantity = 0;
    int heldQuantity = 0;
};

// StoredDecimals in one statement.
QString ruleSql()
{
    const QString columnDecimals = QStringLiteral("(SELECT max(CAST(ifnull(fNumberDec, 0) AS INTEGER)) FROM tblBillInfoEntry "
                                                  "WHERE ftypeid IN (%1) AND fFieldName = 'fqty')")
                                       .arg(stockMovingTypesSql());
    const QString held = QStringLiteral("(SELECT CAST(fvalue AS INTEGER) FROM tblSystemInfo WHERE ftypeid = ?)");
    return QStringLiteral("SELECT (SELECT ifnull(fvalue, '') FROM tblSystemInfo WHERE ftypeid = ?), %1, %2")
        .arg(columnDecimals, held);
}

int clampedDecimals(qint64 decimals)
{
    return int(std::clamp<qint64>(decimals, 0, ZeroRule::MaxDecimals));
}

Result<StoredDecimals> readStoredDecimals(Db::Statements &statements)
{
    static const QString sql = ruleSql();
    StoredDecimals stored;
    const Status read = statements.forEachRow(sql, {SystemInfo::QuantityDecimals.id, SystemInfo::HeldQuantityDecimals.id},
                                              [&](const Db::SqliteStatement &row) {
                                                  if (!row.isNull(0))
                                                      stored.quantity = row.value(0).toString();
                                                  stored.columnQuantity = clampedDecimals(row.integer(1));
                                                  stored.heldQuantity = clampedDecimals(row.integer(2));
                                                  return false;
                                              });
    if (!read)
        return read.problem();
    return stored;
}

// The quantity decimals of the set as the login reads them: an empty value is 0 decimals, a missing
// row the default; a value that is no whole number fails.
Result<int> shownDecimals(const std::optional<QString> &stored)
{
    if (!stored)
        return ZeroRule::DefaultQuantityDecimals;
    const QString text = stored->trimmed();
    if (text.isEmpty())
        return 0;
    bool ok = false;
    const int decimals = text.toInt(&ok);
    if (!ok)
        return Result<int>::failure(
            QStringLiteral("系统参数第%1行的值“%2”不是整数！").arg(SystemInfo::QuantityDecimals.id).arg(*stored));
    return decimals;
}

ZeroRule ruleOf(int shown, const StoredDecimals &stored)
{
    return ZeroRule(shown, std::max(stored.columnQuantity, stored.heldQuantity));
}

Result<ZeroRule> readRule(Db::Statements &statements)
{
    const Result<StoredDecimals> stored = readStoredDecimals(statements);
    if (!stored)
        return stored.problem();
    const Result<int> shown = shownDecimals(stored->quantity);
    if (!shown)
        return shown.problem();
    return ruleOf(*shown, *stored);
}

// Raised by every change of the decimals in this process, which PRAGMA data_version does not show on
// the connection that made it.
std::atomic<quint64> decimalsChanges{0};

// The rule as a connection's statements keep it, and what it was read at.
struct KeptRule
{
    quint64 changes = 0;
    qint64 dataVersion = 0;
    ZeroRule rule;
};

// The key the rule is kept under with a connection's statements.
const char KeptRuleKey = 0;

} // namespace

ZeroRule::ZeroRule(int quantityDecimals, int heldQuantityDecimals)
    : m_quantityDecimals(clampedDecimals(quantityDecimals)),
      m_heldQuantityDecimals(std::max(m_quantityDecimals, clampedDecimals(heldQuantityDecimals))),
      m_quantityBound(zeroBound(m_quantityDecimals)), m_amountBound(zeroBound(AmountDecimals)),
      m_heldQuantityBound(halfUnit(m_heldQuantityDecimals))
{ }

Result<ZeroRule> ZeroRule::read(const QSqlDatabase &db)
{
    Db::Statements statements(db);
    return readRule(statements);
}

Result<ZeroRule> ZeroRule::read(Db::Statements &statements)
{
    // Taken before the rule is read: a change made while it is read makes the next save read again.
    const quint64 changes = decimalsChanges.load();
    const Result<QVariant> version = statements.scalar(QStringLiteral("PRAGMA data_version"));
    if (!version)
        return version.problem();
    std::any &kept = statements.kept(&KeptRuleKey);
    if (const auto *rule = std::any_cast<KeptRule>(&kept);
        rule && rule->changes == changes && rule->dataVersion == version->toLongLong())
        return rule->rule;
    const Result<ZeroRule> rule = readRule(statements);
    if (rule)
        kept = KeptRule{changes, version->toLongLong(), *rule};
    else
        kept.reset();
    return rule;
}

Status ZeroRule::keepHeldDecimals(const QSqlDatabase &db)
{
    ++decimalsChanges;
    Db::Statements statements(db);
    const Result<StoredDecimals> stored = readStoredDecimals(statements);
    if (!stored)
        return stored.status();
    // Quantity decimals that are no whole number count as none here: the write at hand may be the
    // one that mends them.
    const Result<int> shown = shownDecimals(stored->quantity);
    const int held = ruleOf(shown ? *shown : 0, *stored).heldQuantityDecimals();
    if (held <= stored->heldQuantity)
        return {};
    return SystemInfo::write(db, SystemInfo::HeldQuantityDecimals, QString::number(held));
}

double ZeroRule::zeroBound(int decimals)
{
    return std::max(halfUnit(decimals), ZeroTolerance);
}

double ZeroRule::halfUnit(int decimals)
{
    // 10^decimals is exact as a double, so the half unit is the double nearest to it (0.005, not
    // 0.5 × 0.01 with the error of 0.01 in it).
    double scale = 1;
    for (int i = 0; i < std::clamp(decimals, 0, MaxDecimals); ++i)
        scale *= 10;
    return 0.5 / scale;
}

bool ZeroRule::isZeroQuantity(double qty) const
{
    return std::fabs(qty) < m_quantityBound;
}

bool ZeroRule::isZeroAmount(double amount) const
{
    return std::fabs(amount) < m_amountBound;
}

bool ZeroRule::isEmptyRow(double qty, double amount) const
{
    return isNoQuantity(qty) && isZero(amount);
}

bool ZeroRule::isNoQuantity(double qty) const
{
    return std::fabs(qty) < m_heldQuantityBound;
}

bool ZeroRule::isNoQuantity(const StockSum &qty) const
{
    return isNoQuantity(qty.value()) || qty.isResidue();
}

bool ZeroRule::isEmptySum(const StockSum &qty, const StockSum &amount) const
{
    const double value = amount.value();
    return isNoQuantity(qty) && std::fabs(value) < m_amountBound && (isZero(value) || amount.isResidue());
}

bool ZeroRule::mayBeResidueRow(double qty, double amount)
{
    return std::fabs(qty) < zeroBound(0) && std::fabs(amount) < zeroBound(AmountDecimals);
}

bool ZeroRule::mayBeResidue(double qty) const
{
    return std::fabs(qty) >= m_heldQuantityBound && std::fabs(qty) < zeroBound(0);
}

bool ZeroRule::isBelowZero(double qty) const
{
    return qty <= -m_heldQuantityBound;
}

bool ZeroRule::isBelowZero(const StockSum &qty) const
{
    return isBelowZero(qty.value()) && !qty.isResidue();
}

Query::Condition ZeroRule::emptyRowCondition(const QString &qty, const QString &amount) const
{
    return Query::Condition(QStringLiteral("abs(ifnull(%1, 0)) < ? AND abs(ifnull(%2, 0)) < ?").arg(qty, amount),
                            {m_heldQuantityBound, ZeroTolerance}, {}, Query::Condition::Form::AllOf);
}

} // namespace Dovrak::Stock
