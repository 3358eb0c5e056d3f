#include "common/stock/zerorule.h"

#include "common/db/numbers.h"
#include "common/db/statements.h"
#include "common/stock/billtypes.h"

#include <QStringList>

#include <algorithm>
#include <cmath>
#include <optional>

namespace Dovrak::Stock {

namespace {

// 小数点位数: the decimals of quantities, as the parameter window stores them.
constexpr int QuantityDecimalsRow = 8;

// The quantity decimals of the set (NULL where it has no row, '' for an empty value) and the most
// decimals of the quantity and the amount columns of the bill types that move stock (NULL where
// there are none), in one statement.
QString ruleSql()
{
    QStringList types;
    for (const BillType &type : BillTypes) {
        if (type.stored && type.movesStock())
            types.append(QString::number(type.type));
    }
    const QString columnDecimals = QStringLiteral("(SELECT max(CAST(ifnull(fNumberDec, 0) AS INTEGER)) FROM tblBillInfoEntry "
                                                  "WHERE ftypeid IN (%1) AND fFieldName = ?)")
                                       .arg(types.join(u", "));
    return QStringLiteral("SELECT (SELECT ifnull(fvalue, '') FROM tblSystemInfo WHERE ftypeid = ?), %1, %1").arg(columnDecimals);
}

int clampedDecimals(int decimals)
{
    return std::clamp(decimals, 0, ZeroRule::MaxDecimals);
}

} // namespace

ZeroRule::ZeroRule(int quantityDecimals, int heldQuantityDecimals, int heldAmountDecimals)
    : m_quantityDecimals(clampedDecimals(quantityDecimals)),
      m_heldQuantityDecimals(std::max(m_quantityDecimals, clampedDecimals(heldQuantityDecimals))),
      m_heldAmountDecimals(std::max(AmountDecimals, clampedDecimals(heldAmountDecimals))),
      m_quantityBound(zeroBound(m_quantityDecimals)), m_amountBound(zeroBound(AmountDecimals)),
      m_heldQuantityBound(zeroBound(m_heldQuantityDecimals)), m_heldAmountBound(zeroBound(m_heldAmountDecimals))
{ }

Result<ZeroRule> ZeroRule::read(const QSqlDatabase &db)
{
    Db::Statements statements(db);
    return read(statements);
}

Result<ZeroRule> ZeroRule::read(Db::Statements &statements)
{
    static const QString sql = ruleSql();
    std::optional<QString> stored;
    int heldQuantity = 0;
    int heldAmount = 0;
    const Status read = statements.forEachRow(sql, {QuantityDecimalsRow, QStringLiteral("fqty"), QStringLiteral("famount")},
                                              [&](const Db::SqliteStatement &row) {
                                                  if (!row.isNull(0))
                                                      stored = row.value(0).toString();
                                                  heldQuantity = int(std::clamp<qint64>(row.integer(1), 0, MaxDecimals));
                                                  heldAmount = int(std::clamp<qint64>(row.integer(2), 0, MaxDecimals));
                                                  return false;
                                              });
    if (!read)
        return Result<ZeroRule>::failure(read.error());
    if (!stored)
        return ZeroRule(DefaultQuantityDecimals, heldQuantity, heldAmount);
    const QString text = stored->trimmed();
    if (text.isEmpty())
        return ZeroRule(0, heldQuantity, heldAmount);
    bool ok = false;
    const int decimals = text.toInt(&ok);
    if (!ok)
        return Result<ZeroRule>::failure(
            QStringLiteral("系统参数第%1行的值“%2”不是整数！").arg(QuantityDecimalsRow).arg(*stored));
    return ZeroRule(decimals, heldQuantity, heldAmount);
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
    return std::fabs(qty) < m_heldQuantityBound && std::fabs(amount) < m_heldAmountBound;
}

bool ZeroRule::isBelowZero(double qty) const
{
    return qty <= -m_quantityBound;
}

Query::Condition ZeroRule::emptyRowCondition(const QString &qty, const QString &amount) const
{
    return Query::Condition(QStringLiteral("abs(ifnull(%1, 0)) < ? AND abs(ifnull(%2, 0)) < ?").arg(qty, amount),
                            {m_heldQuantityBound, m_heldAmountBound}, {}, Query::Condition::Form::AllOf);
}

} // namespace Dovrak::Stock
