#pragma once

#include "common/platform/result.h"
#include "common/stock/stockrebuild.h"
#include "common/stock/zerorule.h"

#include <QSqlDatabase>
#include <QVariantList>

#include <functional>
#include <memory>

namespace Dovrak::TimeStock {

// Whether the stock a row of the current-stock query lists holds a quantity, by the rule posting keeps
// a place's stock with (Stock::ZeroRule): none where it is zero at the decimals stock is held with, and
// none where it is the residue of large figures that come to nothing (receipts of 38,424,956.33 and
// 2,550.69 less an issue of 38,427,507.02 leave -7.45e-9 beside an amount of 0.01). A figure that may
// be such a residue (ZeroRule::mayBeResidue) is judged by the figures its warehouses sum, read only for
// those few rows; any other is judged by itself. So no row lists a quantity that is nothing, and no price
// is an amount divided by one.
//
//   HeldQuantity held(db);
//   if (const Status read = held.read(query.intZeroNumber); !read)
//       return read.problem();
//   const Result<bool> holds = held.holds(qty, itemId, [&] { return Result<QVariantList>(QVariantList{stockId}); });
class HeldQuantity
{
public:
    explicit HeldQuantity(const QSqlDatabase &db);
    ~HeldQuantity();
    HeldQuantity(const HeldQuantity &) = delete;
    HeldQuantity &operator=(const HeldQuantity &) = delete;

    // Reads the account set's zero rule, at `shownDecimals` or the held decimals where those are more.
    Status read(int shownDecimals);

    // The warehouses (a null value for none) whose stock of an item a row adds up.
    using Warehouses = std::function<Result<QVariantList>()>;
    // Whether `qty`, the stock of item `itemId` a row adds up, is a quantity; `warehouses` is asked only
    // where the figures decide.
    Result<bool> holds(double qty, qint64 itemId, const Warehouses &warehouses);

private:
    QSqlDatabase m_db;
    Stock::ZeroRule m_rule;
    std::unique_ptr<Stock::ItemStockRebuild> m_figures; // prepared when first needed
};

} // namespace Dovrak::TimeStock
