// A change of a stored bill writes what it alters and no more: a line whose item changed takes the new
// item's unit, a line left as it was is not written again, current stock moves by what the change
// alters per item and warehouse, and the negative-stock list looks only where the change lowers stock.

#include "bills/core/billengine.h"
#include "bills/core/tests/billfixtures.h"
#include "common/stock/tests/stockcheck.h"
#include "testsupport/storedtext.h"

#include <sqlite3.h>

#include <cmath>
#include <functional>

using namespace Dovrak;
using namespace Qt::Literals::StringLiterals;

namespace {

using Testing::Issue;
using Testing::MainWarehouse;
using Testing::Receipt;
using Testing::SiteWarehouse;
using Testing::Stocktake;
using Testing::Transfer;

// Items and their units as every set has them: 螺纹钢 in 吨 (1,000 千克), 水泥 in 袋, 钢丝 in 千克.
constexpr int Steel = 7;
constexpr int Cement = 8;
constexpr int Wire = 9;
constexpr int Ton = 1;
constexpr int Kilogram = 2;
constexpr int Bag = 12;
// A unit another program stored on a line; the line's item keeps another one.
constexpr int StoredElsewhere = 61;

class BillChange : public Testing::EngineTest
{
protected:
    void SetUp() override
    {
        Testing::EngineTest::SetUp();
        exec(u"INSERT INTO icitem (fitemid, fnumber, fname, funit, funitid) VALUES (7, '01.007', '螺纹钢', '吨', ?), "
             "(8, '01.008', '水泥', '袋', ?), (9, '01.009', '钢丝', '千克', ?)"_s,
             {Ton, Bag, Kilogram});
    }
    QString units(qint64 bill)
    {
        return Testing::rowsText(m_db, u"SELECT fitemid, funitid FROM icstockbillentry WHERE finterid = ? ORDER BY forderid"_s,
                                 {bill});
    }
    // The lines a change writes, line by line, and the stock rows it writes, as triggers see them.
    void watchWrites()
    {
        exec(u"CREATE TEMP TABLE written (what TEXT)"_s);
        for (const char *event : {"INSERT", "UPDATE", "DELETE"}) {
            const QString row = QLatin1String(event) == u"DELETE" ? u"old"_s : u"new"_s;
            exec(u"CREATE TEMP TRIGGER line_%1 AFTER %1 ON icstockbillentry BEGIN "
                 "INSERT INTO written VALUES ('%1 line ' || %2.fentryid); END"_s.arg(QLatin1String(event), row));
            exec(u"CREATE TEMP TRIGGER stock_%1 AFTER %1 ON tblTimeStock BEGIN "
                 "INSERT INTO written VALUES ('%1 stock ' || %2.fitemid || '@' || ifnull(%2.fstockid, '-')); END"_s.arg(
                     QLatin1String(event), row));
        }
    }
    QString writes()
    {
        const QString text = Testing::rowsText(m_db, u"SELECT what FROM written ORDER BY rowid"_s);
        exec(u"DELETE FROM written"_s);
        return text;
    }
    // The reads of stored lines from here on, until reads(): one line by its id, or every line of the bill.
    void watchReads()
    {
        m_reads.clear();
        sqlite3_trace_v2(Db::sqliteHandle(m_db), SQLITE_TRACE_STMT, &BillChange::traced, &m_reads);
    }
    // The reads noted since watchReads, each once (a save that takes stock below zero is written twice,
    // the list asked between, and each attempt reads the same), and the watch ended.
    QString reads()
    {
        sqlite3_trace_v2(Db::sqliteHandle(m_db), 0, nullptr, nullptr);
        m_reads.removeDuplicates();
        return m_reads.join(u',');
    }
    void TearDown() override
    {
        sqlite3_trace_v2(Db::sqliteHandle(m_db), 0, nullptr, nullptr);
        Testing::EngineTest::TearDown();
    }
    // Saves a change that must be accepted (negative stock kept).
    Bills::SavedBill change(qint64 bill, const Bills::BillDraft &draft,
                            const Bills::SaveOptions &options = Testing::saveOptions())
    {
        const Result<Bills::SavedBill> saved = m_engine->updateBill(bill, draft, options, Testing::keepTheBill);
        EXPECT_TRUE(saved.ok()) << qPrintable(saved.error());
        return saved.ok() ? *saved : Bills::SavedBill();
    }

private:
    static int traced(unsigned, void *reads, void *statement, void *)
    {
        auto *stmt = static_cast<sqlite3_stmt *>(statement);
        const QByteArray sql = sqlite3_sql(stmt);
        if (!sql.startsWith("SELECT fentryid, forderid") || !sql.contains("FROM icstockbillentry"))
            return 0;
        char *expanded = sqlite3_expanded_sql(stmt);
        const QByteArray bound = expanded;
        sqlite3_free(expanded);
        const qsizetype line = bound.indexOf("AND fentryid = ");
        static_cast<QStringList *>(reads)->append(line < 0 ? u"every line"_s
                                                           : u"line "_s + QString::fromLatin1(bound.mid(line + 15)));
        return 0;
    }
    QStringList m_reads;
};

// Every kind in each colour it takes; a red bill keeps its figures negated.
struct KindCase
{
    const char *name;
    int type;
    bool red;
};

class ChangedItem : public BillChange, public ::testing::WithParamInterface<KindCase>
{
protected:
    Bills::BillDraft draft(const QList<Testing::TestLine> &lines)
    {
        const int sign = GetParam().red ? -1 : 1;
        QList<Testing::TestLine> signedLines;
        for (const Testing::TestLine &line : lines)
            signedLines.append({line.item, sign * line.qty, sign * line.amount});
        Bills::BillDraft made = Testing::billDraft(GetParam().type, MainWarehouse,
                                                   GetParam().type == Transfer ? SiteWarehouse : 0, signedLines);
        made.rob = GetParam().red ? 1 : 0;
        return made;
    }
};

// A line stored in 吨 whose item becomes one kept in 千克 is stored in 千克; a line that keeps its item
// keeps the unit it was stored with; a line added takes its item's unit, as every line of a new bill
// does; current stock stays a rebuild.
TEST_P(ChangedItem, TakesTheNewItemsUnit)
{
    const qint64 bill = save(draft({{Steel, 5, 50}, {Cement, 2, 20}}));
    EXPECT_EQ(units(bill), u"7|%1,8|%2"_s.arg(Ton).arg(Bag)) << "a new bill's lines are kept in their items' units";
    exec(u"UPDATE icstockbillentry SET funitid = ? WHERE finterid = ? AND fentryid = 2"_s, {StoredElsewhere, bill});

    Bills::BillDraft changed = draft({{Wire, 5, 50}, {Cement, 2, 20}, {Steel, 1, 10}});
    changed.lines[0].entryId = 1;
    changed.lines[1].entryId = 2;
    change(bill, changed);
    EXPECT_EQ(units(bill), u"9|%1,8|%2,7|%3"_s.arg(Kilogram).arg(StoredElsewhere).arg(Ton));
    EXPECT_TRUE(Testing::stockIsARebuild(m_db));

    // The item typed back: the line takes that item's unit again.
    changed.lines[0] = {1, draft({{Steel, 5, 50}}).lines.first().values};
    changed.lines[2].entryId = 3;
    change(bill, changed);
    EXPECT_EQ(units(bill), u"7|%1,8|%2,7|%1"_s.arg(Ton).arg(StoredElsewhere));
    EXPECT_TRUE(Testing::stockIsARebuild(m_db));
}

// A layout that shows the unit names it in the draft: the unit shown is stored, whatever the item.
TEST_P(ChangedItem, KeepsAUnitTheDraftNames)
{
    Bills::BillDraft shown = draft({{Steel, 5, 50}});
    shown.lineColumns.append(u"funitid"_s);
    shown.lines[0].values.append(StoredElsewhere);
    const qint64 bill = save(shown);
    shown.lines[0].entryId = 1;
    shown.lines[0].values[0] = Wire;
    change(bill, shown);
    EXPECT_EQ(units(bill), u"9|%1"_s.arg(StoredElsewhere));
}

INSTANTIATE_TEST_SUITE_P(Kinds, ChangedItem,
                         ::testing::Values(KindCase{"receipt", Receipt, false}, KindCase{"red_receipt", Receipt, true},
                                           KindCase{"issue", Issue, false}, KindCase{"red_issue", Issue, true},
                                           KindCase{"stocktake", Stocktake, false}, KindCase{"transfer", Transfer, false},
                                           KindCase{"red_transfer", Transfer, true}),
                         [](const ::testing::TestParamInfo<KindCase> &info) { return std::string(info.param.name); });

// A reopened bill of 20 lines saved with one change: the header is written (its change stamp raised),
// the lines the change alters and no other, and the stock of the items and warehouses it moves.
struct WriteCase
{
    const char *name;
    std::function<void(Bills::BillDraft &)> alter;
    const char *writes; // the lines and stock rows written, in order, after the header
    // The stored lines read when the draft names the stored lines and marks those it holds as stored.
    const char *reads;
};

// Whether two lines of draft values hold the same values of the same kinds, as a bill model judges a
// line it holds as stored.
bool sameKindsAndValues(const QVariantList &a, const QVariantList &b)
{
    if (a.size() != b.size())
        return false;
    for (qsizetype k = 0; k < a.size(); ++k) {
        if (a.at(k).typeId() != b.at(k).typeId() || a.at(k) != b.at(k))
            return false;
    }
    return true;
}

class ChangedLines : public BillChange, public ::testing::WithParamInterface<WriteCase>
{
protected:
    // Stores the bill of 20 lines and alters a draft of it as the case does, with the stored line ids
    // and the change stamp of a reopened bill; when `knowingStored`, the draft also names the stored
    // lines and marks each line that holds what its stored line holds. Then saves the change and
    // checks what it wrote and which stored lines it read.
    void changeTheBill(bool knowingStored)
    {
        QList<Testing::TestLine> lines;
        for (int i = 1; i <= 20; ++i) {
            exec(u"INSERT INTO icitem (fitemid, fnumber, fname, funit, funitid) VALUES (?, ?, '材料', '件', 0)"_s,
                 {100 + i, u"02.%1"_s.arg(i)});
            lines.append({100 + i, double(i), 10.0 * i});
        }
        Bills::BillDraft draft = Testing::billDraft(Transfer, SiteWarehouse, MainWarehouse, lines);
        const qint64 bill = save(draft);
        for (qsizetype i = 0; i < draft.lines.size(); ++i)
            draft.lines[i].entryId = int(i + 1);
        draft.changeStamp = 0;
        const QString otherLines =
            u"SELECT finterid, fentryid, fitemid, funitid, fqty, fprice, famount, famountTax, fbatchno, "
            "fmemory, fPriceKept FROM icstockbillentry WHERE fentryid <> 5 AND fentryid <= 20 ORDER BY fentryid"_s;
        const QString stored = Testing::rowsText(m_db, otherLines);
        watchWrites();

        const Bills::BillDraft asStored = draft;
        GetParam().alter(draft);
        if (knowingStored) {
            draft.storedLines = QList<Bills::StoredLine>();
            for (const Bills::BillLine &line : asStored.lines)
                draft.storedLines->append({line.entryId, line.entryId});
            for (Bills::BillLine &line : draft.lines)
                line.asStored = line.entryId > 0 && sameKindsAndValues(line.values, asStored.lines.at(line.entryId - 1).values);
        }
        watchReads();
        const Bills::SavedBill saved = change(bill, draft);
        const QString read = reads();
        EXPECT_EQ(saved.changeStamp, 1);
        EXPECT_EQ(writes(), QString::fromUtf8(GetParam().writes));
        EXPECT_EQ(Testing::rowsText(m_db, otherLines), stored) << "the other lines keep what they held";
        EXPECT_TRUE(Testing::stockIsARebuild(m_db));
        EXPECT_EQ(read, knowingStored ? QString::fromUtf8(GetParam().reads) : u"every line"_s);
    }
};

TEST_P(ChangedLines, WritesWhatTheChangeAlters)
{
    changeTheBill(false);
}

// The same change handed over as a reopened bill's model hands it over: the engine reads only the
// stored lines the draft does not hold as stored (those it changes and those it drops), and writes
// exactly what it writes having read them all.
TEST_P(ChangedLines, ReadsOnlyTheLinesNotHeldAsStored)
{
    changeTheBill(true);
}

INSTANTIATE_TEST_SUITE_P(
    Changes, ChangedLines,
    ::testing::Values(WriteCase{"none", [](Bills::BillDraft &) {}, "", ""},
                      WriteCase{"a_quantity",
                                [](Bills::BillDraft &d) {
                                    d.lines[4].values[1] = 6.5;
                                    d.lines[4].values[3] = 65.0;
                                },
                                "UPDATE line 5,UPDATE stock 105@200,UPDATE stock 105@201", "line 5"},
                      WriteCase{"an_item", [](Bills::BillDraft &d) { d.lines[4].values[0] = Wire; },
                                "UPDATE line 5,INSERT stock 9@200,INSERT stock 9@201,UPDATE stock 105@200,"
                                "UPDATE stock 105@201,DELETE stock 105@200,DELETE stock 105@201",
                                "line 5"},
                      WriteCase{"a_figure_of_the_same_value", [](Bills::BillDraft &d) { d.lines[4].values[1] = qint64(5); }, "",
                                "line 5"},
                      WriteCase{"a_line_dropped", [](Bills::BillDraft &d) { d.lines.removeAt(4); },
                                "DELETE line 5,UPDATE line 6,UPDATE line 7,UPDATE line 8,UPDATE line 9,UPDATE line 10,"
                                "UPDATE line 11,UPDATE line 12,UPDATE line 13,UPDATE line 14,UPDATE line 15,UPDATE line 16,"
                                "UPDATE line 17,UPDATE line 18,UPDATE line 19,UPDATE line 20,UPDATE stock 105@200,"
                                "UPDATE stock 105@201,DELETE stock 105@200,DELETE stock 105@201",
                                "line 5"},
                      WriteCase{"a_line_added",
                                [](Bills::BillDraft &d) {
                                    d.lines.append({0, {Wire, 1.0, 4.0, 4.0}});
                                },
                                "INSERT line 21,INSERT stock 9@200,INSERT stock 9@201", ""}),
    [](const ::testing::TestParamInfo<WriteCase> &info) { return std::string(info.param.name); });

// A draft whose list of stored lines is not the bill's (a line named twice, one named that is not
// stored while a stored one goes unnamed, or a stored one left out, or one named that another program
// deleted without raising the change stamp, taking it out of stock as it went) is not taken: every
// stored line is read, and the change is stored as the draft shows it, the line it no longer holds
// deleted, a line it holds that is gone stored again, and stock is what the lines hold.
TEST_F(BillChange, AListOfStoredLinesThatIsNotTheBillsIsNotTaken)
{
    const struct
    {
        const char *name;
        QList<int> ids;
        int deletedMeanwhile; // the line another program deleted; 0: none
        bool dropsTheLast;    // the draft no longer holds the last line
        QString units;        // item and unit of each line stored, in order
    } lists[] = {{"named twice", {1, 2, 3, 3}, 0, true, u"7|1,8|12"_s},
                 {"one unnamed", {1, 2, 4}, 0, true, u"7|1,8|12"_s},
                 {"the last left out", {1, 2}, 0, true, u"7|1,8|12"_s},
                 {"one left out between", {1, 3}, 0, true, u"7|1,8|12"_s},
                 {"none", {}, 0, true, u"7|1,8|12"_s},
                 {"one deleted meanwhile", {1, 2, 3}, 2, false, u"7|1,8|12,9|2"_s}};
    for (const auto &list : lists) {
        SCOPED_TRACE(list.name);
        Bills::BillDraft draft = Testing::billDraft(Receipt, MainWarehouse, 0, {{Steel, 2, 20}, {Cement, 3, 15}, {Wire, 4, 8}});
        const qint64 bill = save(draft);
        for (qsizetype i = 0; i < draft.lines.size(); ++i) {
            draft.lines[i].entryId = int(i + 1);
            draft.lines[i].asStored = true;
        }
        draft.changeStamp = 0;
        draft.storedLines = QList<Bills::StoredLine>();
        for (const int id : list.ids)
            draft.storedLines->append({id, id});
        if (list.deletedMeanwhile != 0) {
            const Testing::TestLine gone{Cement, 3, 15};
            exec(u"DELETE FROM icstockbillentry WHERE finterid = ? AND fentryid = ?"_s, {bill, list.deletedMeanwhile});
            exec(u"UPDATE tblTimeStock SET fqty = fqty - ?, famount = famount - ? WHERE fitemid = ? AND fstockid = ?"_s,
                 {gone.qty, gone.amount, gone.item, MainWarehouse});
            ASSERT_TRUE(Testing::stockIsARebuild(m_db));
        }
        if (list.dropsTheLast)
            draft.lines.removeLast();
        change(bill, draft);
        EXPECT_EQ(units(bill), list.units) << "the lines the window shows, the dropped one gone";
        EXPECT_TRUE(Testing::stockIsARebuild(m_db));
    }
}

// A list of stored lines with gaps (lines deleted by an earlier change) that names every stored line
// is taken: the change reads only the line it changes.
TEST_F(BillChange, AListWithGapsThatNamesEveryLineIsTaken)
{
    Bills::BillDraft draft = Testing::billDraft(
        Receipt, MainWarehouse, 0, {{Steel, 1, 10}, {Cement, 2, 20}, {Wire, 3, 30}, {Steel, 4, 40}, {Cement, 5, 50}});
    const qint64 bill = save(draft);
    for (qsizetype i = 0; i < draft.lines.size(); ++i)
        draft.lines[i].entryId = int(i + 1);
    draft.changeStamp = 0;
    draft.lines.removeAt(3);
    draft.lines.removeAt(1);
    change(bill, draft);
    ASSERT_EQ(Testing::rowsText(m_db, u"SELECT fentryid, forderid FROM icstockbillentry WHERE finterid = ? ORDER BY fentryid"_s,
                                {bill}),
              u"1|1,3|2,5|3"_s);

    draft.changeStamp = 1;
    draft.storedLines = QList<Bills::StoredLine>{{5, 3}, {1, 1}, {3, 2}};
    for (Bills::BillLine &line : draft.lines)
        line.asStored = true;
    draft.lines[1].values[1] = 4.0;
    draft.lines[1].values[3] = 40.0;
    draft.lines[1].asStored = false;
    watchReads();
    change(bill, draft);
    EXPECT_EQ(reads(), u"line 3"_s);
    EXPECT_EQ(
        Testing::rowsText(m_db, u"SELECT fentryid, fqty FROM icstockbillentry WHERE finterid = ? ORDER BY forderid"_s, {bill}),
        u"1|1.0,3|4.0,5|5.0"_s);
    EXPECT_TRUE(Testing::stockIsARebuild(m_db));
}

// Line columns as the bill designer adds them, one of each kind a column keeps: INTEGER, REAL,
// NUMERIC (as a designer's DATETIME is), TEXT and none.
class DesignedColumns : public BillChange
{
protected:
    void SetUp() override
    {
        BillChange::SetUp();
        exec(u"ALTER TABLE icstockbillentry ADD COLUMN fwhole INTEGER"_s);
        exec(u"ALTER TABLE icstockbillentry ADD COLUMN freal REAL"_s);
        exec(u"ALTER TABLE icstockbillentry ADD COLUMN fwhen DATETIME"_s);
        exec(u"ALTER TABLE icstockbillentry ADD COLUMN fnote VARCHAR(200)"_s);
        exec(u"ALTER TABLE icstockbillentry ADD COLUMN fany"_s);
    }
};

// A line stores the same whichever way a change reaches it: a date left empty as the set's blank date
// and an empty text as '', as a new bill stores them, whether the change takes the line as stored
// (the draft names the stored lines), reads every line (no such list, or the header's warehouse
// changed, which moves every line) or rewrites the line (its quantity changed).
struct WayCase
{
    const char *name;
    bool namesStoredLines;
    bool otherWarehouse;
    bool quantityChanged;
};

class WrittenAlike : public DesignedColumns, public ::testing::WithParamInterface<WayCase>
{
protected:
    QString storedLines(qint64 bill)
    {
        return Testing::rowsText(
            m_db,
            u"SELECT fitemid, fqty, typeof(fwhen), fwhen, typeof(fnote), fnote FROM icstockbillentry WHERE finterid = ? "
            "ORDER BY forderid"_s,
            {bill});
    }
};

TEST_P(WrittenAlike, ALineStoresTheSameWhicheverWayTheChangeTakes)
{
    const WayCase &c = GetParam();
    Bills::BillDraft draft = Testing::billDraft(Receipt, MainWarehouse, 0, {{Steel, 2, 20}, {Cement, 3, 15}});
    draft.lineColumns += QStringList{u"fwhen"_s, u"fnote"_s};
    for (Bills::BillLine &line : draft.lines)
        line.values += QVariantList{QDate(), QString()};
    const qint64 bill = save(draft);
    const QString asNew = u"7|2.0|text|1900-01-01|text|,8|3.0|text|1900-01-01|text|"_s;
    ASSERT_EQ(storedLines(bill), asNew);

    draft.changeStamp = 0;
    for (qsizetype i = 0; i < draft.lines.size(); ++i) {
        draft.lines[i].entryId = int(i + 1);
        draft.lines[i].asStored = c.namesStoredLines;
    }
    if (c.namesStoredLines)
        draft.storedLines = QList<Bills::StoredLine>{{1, 1}, {2, 2}};
    if (c.otherWarehouse)
        draft.headerFields[0].second = SiteWarehouse;
    if (c.quantityChanged) {
        draft.lines[0].values[1] = 4.0;
        draft.lines[0].values[3] = 40.0;
        draft.lines[0].asStored = false;
    }
    change(bill, draft);
    EXPECT_EQ(storedLines(bill), c.quantityChanged ? u"7|4.0|text|1900-01-01|text|,8|3.0|text|1900-01-01|text|"_s : asNew);
    EXPECT_TRUE(Testing::stockIsARebuild(m_db));
}

INSTANTIATE_TEST_SUITE_P(Ways, WrittenAlike,
                         ::testing::Values(WayCase{"as_stored", true, false, false},
                                           WayCase{"as_stored_to_another_warehouse", true, true, false},
                                           WayCase{"as_stored_one_changed_to_another_warehouse", true, true, true},
                                           WayCase{"as_stored_one_changed", true, false, true},
                                           WayCase{"every_line_read", false, false, false},
                                           WayCase{"every_line_read_to_another_warehouse", false, true, false},
                                           WayCase{"every_line_read_one_changed", false, false, true}),
                         [](const ::testing::TestParamInfo<WayCase> &info) { return std::string(info.param.name); });

// The header of a change: the change stamp is always raised, and of the date, the number, the operator
// and the header fields only those that change are written.
TEST_F(BillChange, TheHeaderWritesTheStampAndWhatChanges)
{
    Bills::BillDraft draft = Testing::billDraft(Transfer, SiteWarehouse, MainWarehouse, {{Steel, 2, 20}});
    draft.headerFields.append({u"fexplanation"_s, u"调往工地"_s});
    const qint64 bill = save(draft);
    draft.lines[0].entryId = 1;
    draft.billNo = value(u"SELECT fbillno FROM icstockbill WHERE finterid = ?"_s, {bill}).toString();
    exec(u"CREATE TEMP TABLE written (what TEXT)"_s);
    for (const char *column : {"fChangeStamp", "fdate", "fbillno", "fOperator", "fstockid1", "fstockid2", "fexplanation"})
        exec(
            u"CREATE TEMP TRIGGER header_%1 AFTER UPDATE OF %1 ON icstockbill BEGIN INSERT INTO written VALUES ('%1'); END"_s.arg(
                QLatin1String(column)));

    // The columns written, in the order of their names.
    const auto written = [&] {
        const QString text = Testing::rowsText(m_db, u"SELECT what FROM written ORDER BY what"_s);
        exec(u"DELETE FROM written"_s);
        return text;
    };
    change(bill, draft);
    EXPECT_EQ(written(), u"fChangeStamp"_s) << "saved unchanged";
    draft.date = QDate(2024, 3, 6);
    draft.headerFields[2].second = u"调往二号工地"_s;
    Bills::SaveOptions other = Testing::saveOptions();
    other.operatorId = 2;
    change(bill, draft, other);
    EXPECT_EQ(written(), u"fChangeStamp,fOperator,fdate,fexplanation"_s);
    EXPECT_EQ(
        Testing::rowsText(m_db, u"SELECT fChangeStamp, fdate, fOperator, fstockid1, fstockid2, fexplanation FROM icstockbill"_s),
        u"2|2024-03-06|2|201|200|调往二号工地"_s);

    // A text typed again in other capitals is a change, though its column compares texts without case.
    draft.headerFields[2].second = u"B区"_s;
    change(bill, draft, other);
    EXPECT_EQ(written(), u"fChangeStamp,fexplanation"_s);
    draft.headerFields[2].second = u"b区"_s;
    change(bill, draft, other);
    EXPECT_EQ(written(), u"fChangeStamp,fexplanation"_s);
    EXPECT_EQ(Testing::rowsText(m_db, u"SELECT fexplanation FROM icstockbill"_s), u"b区"_s);
}

// A line rewritten in place stores each column as a new line stores it, whatever the kinds of the
// value stored and the value saved; a line whose columns hold already what writing it would store is
// not written (as SQLite applies the column's affinity: a figure typed as a text into a column of
// numbers, a figure of another kind that equals it), every other line is, in a column of each kind
// (DesignedColumns).
struct KeptCase
{
    const char *column;
    QVariant stored;
    QVariant saved;
    bool written;
};

void PrintTo(const KeptCase &c, std::ostream *out)
{
    *out << c.column << " " << qPrintable(c.stored.toString()) << " -> " << qPrintable(c.saved.toString());
}

class KeptValues : public DesignedColumns, public ::testing::WithParamInterface<KeptCase>
{
protected:
    Bills::BillDraft draft(const QVariant &value)
    {
        Bills::BillDraft made = Testing::billDraft(Receipt, MainWarehouse, 0, {{Steel, 1, 10}});
        // The item as the entry window hands it over: every other column holds its value exactly.
        made.lines[0].values[0] = qint64(Steel);
        made.lineColumns.append(QString::fromLatin1(GetParam().column));
        made.lines[0].values.append(value);
        return made;
    }
    QString storedValue(qint64 bill)
    {
        return Testing::rowsText(
            m_db, u"SELECT typeof(%1), %1 FROM icstockbillentry WHERE finterid = ?"_s.arg(QString::fromLatin1(GetParam().column)),
            {bill});
    }
};

TEST_P(KeptValues, AreStoredAsANewLineStoresThem)
{
    const qint64 fresh = save(draft(GetParam().saved));
    const qint64 bill = save(draft(GetParam().stored));
    watchWrites();
    Bills::BillDraft changed = draft(GetParam().saved);
    changed.lines[0].entryId = 1;
    change(bill, changed);
    EXPECT_EQ(storedValue(bill), storedValue(fresh));
    EXPECT_EQ(writes(), GetParam().written ? u"UPDATE line 1"_s : QString());
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, KeptValues,
    ::testing::Values(KeptCase{"fwhole", 5.0, qint64(5), false}, KeptCase{"fwhole", 5.5, qint64(5), true},
                      KeptCase{"fwhole", u"5"_s, qint64(5), false},
                      KeptCase{"fwhole", qint64(5), u"5"_s, false}, // a text that reads as the number stored
                      KeptCase{"fwhole", qint64(5), u"6"_s, true}, KeptCase{"fnote", u"5.0"_s, 5.0, false},
                      KeptCase{"fwhole", u"五"_s, u"五"_s, false}, KeptCase{"fwhole", QVariant(), qint64(0), true},
                      KeptCase{"fwhole", qint64(0), QVariant(), true}, KeptCase{"fwhole", u"1e2"_s, 100.0, false},
                      KeptCase{"freal", qint64(5), 5.0, false}, KeptCase{"freal", 5.0, qint64(5), false},
                      KeptCase{"fwhole", qint64(5), 5.0, false}, KeptCase{"freal", u"5"_s, 5.0, false},
                      KeptCase{"freal", 5.0, u"5.0"_s, false}, KeptCase{"freal", 0.1, std::nextafter(0.1, 1.0), true},
                      KeptCase{"fwhen", u"2024-04-01"_s, u"2024-04-01"_s, false},
                      KeptCase{"fwhen", u"2024-04-01"_s, u"2024-04-02"_s, true}, KeptCase{"fwhen", u"12"_s, qint64(12), false},
                      KeptCase{"fwhen", qint64(12), u"12"_s, false}, KeptCase{"fwhen", u" 12 "_s, u" 12 "_s, false},
                      KeptCase{"fwhen", u""_s, u""_s, false}, KeptCase{"fwhen", u""_s, QVariant(), true},
                      KeptCase{"fwhen", u""_s, QString(), true}, KeptCase{"fnote", qint64(5), u"5"_s, false},
                      KeptCase{"fnote", u"5"_s, 5.0, true}, KeptCase{"fnote", QString(), u""_s, false},
                      KeptCase{"fnote", u"甲"_s, u"甲 "_s, true}, KeptCase{"fnote", u"甲"_s, u"甲"_s, false},
                      KeptCase{"fany", qint64(5), u"5"_s, true}, KeptCase{"fany", u"5"_s, qint64(5), true},
                      KeptCase{"fany", 5.0, qint64(5), true}, KeptCase{"fany", qint64(5), qint64(5), false},
                      KeptCase{"fany", QString(), QVariant(), false},
                      // A column that compares texts without case still stores the case typed.
                      KeptCase{"fbatchno", u"abc"_s, u"ABC"_s, true}, KeptCase{"fbatchno", u"abc"_s, u"abc"_s, false}));

// The negative-stock list of a change looks where the change lowers stock, and only there: a bill
// kept below zero is saved again with another change without the question, while taking more of the
// item asks it, with what the change takes there and the stock before the change.
TEST_F(BillChange, TheNegativeStockCheckLooksOnlyWhereTheChangeLowersStock)
{
    save(Testing::billDraft(Receipt, MainWarehouse, 0, {{Steel, 3, 30}, {Cement, 10, 10}}));
    Bills::BillDraft issue = Testing::billDraft(Issue, MainWarehouse, 0, {{Steel, 4, 40}, {Cement, 1, 1}});
    issue.lineColumns.append(u"fmemory"_s);
    issue.lines[0].values.append(u""_s);
    issue.lines[1].values.append(u""_s);
    const qint64 bill = save(issue);
    ASSERT_EQ(stock(Steel, MainWarehouse).first, -1.0);
    issue.lines[0].entryId = 1;
    issue.lines[1].entryId = 2;

    QList<Bills::NegativeStockWarning> asked;
    Bills::SaveOptions refused = Testing::saveOptions();
    refused.negativeStockRefused = true;
    const auto changeAsking = [&](const Bills::SaveOptions &options) {
        asked.clear();
        return m_engine->updateBill(bill, issue, options, [&](const Bills::NegativeStockWarning &warning) {
            asked.append(warning);
            return true;
        });
    };
    issue.lines[0].values[4] = u"已签收"_s;
    issue.lines[1].values[1] = 2.0;
    issue.lines[1].values[3] = 2.0;
    EXPECT_TRUE(changeAsking(refused).ok()) << "neither the memo nor more cement takes stock below zero";
    EXPECT_TRUE(asked.isEmpty());

    issue.lines[0].values[1] = 5.0;
    issue.lines[0].values[3] = 50.0;
    EXPECT_EQ(Testing::refusalOf(changeAsking(refused)), Bills::BillRefusal::NegativeStock);
    ASSERT_EQ(asked.size(), 1);
    ASSERT_EQ(asked.first().rows.size(), 1);
    EXPECT_EQ(asked.first().rows.first().itemId, Steel);
    EXPECT_EQ(asked.first().rows.first().billQty, 1.0) << "the change takes 1 more";
    EXPECT_EQ(asked.first().rows.first().stockQty, -2.0);
    EXPECT_EQ(asked.first().rows.first().stockBefore, -1.0) << "the stock before the change";
    EXPECT_TRUE(changeAsking(Testing::saveOptions()).ok());
    EXPECT_EQ(stock(Steel, MainWarehouse).first, -2.0);
    EXPECT_TRUE(Testing::stockIsARebuild(m_db));
}

} // namespace
