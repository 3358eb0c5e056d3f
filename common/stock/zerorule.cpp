#include "common/stock/zerorule.h"

#include "common/db/numbers.h"
#include "common/db/statements.h"

#include <algorithm>
#include <cmath>

namespace Dovrak::Stock {

namespace {

// 小数点位数: the decimals of quantities, as the parameter window stores them.
constexpr int QuantityDecimalsRow = 8;

} // namespace

ZeroRule::ZeroRule(int quantityDecimals)
    : m_quantityDecimals(std::clamp(quantityDecimals, 0, MaxDecimals)), m_quantityBound(zeroBound(m_quantityDecimals)),
      m_amountBound(zeroBound(AmountDecimals))
{ }

Result<ZeroRule> ZeroRule::read(const QSqlDatabase &db)
{
    Db::Statements statements(db);
    return read(statements);
}

Result<ZeroRule> ZeroRule::read(Db::Statements &statements)
{
    const Result<QVariant> stored = statements.scalar(QStringLiteral("SELECT fvalue FROM tblSystemInfo WHERE ftypeid = ?"),
                                                      {QuantityDecimalsRow});
    if (!stored)
        return Result<ZeroRule>::failure(stored.error());
    if (!stored->isValid())
        return ZeroRule();
    const QString text = stored->toString().trimmed();
    if (text.isEmpty())
        return ZeroRule(0);
    bool ok = false;
    const int decimals = text.toInt(&ok);
    if (!ok)
        return Result<ZeroRule>::failure(
            QStringLiteral("系统参数第%1行的值“%2”不是整数！").arg(QuantityDecimalsRow).arg(stored->toString()));
    return ZeroRule(decimals);
}

double ZeroRule::zeroBound(int decimals)
{
    // 10^decimals is exact as a double, so the half unit is the double nearest to it (0.005, not
    // 0.5 × 0.01 with the error of 0.01 in it).
    double scale = 1;
    for (int i = 0; i < std::clamp(decimals, 0, MaxDecimals); ++i)
        scale *= 10;
    return std::max(0.5 / scale, ZeroTolerance);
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
    return isZeroQuantity(qty) && isZeroAmount(amount);
}

bool ZeroRule::isBelowZero(double qty) const
{
    return qty <= -m_quantityBound;
}

Query::Condition ZeroRule::emptyRowCondition(const QString &qty, const QString &amount) const
{
    return Query::Condition(QStringLiteral("abs(ifnull(%1, 0)) < ? AND abs(ifnull(%2, 0)) < ?").arg(qty, amount),
                            {m_quantityBound, m_amountBound}, {}, Query::Condition::Form::AllOf);
}

} // namespace Dovrak::Stock
