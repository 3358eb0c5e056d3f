// Storing records of a class: checks, the tree columns, the class table and the one transaction.

#include "basicdata/core/itemunit.h"
#include "basicdata/core/recordsave.h"
#include "basicdata/core/tests/basicdatatest.h"
#include "testsupport/qstringprinting.h"
#include "testsupport/storedtext.h"

#include <gtest/gtest.h>

using namespace Dovrak;
using namespace Dovrak::BasicData;
using namespace Qt::StringLiterals;

class RecordSave : public BasicData::Testing::BasicDataTest
{
protected:
    Result<qint64> insert(const RecordInput &input, bool answer = true)
    {
        return insertBasicInfo(db(), itemClass(3), input, [this, answer](const QString &question) {
            questions.append(question);
            return answer;
        });
    }
    Result<qint64> update(qint64 id, const RecordInput &input)
    {
        return updateBasicInfo(db(), itemClass(3), id, input, [](const QString &) { return true; });
    }
    int itemCount() const { return value(u"SELECT count(*) FROM tblItem"_s).toInt(); }
    int icitemCount() const { return value(u"SELECT count(*) FROM icitem"_s).toInt(); }

    QStringList questions;
};

TEST_F(RecordSave, ANewRecordGetsItsPlaceInTheTreeAndItsClassRow)
{
    const int top = addCategory(3, 0, u"R1"_s, u"钢材"_s);
    const int below = addCategory(3, top, u"01"_s, u"螺纹钢"_s);
    const int before = value(u"SELECT fmaxnum FROM tblMaxNum WHERE ftablename = 'tblItem'"_s).toInt();
    const auto saved = insert(recordInput(3, below, u"001"_s, u"螺纹钢 HRB400 Φ12"_s,
                                          {{u"fModel"_s, u"Φ12"_s}, {u"fUnit"_s, u"吨"_s}, {u"fInPrice"_s, u"4200.5"_s}}));
    ASSERT_TRUE(saved.ok()) << saved.error().toStdString();
    EXPECT_EQ(saved.value(), before + 1);
    const QString path = u".%1.%2.%3."_s.arg(top).arg(below).arg(saved.value());
    EXPECT_EQ(
        Dovrak::Testing::rowsText(db(),
                                  u"SELECT fNBNumber, fdepth, fparentid, fnumber, fshortnumber, fisdetail, fislock FROM tblItem "
                                  "WHERE fitemid = ?"_s,
                                  {saved.value()}),
        u"%1|3|%2|R1.01.001|001|1|0"_s.arg(path).arg(below));
    EXPECT_EQ(Dovrak::Testing::rowsText(db(), u"SELECT fname, fmodel, funit, fInPrice FROM icitem WHERE fitemid = ?"_s,
                                        {saved.value()}),
              u"螺纹钢 HRB400 Φ12|Φ12|吨|4200.5"_s);
}

// An item's unit is one record: the unit typed names a record of tblMeasureUnit, and the item stores
// that record (funitid, which its new lines are stored with) and its name as the record spells it
// (funit, which its bills show). A text that names no record, or no text, stores no record. The same
// on a new item and on each change of an item.
TEST_F(RecordSave, AnItemStoresTheUnitRecordItsTypedUnitNames)
{
    const struct
    {
        QString typed;
        QString stored; // funit|funitid
    } cases[] = {
        {u"吨"_s, u"吨|1"_s}, {u"千克"_s, u"千克|2"_s}, {u" 立方米 "_s, u"立方米|3"_s},
        {u"捆"_s, u"捆|0"_s}, {QString(), u"|0"_s},     {u"平方米"_s, u"平方米|10"_s},
    };
    const QString unitOf = u"SELECT funit, funitid FROM icitem WHERE fitemid = ?"_s;
    qint64 item = 0;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.typed.toStdString());
        const RecordInput input = recordInput(3, 0, u"U01"_s, u"盘螺"_s, {{u"fUnit"_s, c.typed}});
        const Result<qint64> saved = item ? update(item, input) : insert(input);
        ASSERT_TRUE(saved.ok()) << saved.error().toStdString();
        item = *saved;
        EXPECT_EQ(Dovrak::Testing::rowsText(db(), unitOf, {item}), c.stored);
        const RecordInput fresh = recordInput(3, 0, u"U02"_s, u"新盘螺"_s, {{u"fUnit"_s, c.typed}});
        const Result<qint64> added = insert(fresh);
        ASSERT_TRUE(added.ok()) << added.error().toStdString();
        EXPECT_EQ(Dovrak::Testing::rowsText(db(), unitOf, {*added}), c.stored) << "a new item";
        exec(u"DELETE FROM icitem WHERE fitemid = ?"_s, {*added});
        exec(u"DELETE FROM tblItem WHERE fitemid = ?"_s, {*added});
    }
}

// Quantities are stored in the unit of their day and never converted; only the daily report turns them
// into the item's unit, by each unit's factor. So an item that has bill lines, opening rows that hold
// something, period rows or current stock may take a unit only where its quantities read the same: its
// own record (typed again), another record of the same factor, or, where either unit has no record, the
// same text. Any other unit is refused with the reason, and nothing of the save is stored. An item
// without history (an opening row of no quantity and no amount is none), or without a unit yet, takes
// any unit.
TEST_F(RecordSave, AnItemWithHistoryTakesOnlyAUnitOfTheFactorItHas)
{
    // 吨 is record 1 (factor 1,000), 千克 2 and 块 4 (factor 1); 公吨 another record of factor 1,000.
    exec(u"INSERT INTO tblMeasureUnit (fitemid, fname, fxs) VALUES (9101, '公吨', 1000)"_s);
    const struct
    {
        const char *history;
        QString sql; // writes the history of the item bound; empty: none
        bool counts; // whether it is history that keeps the unit's factor
    } histories[] = {
        {"no history", QString(), false},
        {"a bill line",
         u"INSERT INTO icstockbillentry (finterid, fentryid, fitemid, funitid, fqty) "
         "SELECT fitemid, 1, fitemid, 1, 5 FROM icitem WHERE fitemid = ?"_s,
         true},
        {"an opening row", u"INSERT INTO tblStockbal (fstockid, fitemid, funitid, fqty) VALUES (200, ?, 1, 5)"_s, true},
        {"an opening row of an amount alone", u"INSERT INTO tblStockbal (fitemid, fqty, famount) VALUES (?, 0, 20)"_s, true},
        {"an opening row holding nothing",
         u"INSERT INTO tblStockbal (fitemid, funitid, fqty, fprice, famount, fmemory) VALUES (?, 1, 0, 5, 0, '待盘')"_s, false},
        {"a period row",
         u"INSERT INTO tblStockbal (fyear, fperiod, ftypeid, fstockid, fitemid, funitid, fqty) "
         "VALUES (2024, 3, 2, 200, ?, 1, 0)"_s,
         true},
        {"current stock", u"INSERT INTO tblTimeStock (fitemid, fstockid, fqty) VALUES (?, 200, 5)"_s, true},
    };
    const struct
    {
        QString from;
        QString to;
        QString stored;       // funit|funitid once saved
        bool keptWithHistory; // whether an item with history takes it
    } changes[] = {
        {u"吨"_s, u" 吨 "_s, u"吨|1"_s, true},    {u"吨"_s, u"公吨"_s, u"公吨|9101"_s, true},
        {u"千克"_s, u"块"_s, u"块|4"_s, true},    {u"捆"_s, u"捆"_s, u"捆|0"_s, true},
        {u"吨"_s, u"千克"_s, u"千克|2"_s, false}, {u"吨"_s, u"捆"_s, u"捆|0"_s, false},
        {u"吨"_s, QString(), u"|0"_s, false},     {u"捆"_s, u"扎"_s, u"扎|0"_s, false},
        {u"捆"_s, u"千克"_s, u"千克|2"_s, false}, {QString(), u"吨"_s, u"吨|1"_s, true},
    };
    const QString unitOf = u"SELECT funit, funitid, fmodel FROM icitem WHERE fitemid = ?"_s;
    int code = 0;
    for (const auto &h : histories) {
        for (const auto &c : changes) {
            SCOPED_TRACE(u"%1: %2 → %3"_s.arg(QString::fromUtf8(h.history), c.from, c.to).toStdString());
            const QString shortNumber = u"H%1"_s.arg(++code, 3, 10, QChar(u'0'));
            const int item = addRecord(3, 0, shortNumber, u"钢筋"_s, {{u"fUnit"_s, c.from}, {u"fModel"_s, u"Φ12"_s}});
            ASSERT_NE(item, 0);
            if (!h.sql.isEmpty())
                exec(h.sql, {item});
            const QString before = Dovrak::Testing::rowsText(db(), unitOf, {item});
            const Result<qint64> saved = update(
                item, recordInput(3, 0, shortNumber, u"钢筋"_s, {{u"fUnit"_s, c.to}, {u"fModel"_s, u"Φ14"_s}}));
            if (!h.counts || c.keptWithHistory) {
                ASSERT_TRUE(saved.ok()) << saved.error().toStdString();
                EXPECT_EQ(Dovrak::Testing::rowsText(db(), unitOf, {item}), c.stored + u"|Φ14"_s);
                continue;
            }
            EXPECT_TRUE(saved.wasRefused());
            EXPECT_EQ(saved.error(), unitChangeRefusedMessage(c.from, c.to.trimmed()));
            EXPECT_EQ(Dovrak::Testing::rowsText(db(), unitOf, {item}), before) << "nothing of the save is stored";
        }
    }
    // The words of the refusal.
    EXPECT_EQ(unitChangeRefusedMessage(u"吨"_s, u"千克"_s),
              u"计量单位不能由\"吨\"改为\"千克\"：该货品已有单据、期初余额或库存，"
              "已记的数量不随单位换算，只能改为换算系数相同的单位!"_s);
    EXPECT_EQ(
        unitChangeRefusedMessage(u"捆"_s, QString()),
        u"计量单位不能由\"捆\"改为空：该货品已有单据、期初余额或库存，已记的数量不随单位换算，只能改为换算系数相同的单位!"_s);
}

// Where several unit records have the item's unit text (records of one name may differ in factor, by
// which the daily report converts), an item keeps its own record among them; an item that has none of
// them, a new one among them, takes the first by id.
TEST_F(RecordSave, AnItemKeepsItsOwnUnitRecordAmongRecordsOfItsName)
{
    exec(u"INSERT INTO tblMeasureUnit (fitemid, fname, fxs) VALUES (9201, '箱', 12), (9202, '箱', 1)"_s);
    const int item = addRecord(3, 0, u"K01"_s, u"瓷砖"_s, {{u"fUnit"_s, u"箱"_s}});
    const QString unitOf = u"SELECT funit, funitid FROM icitem WHERE fitemid = ?"_s;
    EXPECT_EQ(Dovrak::Testing::rowsText(db(), unitOf, {item}), u"箱|9201"_s) << "a new item: the first by id";
    exec(u"UPDATE icitem SET funitid = 9202 WHERE fitemid = ?"_s, {item});
    exec(u"INSERT INTO tblStockbal (fstockid, fitemid, funitid, fqty) VALUES (200, ?, 9202, 5)"_s, {item});
    const Result<qint64> saved = update(item, recordInput(3, 0, u"K01"_s, u"瓷砖 300×300"_s, {{u"fUnit"_s, u"箱"_s}}));
    ASSERT_TRUE(saved.ok()) << saved.error().toStdString();
    EXPECT_EQ(Dovrak::Testing::rowsText(db(), unitOf, {item}), u"箱|9202"_s);
}

TEST_F(RecordSave, EmptyTypedFieldsAreStoredAsTheirEmptyValues)
{
    const auto saved = insert(recordInput(3, 0, u"R201"_s, u"O'Neil 水泥"_s, {{u"fF"_s, u"  "_s}, {u"fD"_s, u" "_s}}));
    ASSERT_TRUE(saved.ok()) << saved.error().toStdString();
    EXPECT_EQ(Dovrak::Testing::rowsText(db(), u"SELECT fname, fF, fD, fA FROM icitem WHERE fitemid = ?"_s, {saved.value()}),
              u"O'Neil 水泥|1900-01-01|0.0|"_s);
}

TEST_F(RecordSave, RefusalsStoreNothing)
{
    addRecord(3, 0, u"R301"_s, u"已有货品"_s);
    const int items = itemCount();
    const int classRows = icitemCount();
    const int counter = value(u"SELECT fmaxnum FROM tblMaxNum WHERE ftablename = 'tblItem'"_s).toInt();

    RecordInput blankName = recordInput(3, 0, u"R302"_s, u"   "_s);
    EXPECT_EQ(insert(blankName).error(), u"名称"_s + MsgRequiredSuffix);
    const Result<qint64> taken = insert(recordInput(3, 0, u"R301"_s, u"重复代码"_s));
    EXPECT_EQ(taken.error(), MsgCodeExists);
    EXPECT_TRUE(taken.wasRefused()) << "the window shows a refusal as a warning";
    EXPECT_EQ(insert(recordInput(3, 0, u"R303"_s, u"重量"_s, {{u"fD"_s, u"12 kg"_s}})).error(), u"单重"_s + MsgNotANumber);
    RecordInput strayParent = recordInput(3, 0, u"R304"_s, u"没有分类"_s);
    strayParent.parentId = value(u"SELECT max(fitemid) FROM tblItem WHERE fisdetail = 1"_s).toInt();
    EXPECT_EQ(insert(strayParent).error(), MsgNoSuchParent);

    EXPECT_EQ(itemCount(), items);
    EXPECT_EQ(icitemCount(), classRows);
    EXPECT_EQ(value(u"SELECT fmaxnum FROM tblMaxNum WHERE ftablename = 'tblItem'"_s).toInt(), counter);
}

TEST_F(RecordSave, TheNameOfACategoryIsAskedAbout)
{
    addCategory(3, 0, u"R4"_s, u"五金"_s);
    const int items = itemCount();
    const auto declined = insert(recordInput(3, 0, u"R401"_s, u"五金"_s), false);
    EXPECT_TRUE(declined.wasCancelled());
    EXPECT_TRUE(declined.error().isEmpty());
    EXPECT_EQ(questions, QStringList{u"五金"_s + MsgNameExistsSuffix});
    EXPECT_EQ(itemCount(), items);
    EXPECT_TRUE(insert(recordInput(3, 0, u"R401"_s, u"五金"_s), true).ok());
    // The name of another record raises no question.
    addRecord(3, 0, u"R403"_s, u"铁丝"_s);
    questions.clear();
    EXPECT_TRUE(insert(recordInput(3, 0, u"R404"_s, u"铁丝"_s), false).ok());
    EXPECT_TRUE(questions.isEmpty());
}

TEST_F(RecordSave, AnEditKeepsItsOwnCodeAndMovesToAnotherCategory)
{
    const int id = addRecord(3, 0, u"R501"_s, u"铁钉"_s);
    const int category = addCategory(3, 0, u"R5"_s, u"紧固件"_s);
    RecordInput edited = recordInput(3, 0, u"R501"_s, u"铁钉 50mm"_s);
    ASSERT_TRUE(update(id, edited).ok());
    EXPECT_EQ(value(u"SELECT fname FROM icitem WHERE fitemid = ?"_s, {id}).toString(), u"铁钉 50mm"_s);

    RecordInput moved = recordInput(3, category, u"001"_s, u"铁钉 50mm"_s);
    ASSERT_TRUE(update(id, moved).ok());
    EXPECT_EQ(Dovrak::Testing::rowsText(db(), u"SELECT fNBNumber, fnumber, fdepth FROM tblItem WHERE fitemid = ?"_s, {id}),
              u".%1.%2.|R5.001|2"_s.arg(category).arg(id));
    EXPECT_EQ(value(u"SELECT fnumber FROM icitem WHERE fitemid = ?"_s, {id}).toString(), u"R5.001"_s);
}

TEST_F(RecordSave, ALockedRecordIsNotChanged)
{
    const int id = addRecord(3, 0, u"R601"_s, u"旧货品"_s);
    exec(u"UPDATE tblItem SET fislock = 1 WHERE fitemid = ?"_s, {id});
    EXPECT_EQ(update(id, recordInput(3, 0, u"R601"_s, u"新名字"_s)).error(), MsgRecordLocked);
    EXPECT_EQ(value(u"SELECT fname FROM icitem WHERE fitemid = ?"_s, {id}).toString(), u"旧货品"_s);
    EXPECT_EQ(update(987654, recordInput(3, 0, u"R602"_s, u"不存在"_s)).error(), MsgRecordMissing);
}

TEST_F(RecordSave, AFailedSecondWriteLeavesNeitherRow)
{
    // The tblItem row of the next id exists already, so the second insert of the save fails.
    const int next = value(u"SELECT fmaxnum + 1 FROM tblMaxNum WHERE ftablename = 'tblItem'"_s).toInt();
    exec(u"INSERT INTO tblItem (fitemid, fnumber, fname, fitemclassid, fisdetail) VALUES (?, 'X', 'X', 99, 1)"_s, {next});
    const int classRows = icitemCount();
    const auto failed = insert(recordInput(3, 0, u"R701"_s, u"失败的货品"_s));
    EXPECT_FALSE(failed.ok());
    EXPECT_EQ(failed.kind(), Failure::Error);
    EXPECT_EQ(icitemCount(), classRows);
    EXPECT_EQ(value(u"SELECT count(*) FROM icitem WHERE fitemid = ?"_s, {next}).toInt(), 0);
}

TEST_F(RecordSave, RequiredFieldsNameTheFirstEmptyOne)
{
    RecordInput input = recordInput(3, 0, u"R801"_s, u"名称"_s);
    EXPECT_TRUE(checkRequiredFields(input).ok());
    input.values[ShortNumberRow] = u"  "_s;
    input.values[NameRow] = QString();
    EXPECT_EQ(checkRequiredFields(input).error(), u"短代码"_s + MsgRequiredSuffix);
}

// A price or a stock level below zero, or a minimum above the maximum, is refused naming the field; a
// blank figure is stored as 0 and judged so. Nothing of a refused record is stored.
TEST_F(RecordSave, ItemFiguresBelowZeroOrCrossedLevelsAreRefused)
{
    const int id = addRecord(3, 0, u"R801"_s, u"防水卷材"_s,
                             {{u"fMinQty"_s, u"2"_s}, {u"fMaxQty"_s, u"9"_s}, {u"fInPrice"_s, u"3"_s}, {u"fOutPrice"_s, u"4"_s}});
    const auto levels = [](const QString &minimum, const QString &maximum) {
        return QHash<QString, QString>{{u"fMinQty"_s, minimum}, {u"fMaxQty"_s, maximum}};
    };
    const auto prices = [](const QString &in, const QString &out) {
        return QHash<QString, QString>{{u"fInPrice"_s, in}, {u"fOutPrice"_s, out}};
    };
    struct Case
    {
        QHash<QString, QString> figures;
        QString refusal; // empty: stored
    };
    const Case cases[] = {
        {levels(u"-5"_s, u"-5"_s), u"最低库存不能为负数!"_s},
        {levels(u"1234.56"_s, u"-5"_s), u"最高库存不能为负数!"_s},
        {levels(u"1234.56"_s, u"100"_s), u"最低库存不能大于最高库存!"_s},
        {levels(u"5"_s, u" "_s), u"最低库存不能大于最高库存!"_s},
        {levels(u"0.01"_s, u"0"_s), u"最低库存不能大于最高库存!"_s},
        {levels(u"-0.5"_s, u""_s), u"最低库存不能为负数!"_s},
        {levels(u"12.5"_s, u"12.5"_s), QString()},
        {levels(u""_s, u"30"_s), QString()},
        {levels(u""_s, u""_s), QString()},
        {prices(u"-5"_s, u"4"_s), u"采购价不能为负数!"_s},
        {prices(u"3"_s, u"-0.01"_s), u"销售价不能为负数!"_s},
        {prices(u"-1"_s, u"-1"_s), u"采购价不能为负数!"_s},
        {prices(u"0"_s, u""_s), QString()},
        {prices(u"1234.5"_s, u"0.01"_s), QString()},
    };
    const QString stored = u"SELECT fMinQty, fMaxQty, fInPrice, fOutPrice FROM icitem WHERE fitemid = ?"_s;
    for (const Case &c : cases) {
        SCOPED_TRACE(qPrintable(QStringList(c.figures.values()).join(u" / "_s)));
        const QString before = Dovrak::Testing::rowsText(db(), stored, {id});
        const int items = itemCount();
        const Result<qint64> inserted = insert(recordInput(3, 0, u"R802"_s, u"新卷材"_s, c.figures));
        const Result<qint64> updated = update(id, recordInput(3, 0, u"R801"_s, u"防水卷材"_s, c.figures));
        if (c.refusal.isEmpty()) {
            ASSERT_TRUE(inserted.ok() && updated.ok()) << qPrintable(inserted.error() + updated.error());
            for (auto figure = c.figures.cbegin(); figure != c.figures.cend(); ++figure) {
                EXPECT_EQ(value(u"SELECT %1 FROM icitem WHERE fitemid = ?"_s.arg(figure.key()), {id}).toDouble(),
                          figure.value().toDouble())
                    << qPrintable(figure.key());
            }
            exec(u"DELETE FROM icitem WHERE fitemid = ?"_s, {*inserted});
            exec(u"DELETE FROM tblItem WHERE fitemid = ?"_s, {*inserted});
            continue;
        }
        EXPECT_TRUE(inserted.wasRefused());
        EXPECT_EQ(inserted.error(), c.refusal);
        EXPECT_EQ(updated.error(), c.refusal);
        EXPECT_EQ(itemCount(), items);
        EXPECT_EQ(Dovrak::Testing::rowsText(db(), stored, {id}), before);
    }
}
