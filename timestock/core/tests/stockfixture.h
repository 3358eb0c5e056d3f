/*
 * Fills an account set with the records a current-stock query reads, one INSERT per table, so that
 * a test states its stock in a few lines. Items, categories and warehouses share tblItem, told
 * apart by fitemclassid (3 or 4) and fisdetail, while items and warehouses also get a row under
 * the same id in icitem or tblStock. The helpers check no references, so stock may be added for
 * ids that have no record.
 */
#pragma once

#include "testsupport/accountsetfixture.h"

#include <QString>
#include <QVariant>

namespace Dovrak::TimeStock::Testing {

// A new account set with small helpers for the current-stock tables. Ids are the callers' own.
class StockTest : public Dovrak::Testing::AccountSetTest
{
protected:
    // An item record (tblItem and icitem) under a category (0 for none).
    void addItem(qint64 id, const QString &number, const QString &name, const QString &model = QString(),
                 const QString &unit = QStringLiteral("个"), double minQty = 0, double maxQty = 0, qint64 parentId = 0)
    {
        // fdepth is 2 whatever the parent, so an item with parentId 0 is stored at that depth too.
        exec(QStringLiteral("INSERT INTO tblItem (fitemid, fnumber, fname, fitemclassid, fparentid, fisdetail, fdepth) "
                            "VALUES (?, ?, ?, 3, ?, 1, 2)"),
             {id, number, name, parentId});
        exec(QStringLiteral("INSERT INTO icitem (fitemid, fnumber, fname, fmodel, funit, fMinQty, fMaxQty) "
                            "VALUES (?, ?, ?, ?, ?, ?, ?)"),
             {id, number, name, model, unit, minQty, maxQty});
    }

    // An item category (tblItem row with fisdetail 0).
    void addCategory(qint64 id, const QString &number, const QString &name, qint64 parentId = 0, int depth = 1)
    {
        exec(QStringLiteral("INSERT INTO tblItem (fitemid, fnumber, fname, fitemclassid, fparentid, fisdetail, fdepth) "
                            "VALUES (?, ?, ?, 3, ?, 0, ?)"),
             {id, number, name, parentId, depth});
    }

    void addWarehouse(qint64 id, const QString &number, const QString &name)
    {
        exec(QStringLiteral("INSERT INTO tblItem (fitemid, fnumber, fname, fitemclassid, fisdetail) VALUES (?, ?, ?, 4, 1)"),
             {id, number, name});
        exec(QStringLiteral("INSERT INTO tblStock (fitemid, fnumber, fname) VALUES (?, ?, ?)"), {id, number, name});
    }

    // Each call adds a row of its own, so repeated calls for one item and warehouse give the query
    // something to sum. The amount is the row's total, not a unit price.
    void addStock(qint64 itemId, qint64 stockId, double qty, double amount, const QVariant &batch = QVariant())
    {
        exec(QStringLiteral("INSERT INTO tblTimeStock (fitemid, fstockid, fqty, famount, fbatchno) VALUES (?, ?, ?, ?, ?)"),
             {itemId, stockId, qty, amount, batch});
    }
};

} // namespace Dovrak::TimeStock::Testing
