#pragma once

// Records of the tests of whole ids: an item and two warehouses under ids beyond 32 bits or beyond a
// double's 53 bits, for the bill model's tests and the entry window's alike.

#include "common/db/query.h"

#include <QSqlDatabase>
#include <QString>

#include <gtest/gtest.h>

namespace Dovrak::Testing {

// Above 2^53 every id of a case is odd, so that none is a double: an id that went through a double
// comes back as its even neighbour.
struct WholeIds
{
    const char *name;
    qint64 item;
    qint64 receiving;
    qint64 sending;
};

inline const WholeIds WholeIdCases[] = {
    {"above 2^31", Q_INT64_C(2147483649), Q_INT64_C(2147483651), Q_INT64_C(2147483653)},
    {"above 2^53", Q_INT64_C(9007199254740993), Q_INT64_C(9007199254740995), Q_INT64_C(9007199254740997)},
    {"the last ids", Q_INT64_C(9223372036854775803), Q_INT64_C(9223372036854775805), Q_INT64_C(9223372036854775807)},
};

// The item 01.901 (大号钢, 吨) and the warehouses W1 一号库 (receiving) and W2 二号库 (sending) under
// `ids`, with opening stock of the item — 1 worth 50 in W1, 10 worth 100 in W2 — and the current
// stock a rebuild gives of it.
inline void addWholeIdRecords(const QSqlDatabase &db, const WholeIds &ids)
{
    const std::pair<QString, QVariantList> statements[] = {
        {QStringLiteral("INSERT INTO tblItem (fitemid, fnumber, fname, fitemclassid, fisdetail, fislock) VALUES "
                        "(?, 'W1', '一号库', 4, 1, 0), (?, 'W2', '二号库', 4, 1, 0), (?, '01.901', '大号钢', 3, 1, 0)"),
         {ids.receiving, ids.sending, ids.item}},
        {QStringLiteral("INSERT INTO tblStock (fitemid, fnumber, fname) VALUES (?, 'W1', '一号库'), (?, 'W2', '二号库')"),
         {ids.receiving, ids.sending}},
        {QStringLiteral("INSERT INTO icitem (fitemid, fnumber, fname, funit) VALUES (?, '01.901', '大号钢', '吨')"), {ids.item}},
    };
    for (const auto &[sql, values] : statements)
        EXPECT_TRUE(Db::execute(db, sql, values).ok()) << qPrintable(sql);
    for (const QString &table : {QStringLiteral("tblStockbal"), QStringLiteral("tblTimeStock")}) {
        const QString sql = QStringLiteral(
            "INSERT INTO %1 (fitemid, fstockid, fqty, famount) VALUES (?, ?, 1, 50), (?, ?, 10, 100)");
        EXPECT_TRUE(Db::execute(db, sql.arg(table), {ids.item, ids.receiving, ids.item, ids.sending}).ok()) << qPrintable(table);
    }
}

// Whether the one bill stored moved 2 of the item from W2 to W1 under the whole ids of `ids`: the
// ids compared in SQL, bound as integers and stored as integers, and the current stock of both
// warehouses moved by the 2.
inline ::testing::AssertionResult storedUnderWholeIds(const QSqlDatabase &db, const WholeIds &ids)
{
    const QString sql = QStringLiteral(
        "SELECT (SELECT count(*) FROM icstockbill WHERE fstockid1 = ? AND fstockid2 = ? AND typeof(fstockid1) = 'integer' "
        "AND typeof(fstockid2) = 'integer') || '|' || "
        "(SELECT group_concat(typeof(fitemid) || ' ' || fitemid) FROM icstockbillentry WHERE fitemid = ?) || '|' || "
        "(SELECT group_concat(fqty) FROM (SELECT fqty FROM tblTimeStock WHERE fitemid = ? ORDER BY fstockid = ?))");
    const Result<QVariant> found = Db::scalar(db, sql, {ids.receiving, ids.sending, ids.item, ids.item, ids.sending});
    if (!found)
        return ::testing::AssertionFailure() << qPrintable(found.error());
    const QString expected = QStringLiteral("1|integer %1|3.0,8.0").arg(ids.item);
    if (found->toString() != expected)
        return ::testing::AssertionFailure() << qPrintable(found->toString()) << " instead of " << qPrintable(expected);
    return ::testing::AssertionSuccess();
}

// Removes what addWholeIdRecords and the bills of a test added.
inline void removeWholeIdRecords(const QSqlDatabase &db, const WholeIds &ids)
{
    const std::pair<QString, QVariantList> statements[] = {
        {QStringLiteral("DELETE FROM icstockbillentry"), {}},
        {QStringLiteral("DELETE FROM icstockbill"), {}},
        {QStringLiteral("DELETE FROM tblStockbal WHERE fitemid = ?"), {ids.item}},
        {QStringLiteral("DELETE FROM tblTimeStock WHERE fitemid = ?"), {ids.item}},
        {QStringLiteral("DELETE FROM icitem WHERE fitemid = ?"), {ids.item}},
        {QStringLiteral("DELETE FROM tblStock WHERE fitemid IN (?, ?)"), {ids.receiving, ids.sending}},
        {QStringLiteral("DELETE FROM tblItem WHERE fitemid IN (?, ?, ?)"), {ids.item, ids.receiving, ids.sending}},
    };
    for (const auto &[sql, values] : statements)
        EXPECT_TRUE(Db::execute(db, sql, values).ok()) << qPrintable(sql);
}

} // namespace Dovrak::Testing
