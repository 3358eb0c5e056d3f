// The one reading of the movement layer: whichever way the lines come for a query (through the item
// index item by item, each joined to its bill or their bills read once, or all at once, the lines of the
// bills that count through the index by bill, the lines as stored), whether the bill ids are dense or
// far apart and whether bills were edited after later ones were stored, forEachMovement and
// forEachMovementByItem give the movements that the bill-type rules make of the lines, worked out here
// from the rows themselves; an item's lines come in the order of bill and line (but as stored where the
// lines' own fields of every item are read), and forEachMovementByItem keeps to the order of the item. A
// MovementReader reads them as forEachMovement.

#include "common/stock/billmovements.h"
#include "common/stock/itemmovements.h"
#include "common/stock/movementreader.h"
#include "testsupport/accountsetfixture.h"

#include <QRandomGenerator>
#include <QSqlQuery>
#include <QStringList>

#include <functional>
#include <map>
#include <tuple>

using namespace Dovrak;
using namespace Qt::Literals::StringLiterals;

namespace {

// A bill line as stored, with what the expected movements need of its bill.
struct StoredLine
{
    qint64 item = 0;
    qint64 bill = 0;
    qint64 line = 0;
    int type = 0;
    qint64 stock1 = 0;
    qint64 stock2 = 0;
    double qty = 0;
    double amount = 0;
    QString date;
    int status = 0;
    bool cancelled = false;
    qint64 unit = 0;
};

struct ItemOrderCase
{
    const char *name;
    std::function<void(Stock::MovementQuery &)> query;
    // Whether a line of a bill that is not cancelled counts for the query, whatever its type.
    std::function<bool(const StoredLine &)> counts;
    bool sided = false; // the stored types that move no stock count on their sides
    // The lines come as stored (the lines' own fields of every item, most bills counting): in the
    // order of bill and line only while no bill was edited.
    bool asStored = false;
};

// A year of bills of every stored type on items 1 to 12, a few cancelled or audited, some of them with
// a date and time, the bill ids one after the other or with a wide gap; and, where asked, every ninth
// bill edited once all were stored.
class ItemOrderMovements : public Testing::AccountSetTest,
                           public ::testing::WithParamInterface<std::tuple<ItemOrderCase, bool, bool>>
{
protected:
    void SetUp() override
    {
        AccountSetTest::SetUp();
        const bool gap = std::get<1>(GetParam());
        QRandomGenerator random(7);
        for (int item = 1; item <= 12; ++item)
            exec(u"INSERT INTO icitem (fitemid, fnumber, fname) VALUES (?, ?, ?)"_s,
                 {item, QString::number(item).rightJustified(2, u'0'), item});
        for (int bill = 1; bill <= 160; ++bill) {
            const int id = billId(bill, gap);
            const QDate date = QDate(2024, 1, 1).addDays(int(random.bounded(366)));
            exec(u"INSERT INTO icstockbill (finterid, ftrantype, fdate, fstockid1, fstockid2, fcancellation, fstatus) "
                 "VALUES (?, ?, ?, ?, ?, ?, ?)"_s,
                 {id, int(random.bounded(10)), QString(date.toString(Qt::ISODate) + (bill % 7 == 0 ? u" 10:30:00"_s : QString())),
                  100 + int(random.bounded(3)), 100 + int(random.bounded(3)), int(random.bounded(10) == 0),
                  int(random.bounded(2))});
            for (int entry = 1; entry <= 1 + int(random.bounded(4)); ++entry)
                exec(u"INSERT INTO icstockbillentry (finterid, fentryid, forderid, fitemid, funitid, fqty, famount) "
                     "VALUES (?, ?, ?, ?, ?, ?, ?)"_s,
                     {id, entry, entry, 1 + int(random.bounded(12)), 1 + int(random.bounded(3)), 1 + int(random.bounded(20)),
                      10 + int(random.bounded(500))});
        }
        if (std::get<2>(GetParam())) {
            for (int bill = 5; bill <= 160; bill += 9)
                storeLinesAnew(billId(bill, gap));
        }
    }

    // The id of the `bill`th bill: with a gap, those from the 80th on stand so far from the others that
    // the bills that count are searched rather than listed by id.
    static int billId(int bill, bool gap) { return bill < 80 || !gap ? bill : bill + 100000; }

    // What a saved edit does to the lines of bill `id`: they are deleted and stored again, after every
    // other line of the table.
    void storeLinesAnew(int id)
    {
        exec(u"CREATE TEMP TABLE edited AS SELECT * FROM icstockbillentry WHERE finterid = ?"_s, {id});
        exec(u"DELETE FROM icstockbillentry WHERE finterid = ?"_s, {id});
        exec(u"INSERT INTO icstockbillentry SELECT * FROM edited ORDER BY fentryid"_s);
        exec(u"DROP TABLE edited"_s);
    }

    // Every movement as "item bill.line @stock type qty/amount date unit marked", in the order handed on.
    template<typename Read> QStringList movements(Read read, const Stock::MovementQuery &query)
    {
        QStringList list;
        const Status done = read(m_db, query, [&](const Stock::Movement &m) {
            list.append(text(m.itemId, m.billId, m.lineId, m.stockId, m.type, m.qty, m.amount, m.date, m.unitId, m.marked));
            return true;
        });
        EXPECT_TRUE(done.ok()) << qPrintable(done.error());
        return list;
    }

    // The movements the bill-type rules make of the stored lines that count, sorted; each line's unit
    // where `withUnit`, and its date, id and amount where `query` asks for them, marked as `marked` says.
    QStringList expected(const ItemOrderCase &c, const Stock::MovementQuery &query, bool withUnit,
                         const std::function<bool(const StoredLine &)> &marked)
    {
        QSqlQuery rows(m_db);
        EXPECT_TRUE(
            rows.exec(u"SELECT b.fitemid, b.finterid, b.fentryid, a.ftrantype, a.fstockid1, a.fstockid2, b.fqty, b.famount,"
                      " a.fdate, a.fstatus, a.fcancellation, b.funitid"
                      " FROM icstockbillentry AS b INNER JOIN icstockbill AS a ON a.finterid = b.finterid"_s));
        QStringList list;
        while (rows.next()) {
            const StoredLine line{rows.value(0).toLongLong(), rows.value(1).toLongLong(), rows.value(2).toLongLong(),
                                  rows.value(3).toInt(),      rows.value(4).toLongLong(), rows.value(5).toLongLong(),
                                  rows.value(6).toDouble(),   rows.value(7).toDouble(),   rows.value(8).toString(),
                                  rows.value(9).toInt(),      rows.value(10).toBool(),    rows.value(11).toLongLong()};
            if (line.cancelled || !c.counts(line))
                continue;
            // Receipts and stocktakes add at fstockid1, issues take from it, a transfer adds there and
            // takes from fstockid2 as type 10; the types that move no stock stand on their sides.
            const std::map<int, int> moving{{1, 1}, {3, -1}, {5, 1}, {9, 1}};
            const std::map<int, int> sided{{2, 1}, {4, -1}, {6, 1}, {7, 1}, {8, -1}};
            int sign = 0;
            if (moving.contains(line.type))
                sign = moving.at(line.type);
            else if (c.sided && sided.contains(line.type))
                sign = sided.at(line.type);
            if (sign == 0)
                continue;
            const qint64 unit = withUnit ? line.unit : 0;
            const QString date = query.withDate ? line.date : QString();
            const qint64 id = query.withLineId ? line.line : 0;
            const double amount = query.withAmount ? line.amount : 0;
            list.append(
                text(line.item, line.bill, id, line.stock1, line.type, sign * line.qty, sign * amount, date, unit, marked(line)));
            if (line.type == 9)
                list.append(text(line.item, line.bill, id, line.stock2, 10, -line.qty, -amount, date, unit, marked(line)));
        }
        list.sort();
        return list;
    }

private:
    static QString text(qint64 item, qint64 bill, qint64 line, qint64 stock, int type, double qty, double amount,
                        const QString &date, qint64 unit, bool marked)
    {
        return u"%1 %2.%3 @%4 t%5 %6/%7 %8 u%9 %10"_s
            .arg(QString::number(item).rightJustified(2, u'0'), QString::number(bill).rightJustified(5, u'0'))
            .arg(line)
            .arg(stock)
            .arg(type)
            .arg(qty)
            .arg(amount)
            .arg(date)
            .arg(unit)
            .arg(marked ? u"m"_s : u"-"_s);
    }
};

// Item, bill and line lead each text, zero-padded.
QString itemOf(const QString &movement)
{
    return movement.left(2);
}
QString billLineOf(const QString &movement)
{
    return movement.mid(3, 9);
}

TEST_P(ItemOrderMovements, GiveTheMovementsOfTheQueryItemLinesInBillOrder)
{
    const ItemOrderCase &c = std::get<0>(GetParam());
    Stock::MovementQuery query;
    c.query(query);
    const std::function<bool(const StoredLine &)> marked = [](const StoredLine &line) { return line.date < u"2024-07-01"_s; };
    query.marking = Query::Condition(u"a.fdate < ?"_s, {u"2024-07-01"_s}, {}, Query::Condition::Form::Term);

    QStringList read = movements(Stock::forEachMovement, query);
    // A reader that keeps its statements hands on the same movements in the same order, at its first
    // reading and at the next, on the statements it kept.
    Stock::MovementReader reader;
    const auto throughReader = [&reader](const QSqlDatabase &db, const Stock::MovementQuery &q,
                                         const std::function<bool(const Stock::Movement &)> &visit) {
        return reader.forEachMovement(db, q, visit);
    };
    EXPECT_EQ(movements(throughReader, query), read);
    EXPECT_EQ(movements(throughReader, query), read);
    // An item's lines in the order of bill and line, wherever the item's lines stand.
    if (!c.asStored || !std::get<2>(GetParam())) {
        std::map<QString, QString> lastOfItem;
        for (const QString &movement : std::as_const(read)) {
            QString &last = lastOfItem[itemOf(movement)];
            EXPECT_LE(last, billLineOf(movement)) << qPrintable(movement);
            last = billLineOf(movement);
        }
    }
    read.sort();
    const QStringList all = expected(c, query, query.withUnit || query.withDetail, marked);
    EXPECT_FALSE(all.isEmpty());
    EXPECT_EQ(read, all);

    QStringList byItem = movements(Stock::forEachMovementByItem, query);
    for (qsizetype k = 1; k < byItem.size(); ++k)
        EXPECT_LE(byItem.at(k - 1).left(12), byItem.at(k).left(12)) << qPrintable(byItem.at(k));
    byItem.sort();
    EXPECT_EQ(byItem, expected(c, query, false, marked));
}

bool itemOrderEveryLine(const StoredLine &)
{
    return true;
}

bool itemOrderFebruary(const StoredLine &line)
{
    return line.date >= u"2024-02-01"_s && line.date < u"2024-03-01"_s;
}

INSTANTIATE_TEST_SUITE_P(
    Queries, ItemOrderMovements,
    ::testing::Combine(
        ::testing::Values(
            ItemOrderCase{"every_item", [](Stock::MovementQuery &) {}, itemOrderEveryLine},
            ItemOrderCase{"every_item_with_units", [](Stock::MovementQuery &q) { q.withUnit = true; }, itemOrderEveryLine},
            ItemOrderCase{"every_item_with_bill_fields", [](Stock::MovementQuery &q) { q.withBillFields = true; },
                          itemOrderEveryLine},
            ItemOrderCase{"every_item_without_dates", [](Stock::MovementQuery &q) { q.withDate = false; }, itemOrderEveryLine},
            ItemOrderCase{"every_item_quantities_alone",
                          [](Stock::MovementQuery &q) {
                              q.withLineId = false;
                              q.withAmount = false;
                          },
                          itemOrderEveryLine},
            ItemOrderCase{"units_without_ids_or_amounts",
                          [](Stock::MovementQuery &q) {
                              q.withUnit = true;
                              q.withLineId = false;
                              q.withAmount = false;
                          },
                          itemOrderEveryLine},
            ItemOrderCase{"detail_without_ids",
                          [](Stock::MovementQuery &q) {
                              q.from = QDate(2024, 2, 1);
                              q.to = QDate(2024, 2, 29);
                              q.withDetail = true;
                              q.withLineId = false;
                          },
                          itemOrderFebruary},
            ItemOrderCase{"chosen_items_amounts_alone",
                          [](Stock::MovementQuery &q) {
                              q.items.ids = QList<qint64>{9, 2, 5, 2};
                              q.withLineId = false;
                          },
                          [](const StoredLine &line) { return line.item == 2 || line.item == 5 || line.item == 9; }},
            ItemOrderCase{"a_month",
                          [](Stock::MovementQuery &q) {
                              q.from = QDate(2024, 2, 1);
                              q.to = QDate(2024, 2, 29);
                          },
                          itemOrderFebruary},
            ItemOrderCase{"a_month_with_detail",
                          [](Stock::MovementQuery &q) {
                              q.from = QDate(2024, 2, 1);
                              q.to = QDate(2024, 2, 29);
                              q.withDetail = true;
                          },
                          itemOrderFebruary},
            ItemOrderCase{"chosen_items", [](Stock::MovementQuery &q) { q.items.ids = QList<qint64>{9, 2, 5, 2}; },
                          [](const StoredLine &line) { return line.item == 2 || line.item == 5 || line.item == 9; }},
            ItemOrderCase{"chosen_items_with_detail",
                          [](Stock::MovementQuery &q) {
                              q.items.ids = QList<qint64>{9, 2, 5, 2};
                              q.withDetail = true;
                          },
                          [](const StoredLine &line) { return line.item == 2 || line.item == 5 || line.item == 9; }},
            // One item of twelve: its lines each joined to its bill, where the bill ids are apart as where
            // they are dense.
            ItemOrderCase{"one_item_chosen_with_detail",
                          [](Stock::MovementQuery &q) {
                              q.items.ids = QList<qint64>{7};
                              q.withDetail = true;
                          },
                          [](const StoredLine &line) { return line.item == 7; }},
            ItemOrderCase{"chosen_items_with_units_in_a_month",
                          [](Stock::MovementQuery &q) {
                              q.items.ids = QList<qint64>{9, 2, 5, 2};
                              q.from = QDate(2024, 2, 1);
                              q.to = QDate(2024, 2, 29);
                              q.withUnit = true;
                          },
                          [](const StoredLine &line) {
                              return (line.item == 2 || line.item == 5 || line.item == 9) && itemOrderFebruary(line);
                          }},
            ItemOrderCase{"code_range", [](Stock::MovementQuery &q) { q.items.codes = {u"03"_s, u"06"_s}; },
                          [](const StoredLine &line) { return line.item >= 3 && line.item <= 6; }},
            ItemOrderCase{"dates_and_audited",
                          [](Stock::MovementQuery &q) {
                              q.from = QDate(2024, 3, 1);
                              q.to = QDate(2024, 8, 31);
                              q.checkedOnly = true;
                          },
                          [](const StoredLine &line) {
                              return line.date >= u"2024-03-01"_s && line.date < u"2024-09-01"_s && line.status == 1;
                          }},
            ItemOrderCase{
                "bill_condition",
                [](Stock::MovementQuery &q) {
                    q.bills = Query::Condition(u"a.ftrantype IN (?, ?)"_s, {1, 3}, {}, Query::Condition::Form::Term);
                },
                [](const StoredLine &line) { return line.type == 1 || line.type == 3; }},
            ItemOrderCase{"sided_types", [](Stock::MovementQuery &q) { q.sidedTypes = true; }, itemOrderEveryLine, true},
            ItemOrderCase{"sided_types_with_units",
                          [](Stock::MovementQuery &q) {
                              q.sidedTypes = true;
                              q.withUnit = true;
                          },
                          itemOrderEveryLine, true, true},
            // Ten items of twelve: their lines through the covering item index with every other item's.
            ItemOrderCase{"most_items_chosen",
                          [](Stock::MovementQuery &q) { q.items.ids = QList<qint64>{12, 1, 2, 3, 4, 6, 7, 8, 9, 11, 3}; },
                          [](const StoredLine &line) { return line.item != 5 && line.item != 10; }},
            ItemOrderCase{"most_items_chosen_in_a_month",
                          [](Stock::MovementQuery &q) {
                              q.items.codes = {u"02"_s, u"12"_s};
                              q.from = QDate(2024, 2, 1);
                              q.to = QDate(2024, 2, 29);
                          },
                          [](const StoredLine &line) { return line.item >= 2 && itemOrderFebruary(line); }},
            ItemOrderCase{"most_items_chosen_with_detail",
                          [](Stock::MovementQuery &q) {
                              q.items.codes = {u"02"_s, u"12"_s};
                              q.withDetail = true;
                          },
                          [](const StoredLine &line) { return line.item >= 2; }}),
        ::testing::Bool(), ::testing::Bool()),
    [](const ::testing::TestParamInfo<std::tuple<ItemOrderCase, bool, bool>> &info) {
        return std::string(std::get<0>(info.param).name) + (std::get<1>(info.param) ? "_ids_apart" : "_ids_dense")
            + (std::get<2>(info.param) ? "_bills_edited" : "");
    });

class ItemOrderStops : public ItemOrderMovements
{ };

TEST_P(ItemOrderStops, WhenAskedTo)
{
    for (const auto read : {Stock::forEachMovement, Stock::forEachMovementByItem}) {
        int handed = 0;
        const Status done = read(m_db, {}, [&](const Stock::Movement &) { return ++handed < 3; });
        EXPECT_TRUE(done.ok());
        EXPECT_EQ(handed, 3);
    }
}

INSTANTIATE_TEST_SUITE_P(Reads, ItemOrderStops,
                         ::testing::Combine(::testing::Values(ItemOrderCase{"every_item", {}, {}}), ::testing::Bool(),
                                            ::testing::Values(false)));

} // namespace
