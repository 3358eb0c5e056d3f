#pragma once

#include "common/platform/result.h"
#include "common/stock/stockrebuild.h"
#include "common/stock/zerorule.h"

#include <QString>
#include <QVariantList>

namespace Dovrak::Db {
class Statements;
}

namespace Dovrak::Setup {

// The opening figures an item row of the import gives, written as the item's opening stock, and the
// item's current stock then rebuilt by the stock rebuild's own rule (Stock::ItemStockRebuild), so that
// current stock equals a rebuild after every row. Inside the transaction of the import's batch.
class ImportOpeningStock
{
public:
    explicit ImportOpeningStock(Db::Statements &statements);

    // Reads the opening-stock rule and the zero rule of the account set and prepares the statements.
    Status prepare();

    // The item's opening rows are replaced by one row of the opening data, without warehouse; period
    // rows stay. Figures that the item's opening rows already come to, to the decimals stock is held
    // with (ZeroRule::isEmptyRow of the difference), keep the rows as they are, with their warehouses,
    // and so leave current stock as it is: the rebuild of the item's stock reads all its bill lines,
    // which is most of an import's time where an item has many.
    Status write(qint64 itemId, double qty, double amount);

private:
    Db::Statements &m_statements;
    Stock::ZeroRule m_zeroRule;
    QString m_openingSumSql;    // the item's opening rows summed: the item, then m_openingValues
    QString m_openingDeleteSql; // the same rows removed
    QVariantList m_openingValues;
    Stock::ItemStockRebuild m_itemStock;
};

} // namespace Dovrak::Setup
