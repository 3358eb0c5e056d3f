// The record window: its grid from the class's fields, codes, categories, and saving.

#include "basicdata/core/classschema.h"
#include "basicdata/core/recordsave.h"
#include "basicdata/core/tests/basicdatatest.h"
#include "basicdata/windows/entrygrid.h"
#include "basicdata/windows/frmbasicinfo.h"
#include "testsupport/combocells.h"
#include "testsupport/modal.h"
#include "testsupport/sheettyping.h"
#include "testsupport/storedtext.h"

#include "common/ui/sheet.h"
#include "testsupport/testenvironment.h"

#include <QAction>
#include <QApplication>
#include <QInputMethodEvent>
#include <QTest>
#include <QToolBar>

using namespace Dovrak;
using namespace Dovrak::BasicData;
using namespace Dovrak::BasicData::Testing;
using Dovrak::Testing::control;
using Dovrak::Testing::whenOpen;
using namespace Qt::StringLiterals;

class EntryWindow : public BasicDataTest
{
protected:
    // The record window as the list window of the class opens it.
    std::unique_ptr<frmBasicInfo> open(int classId, EditMode mode, int itemId = 0)
    {
        list.call.connectionString = accountSetPath();
        list.itemClass = itemClass(classId);
        auto window = std::make_unique<frmBasicInfo>(RecordContext{mode, itemId, &list});
        window->load();
        window->show();
        grid = control<Sheet>(window.get(), u"fps1"_s)->sheetModel();
        return window;
    }

    // The row of the field with this caption.
    int rowOf(const QString &caption) const
    {
        for (int row = 0; row < grid->rowCount(); ++row) {
            if (grid->text(row, RecordEntryGrid::Caption) == caption)
                return row;
        }
        ADD_FAILURE() << "no row " << caption.toStdString();
        return 0;
    }
    QString shown(const QString &caption) const { return grid->text(rowOf(caption), RecordEntryGrid::Value); }
    // Typed or chosen by the user.
    void type(const QString &caption, const QVariant &text)
    {
        grid->setData(grid->index(rowOf(caption), RecordEntryGrid::Value), text);
    }
    static void press(QWidget *window, const QString &key) { control<QAction>(window, key)->trigger(); }

    SheetModel *grid = nullptr;
    ListContext list; // the context of the list window the record window came from
};

TEST_F(EntryWindow, ANewRecordIsProposedItsCodeUnderTheCategory)
{
    const int category = addCategory(9, 0, u"W1"_s, u"施工队"_s);
    addRecord(9, category, u"001"_s, u"李四"_s);
    list.currentParentId = category;
    auto window = open(9, EditMode::New);
    EXPECT_EQ(window->windowTitle(), itemClass(9).name + u"新增"_s);
    EXPECT_EQ(shown(u"短代码"_s), u"002"_s);
    EXPECT_EQ(shown(u"代码"_s), u"W1.002"_s);
    EXPECT_EQ(shown(u"所属分类"_s), u"施工队(W1)"_s);
    EXPECT_TRUE(grid->isCellLocked(rowOf(u"代码"_s), RecordEntryGrid::Value));
    EXPECT_FALSE(control<QAction>(window.get(), u"First"_s)->isVisible());

    // Choosing "无" makes the full code the short code; typing a short code recomposes it.
    type(u"所属分类"_s, u"无"_s);
    EXPECT_EQ(shown(u"代码"_s), u"002"_s);
    EXPECT_EQ(list.currentParentId, 0);
    type(u"所属分类"_s, u"施工队(W1)"_s);
    type(u"短代码"_s, u"077"_s);
    EXPECT_EQ(shown(u"代码"_s), u"W1.077"_s);
}

TEST_F(EntryWindow, SavingANewRecordWithAChineseNameClearsForTheNext)
{
    const int department = addRecord(5, 0, u"D9"_s, u"工程部"_s);
    Q_UNUSED(department);
    list.currentParentId = 0;
    auto window = open(9, EditMode::New);
    const QString shortNumber = shown(u"短代码"_s);
    type(u"名称"_s, u"王小明"_s);
    type(u"性别"_s, u"男"_s);
    press(window.get(), u"Save"_s);
    EXPECT_EQ(Dovrak::Testing::messages().lastText(), u"数据保存成功!"_s);
    const int id = window->context().recordId;
    EXPECT_EQ(Dovrak::Testing::rowsText(m_db, u"SELECT fname, fSex, fnumber FROM tblEmp WHERE fitemid = ?"_s, {id}),
              u"王小明|男|"_s + shortNumber);
    EXPECT_TRUE(window->savedAny());
    // Cleared for the next record, with the next short code.
    EXPECT_EQ(shown(u"名称"_s), QString());
    EXPECT_NE(shown(u"短代码"_s), shortNumber);
    EXPECT_EQ(window->context().mode, EditMode::New);
}

TEST_F(EntryWindow, WithoutSaveAndNewTheSecondSaveUpdatesTheSameRecord)
{
    list.stayAfterSave = false;
    auto window = open(4, EditMode::New);
    control<QAction>(window.get(), u"MenuNewAfterSave"_s)->trigger();
    EXPECT_TRUE(list.stayAfterSave);
    type(u"名称"_s, u"五号仓库"_s);
    press(window.get(), u"Save"_s);
    const int id = window->context().recordId;
    EXPECT_EQ(window->context().mode, EditMode::Edit);
    type(u"名称"_s, u"五号仓库(新)"_s);
    press(window.get(), u"Save"_s);
    EXPECT_EQ(Dovrak::Testing::messages().texts(), (QStringList{u"数据保存成功!"_s, u"数据修改成功!"_s}));
    EXPECT_EQ(value(u"SELECT fname FROM tblItem WHERE fitemid = ?"_s, {id}).toString(), u"五号仓库(新)"_s);
    EXPECT_EQ(value(u"SELECT count(*) FROM tblItem WHERE fname LIKE '五号仓库%'"_s).toInt(), 1);
}

TEST_F(EntryWindow, EditingShowsTheRecordAndCopyMakesASecondOne)
{
    const int category = addCategory(3, 0, u"V1"_s, u"管材"_s);
    const int id = addRecord(3, category, u"001"_s, u"PPR 管 Φ25"_s,
                             {{u"fModel"_s, u"Φ25"_s}, {u"fInPrice"_s, u"12.5"_s}, {u"fF"_s, u"2026-03-01"_s}});
    auto window = open(3, EditMode::Edit, id);
    EXPECT_EQ(window->windowTitle(), u"货品修改"_s);
    EXPECT_EQ(shown(u"名称"_s), u"PPR 管 Φ25"_s);
    EXPECT_EQ(shown(u"规格型号"_s), u"Φ25"_s);
    EXPECT_EQ(grid->value(rowOf(u"生产日期"_s), RecordEntryGrid::Value).toDate(), QDate(2026, 3, 1));
    EXPECT_EQ(grid->value(rowOf(u"采购价"_s), RecordEntryGrid::Value).toDouble(), 12.5);
    EXPECT_EQ(shown(u"所属分类"_s), u"管材(V1)"_s);
    EXPECT_FALSE(control<QAction>(window.get(), u"Parent"_s)->isEnabled());

    list.currentParentId = category;
    press(window.get(), u"Copy"_s);
    EXPECT_EQ(shown(u"短代码"_s), u"002"_s);
    EXPECT_EQ(shown(u"代码"_s), u"V1.002"_s);
    press(window.get(), u"Save"_s);
    const int copy = window->context().recordId;
    EXPECT_NE(copy, id);
    EXPECT_EQ(Dovrak::Testing::rowsText(m_db, u"SELECT fmodel, fInPrice, fF FROM icitem WHERE fitemid = ?"_s, {copy}),
              u"Φ25|12.5|2026-03-01"_s);
    EXPECT_EQ(value(u"SELECT fparentid FROM tblItem WHERE fitemid = ?"_s, {copy}).toInt(), category);
}

// 基础资料 → 货品 → 01.002 (in 吨) → 计量单位 typed over with 千克 → 保存, by keys and a click: refused
// while the item has bills, opening rows and stock in 吨, whose quantities 千克 would misread. Without
// them the item stores the unit's record with its text, so that its new lines are stored in the unit
// they show.
TEST_F(EntryWindow, AnItemsUnitTypedOverIsStoredAsTheUnitsRecord)
{
    const QString unitOf = u"SELECT funit, funitid FROM icitem WHERE fitemid = 111"_s;
    ASSERT_EQ(Dovrak::Testing::rowsText(m_db, unitOf), u"吨|1"_s);
    auto window = open(3, EditMode::Edit, 111);
    Dovrak::Testing::activate(window.get());
    Sheet &sheet = *control<Sheet>(window.get(), u"fps1"_s);
    const auto typeUnit = [&](const QString &unit) {
        ASSERT_TRUE(sheet.setCurrentCell(rowOf(u"计量单位"_s), RecordEntryGrid::Value));
        sheet.setFocus();
        QTest::keyClick(&sheet, Qt::Key_F2);
        QWidget *editor = QApplication::focusWidget();
        ASSERT_NE(editor, &sheet);
        QTest::keyClick(editor, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(editor, Qt::Key_Backspace);
        QInputMethodEvent typed; // Chinese comes through the input method
        typed.setCommitString(unit);
        QApplication::sendEvent(editor, &typed);
        QTest::keyClick(editor, Qt::Key_Tab);
        QCoreApplication::processEvents();
    };
    auto *toolbar = window->findChild<QToolBar *>();
    ASSERT_NE(toolbar, nullptr);
    QWidget *saveButton = toolbar->widgetForAction(control<QAction>(window.get(), u"Save"_s));
    ASSERT_NE(saveButton, nullptr);

    typeUnit(u"千克"_s);
    EXPECT_EQ(shown(u"计量单位"_s), u"千克"_s);
    QTest::mouseClick(saveButton, Qt::LeftButton);
    EXPECT_EQ(Dovrak::Testing::messages().lastText(),
              u"计量单位不能由\"吨\"改为\"千克\"：该货品已有单据、期初余额或库存，已记的数量不随单位换算，"
              "只能改为换算系数相同的单位!"_s);
    EXPECT_EQ(Dovrak::Testing::rowsText(m_db, unitOf), u"吨|1"_s);
    EXPECT_EQ(shown(u"计量单位"_s), u"千克"_s) << "the window keeps what was typed";

    for (const QString &table : {u"icstockbillentry"_s, u"tblStockbal"_s, u"tblTimeStock"_s})
        exec(u"DELETE FROM %1 WHERE fitemid = 111"_s.arg(table));
    QTest::mouseClick(saveButton, Qt::LeftButton);
    EXPECT_EQ(Dovrak::Testing::messages().lastText(), u"数据修改成功!"_s);
    EXPECT_EQ(Dovrak::Testing::rowsText(m_db, unitOf), u"千克|2"_s);

    // A unit the set keeps no record of is stored as typed, with no record.
    typeUnit(u"捆"_s);
    QTest::mouseClick(saveButton, Qt::LeftButton);
    EXPECT_EQ(Dovrak::Testing::rowsText(m_db, unitOf), u"捆|0"_s);
}

TEST_F(EntryWindow, RefusalsKeepTheWindowAsItWas)
{
    const int id = addRecord(8, 0, u"X1"_s, u"旧工程"_s);
    exec(u"UPDATE tblItem SET fislock = 1 WHERE fitemid = ?"_s, {id});
    auto window = open(8, EditMode::Edit, id);
    type(u"名称"_s, u"新工程"_s);
    press(window.get(), u"Save"_s);
    EXPECT_EQ(Dovrak::Testing::messages().lastText(), MsgRecordLocked);
    type(u"名称"_s, u"   "_s);
    press(window.get(), u"Save"_s);
    EXPECT_EQ(Dovrak::Testing::messages().lastText(), u"名称"_s + MsgRequiredSuffix);
    EXPECT_EQ(window->context().mode, EditMode::Edit);
    EXPECT_FALSE(window->savedAny());
}

TEST_F(EntryWindow, ClosingWithUnsavedTypingAsksFirst)
{
    auto window = open(2, EditMode::New);
    type(u"名称"_s, u"华东建材有限公司"_s);
    Dovrak::Testing::messages().answerNext(MessageAnswer::No);
    window->reject();
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(Dovrak::Testing::messages().lastText(), u"数据尚未保存,确定要退出吗?"_s);
    Dovrak::Testing::messages().answerNext(MessageAnswer::Yes);
    window->reject();
    EXPECT_FALSE(window->isVisible());
}

// A date field visited (F2, then Tab) keeps what it held, an empty one too: 竣工日期 of a project not
// yet finished is not given today's date, and closing asks nothing. Backspace on a date empties it,
// saved as the empty date the set stores for a blank date field.
TEST_F(EntryWindow, ADateFieldVisitedIsLeftAsItIsAndCanBeEmptied)
{
    // 滨江花园二期住宅楼 (220): started, not finished.
    const QString started = value(u"SELECT fStartDate FROM tblGC WHERE fitemid = 220"_s).toString();
    ASSERT_TRUE(QDate::fromString(started, Qt::ISODate).isValid()) << qPrintable(started);
    ASSERT_TRUE(value(u"SELECT fEndDate FROM tblGC WHERE fitemid = 220"_s).isNull());
    auto window = open(8, EditMode::Edit, 220);
    Dovrak::Testing::activate(window.get());
    Sheet &sheet = *control<Sheet>(window.get(), u"fps1"_s);
    const auto visit = [&](const QString &caption, const QList<Qt::Key> &keys) {
        ASSERT_TRUE(sheet.setCurrentCell(rowOf(caption), RecordEntryGrid::Value));
        sheet.setFocus();
        QTest::keyClick(&sheet, Qt::Key_F2);
        for (const Qt::Key key : keys)
            QTest::keyClick(QApplication::focusWidget(), key);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QCoreApplication::processEvents();
    };
    visit(u"竣工日期"_s, {});
    visit(u"开工日期"_s, {});
    EXPECT_EQ(shown(u"竣工日期"_s), QString());
    EXPECT_EQ(shown(u"开工日期"_s), started);
    window->reject();
    EXPECT_FALSE(window->isVisible()) << "nothing was changed";
    EXPECT_TRUE(Dovrak::Testing::messages().texts().isEmpty()) << qPrintable(Dovrak::Testing::messages().texts().join(u'|'));

    window = open(8, EditMode::Edit, 220);
    Dovrak::Testing::activate(window.get());
    Sheet &again = *control<Sheet>(window.get(), u"fps1"_s);
    ASSERT_TRUE(again.setCurrentCell(rowOf(u"开工日期"_s), RecordEntryGrid::Value));
    again.setFocus();
    QTest::keyClick(&again, Qt::Key_Backspace);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QCoreApplication::processEvents();
    EXPECT_EQ(shown(u"开工日期"_s), QString());
    ASSERT_TRUE(again.setCurrentCell(rowOf(u"竣工日期"_s), RecordEntryGrid::Value));
    again.setFocus();
    QTest::keyClick(&again, Qt::Key_F2);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    press(window.get(), u"Save"_s);
    EXPECT_EQ(Dovrak::Testing::messages().texts(), QStringList{u"数据修改成功!"_s});
    EXPECT_EQ(Dovrak::Testing::rowsText(m_db, u"SELECT fStartDate, fEndDate FROM tblGC WHERE fitemid = 220"_s),
              u"1900-01-01|1900-01-01"_s);
}

// A date field saved blank is stored as the set's blank date and shows empty when its record is
// opened again, in every class and field that holds dates: 工程's 竣工日期, 货品's 生产日期, a date
// field a user added to a class and a date field of a class a user made; a record whose date column
// is NULL shows empty too. A date saved shows as saved, and saving the record again keeps what is
// stored.
TEST_F(EntryWindow, ASavedBlankDateShowsEmptyAndStaysStoredAsTheBlankDate)
{
    const auto addDateField = [this](int classId, const QString &caption, const QString &fieldName) {
        NewFieldInput date;
        date.caption = caption;
        date.fieldName = fieldName;
        date.typeCode = DateTypeCode;
        const Status added = addField(db(), classId, date);
        ASSERT_TRUE(added.ok()) << qPrintable(added.error());
    };
    addDateField(8, u"验收日期"_s, u"fAccepted"_s);
    ASSERT_TRUE(createClass(db(), {u"31"_s, u"车辆"_s, u"tblCar"_s}).ok());
    addDateField(31, u"购车日期"_s, u"fBought"_s);

    const struct
    {
        int classId;
        QString caption;
        QString table;
        QString column;
    } fields[] = {
        {8, u"竣工日期"_s, u"tblGC"_s, u"fEndDate"_s},
        {3, u"生产日期"_s, u"icitem"_s, u"fF"_s},
        {8, u"验收日期"_s, u"tblGC"_s, u"fAccepted"_s},
        {31, u"购车日期"_s, u"tblCar"_s, u"fBought"_s},
    };
    const struct
    {
        QString saved; // as typed when the record was saved; "NULL": the column set to NULL afterwards
        QString stored;
        QString shown;
    } dates[] = {
        {QString(), u"1900-01-01"_s, QString()},
        {u"NULL"_s, u"NULL"_s, QString()},
        {u"2024-05-06"_s, u"2024-05-06"_s, u"2024-05-06"_s},
    };
    int code = 0;
    for (const auto &field : fields) {
        for (const auto &date : dates) {
            SCOPED_TRACE(QString(field.caption + u' ' + date.saved).toStdString());
            ++code;
            const int id = addRecord(field.classId, 0, u"BD%1"_s.arg(code), u"空日期%1"_s.arg(code),
                                     {{field.column, date.saved == u"NULL" ? QString() : date.saved}});
            const QString storedSql = u"SELECT ifnull(%1, 'NULL') FROM %2 WHERE fitemid = ?"_s.arg(field.column, field.table);
            if (date.saved == u"NULL")
                exec(u"UPDATE %1 SET %2 = NULL WHERE fitemid = ?"_s.arg(field.table, field.column), {id});
            ASSERT_EQ(value(storedSql, {id}).toString(), date.stored);

            auto window = open(field.classId, EditMode::Edit, id);
            EXPECT_EQ(shown(field.caption), date.shown);
            Dovrak::Testing::messages().clear();
            press(window.get(), u"Save"_s);
            EXPECT_EQ(Dovrak::Testing::messages().texts(), QStringList{u"数据修改成功!"_s});
            EXPECT_EQ(value(storedSql, {id}).toString(), date.shown.isEmpty() ? u"1900-01-01"_s : date.shown)
                << "a date shown empty is saved as the blank date";
        }
    }
}

TEST_F(EntryWindow, ALookUpFieldOffersItsValuesAndStoresTheChosenId)
{
    const int parentDept = addCategory(5, 0, u"DP"_s, u"机关"_s);
    auto window = open(9, EditMode::New);
    const int row = rowOf(u"所属部门"_s);
    const CellType cell = grid->cellType(row, RecordEntryGrid::Value);
    EXPECT_EQ(cell.kind, CellKind::Combo);
    EXPECT_TRUE(cell.items.contains(u"机关"_s));
    type(u"所属部门"_s, u"机关"_s);
    EXPECT_EQ(grid->text(row, RecordEntryGrid::ChosenId), QString::number(parentDept));
    type(u"名称"_s, u"赵六"_s);
    press(window.get(), u"Save"_s);
    EXPECT_EQ(value(u"SELECT fDeptId FROM tblEmp WHERE fitemid = ?"_s, {window->context().recordId}).toInt(), parentDept);
}

// A look-up value whose entry has left the list since it was chosen (here the department became a
// record of its own) is shown, kept when the user only passes through its cell, and saved as it was.
TEST_F(EntryWindow, ALookUpValueNoLongerInItsListIsKept)
{
    const int department = addCategory(5, 0, u"DP"_s, u"机关"_s);
    const int id = addRecord(9, 0, u"Z91"_s, u"赵六"_s, {{u"fDeptId"_s, QString::number(department)}});
    exec(u"UPDATE tblItem SET fisdetail = 1 WHERE fitemid = ?"_s, {department});
    auto window = open(9, EditMode::Edit, id);
    const int row = rowOf(u"所属部门"_s);
    EXPECT_FALSE(grid->cellType(row, RecordEntryGrid::Value).items.contains(u"机关"_s));
    EXPECT_EQ(shown(u"所属部门"_s), u"机关"_s);

    EXPECT_EQ(Dovrak::Testing::comboCellsChangedWithoutAChoice(*control<Sheet>(window.get(), u"fps1"_s)), QStringList());
    type(u"名称"_s, u"赵六六"_s);
    press(window.get(), u"Save"_s);
    EXPECT_EQ(Dovrak::Testing::messages().lastText(), u"数据修改成功!"_s);
    EXPECT_EQ(shown(u"所属部门"_s), u"机关"_s);
    EXPECT_EQ(grid->text(row, RecordEntryGrid::ChosenId), QString::number(department));
    EXPECT_EQ(value(u"SELECT fDeptId FROM tblEmp WHERE fitemid = ?"_s, {id}).toInt(), department);
}

// 最低库存 and 最高库存 typed into an item's record and saved: a level below zero, or a minimum above
// the maximum, is refused with a message naming the field, and the record keeps what it had.
TEST_F(EntryWindow, StockLevelsThatMakeNoSenseAreRefusedNamingTheField)
{
    const int id = addRecord(3, 0, u"L01"_s, u"防水卷材"_s, {{u"fMinQty"_s, u"20"_s}, {u"fMaxQty"_s, u"150"_s}});
    struct Case
    {
        QString minimum;
        QString maximum;
        QString message;
    };
    const Case cases[] = {
        {u"-5"_s, u"-5"_s, u"最低库存不能为负数!"_s},
        {u"1234.56"_s, u"-5"_s, u"最高库存不能为负数!"_s},
        {u"1234.56"_s, u"100"_s, u"最低库存不能大于最高库存!"_s},
        {u"30"_s, u"300"_s, u"数据修改成功!"_s},
    };
    auto window = open(3, EditMode::Edit, id);
    Dovrak::Testing::activate(window.get());
    Sheet *fps1 = control<Sheet>(window.get(), u"fps1"_s);
    const auto typeLevel = [&](const QString &caption, const QString &text) {
        fps1->setFocus();
        fps1->setCurrentCell(rowOf(caption), RecordEntryGrid::Value);
        Dovrak::Testing::keys(text);
        Dovrak::Testing::key(Qt::Key_Tab);
    };
    const auto levels = [&] {
        return Dovrak::Testing::rowsText(m_db, u"SELECT fMinQty, fMaxQty FROM icitem WHERE fitemid = ?"_s, {id});
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(qPrintable(c.minimum + u" / "_s + c.maximum));
        const QString before = levels();
        typeLevel(u"最低库存"_s, c.minimum);
        typeLevel(u"最高库存"_s, c.maximum);
        EXPECT_EQ(grid->number(rowOf(u"最低库存"_s), RecordEntryGrid::Value), c.minimum.toDouble())
            << "the cell holds what was typed";
        press(window.get(), u"Save"_s);
        EXPECT_EQ(Dovrak::Testing::messages().lastText(), c.message);
        if (c.message.startsWith(u"数据"_s)) {
            EXPECT_EQ(levels(), u"30.0|300.0"_s);
        } else {
            EXPECT_EQ(levels(), before);
        }
    }
}

// 采购价 and 销售价 typed into an item's record and saved: a price below zero is refused with a
// message naming the field, as a stock level below zero is, and the record keeps what it had.
TEST_F(EntryWindow, ItemPricesBelowZeroAreRefusedNamingTheField)
{
    const int id = addRecord(3, 0, u"P01"_s, u"镀锌钢管"_s, {{u"fInPrice"_s, u"12.5"_s}, {u"fOutPrice"_s, u"15"_s}});
    struct Case
    {
        QString inPrice;
        QString outPrice;
        QString message;
        QString stored; // fInPrice|fOutPrice after the save
    };
    const Case cases[] = {
        {u"-5"_s, u"15"_s, u"采购价不能为负数!"_s, u"12.5|15.0"_s},
        {u"12.5"_s, u"-0.01"_s, u"销售价不能为负数!"_s, u"12.5|15.0"_s},
        {u"-1,234.5"_s, u"-1"_s, u"采购价不能为负数!"_s, u"12.5|15.0"_s},
        {u"0"_s, u"1,234.5"_s, u"数据修改成功!"_s, u"0.0|1234.5"_s},
    };
    auto window = open(3, EditMode::Edit, id);
    Dovrak::Testing::activate(window.get());
    Sheet *fps1 = control<Sheet>(window.get(), u"fps1"_s);
    for (const Case &c : cases) {
        SCOPED_TRACE(qPrintable(c.inPrice + u" / "_s + c.outPrice));
        EXPECT_EQ(Dovrak::Testing::typedFiguresGoneWrong(*fps1,
                                                         {{rowOf(u"采购价"_s), RecordEntryGrid::Value, c.inPrice, {}},
                                                          {rowOf(u"销售价"_s), RecordEntryGrid::Value, c.outPrice, {}}}),
                  QStringList());
        press(window.get(), u"Save"_s);
        EXPECT_EQ(Dovrak::Testing::messages().lastText(), c.message);
        EXPECT_EQ(Dovrak::Testing::rowsText(m_db, u"SELECT fInPrice, fOutPrice FROM icitem WHERE fitemid = ?"_s, {id}), c.stored);
    }
}

// A stored figure with more decimals than its field takes from the keyboard (as an import may store it)
// is kept when the record is saved for another field's sake.
TEST_F(EntryWindow, AStoredFigureIsKeptWhenAnotherFieldIsSaved)
{
    const int id = addRecord(3, 0, u"001"_s, u"PPR 管 Φ25"_s, {{u"fInPrice"_s, u"12.3456"_s}});
    auto window = open(3, EditMode::Edit, id);
    QApplication::setActiveWindow(window.get());
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    EXPECT_EQ(grid->value(rowOf(u"采购价"_s), RecordEntryGrid::Value).toDouble(), 12.3456);
    Sheet &sheet = *control<Sheet>(window.get(), u"fps1"_s);
    EXPECT_EQ(Dovrak::Testing::typedFiguresGoneWrong(sheet, {{rowOf(u"规格型号"_s), RecordEntryGrid::Value, u"D32"_s, {}}}),
              QStringList());
    press(window.get(), u"Save"_s);
    EXPECT_EQ(Dovrak::Testing::rowsText(m_db, u"SELECT fmodel, fInPrice FROM icitem WHERE fitemid = ?"_s, {id}),
              u"D32|12.3456"_s);
}

// A figure typed into a number field is kept whole or refused naming its bound, the cell staying open
// on what was typed; the save while it holds such a text saves nothing.
TEST_F(EntryWindow, TypedFiguresAreKeptOrRefusedNamingTheBound)
{
    const int id = addRecord(3, 0, u"001"_s, u"PPR 管 Φ25"_s, {{u"fInPrice"_s, u"12.5"_s}});
    auto window = open(3, EditMode::Edit, id);
    QApplication::setActiveWindow(window.get());
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    Sheet &sheet = *control<Sheet>(window.get(), u"fps1"_s);
    const int price = rowOf(u"采购价"_s);
    EXPECT_EQ(Dovrak::Testing::typedFiguresGoneWrong(
                  sheet,
                  {{price, RecordEntryGrid::Value, u"1e13"_s, u"数值超出范围：最大 999,999,999,999.99"_s},
                   {price, RecordEntryGrid::Value, u"12.345"_s, u"小数位数超出范围：最多 2 位"_s},
                   {price, RecordEntryGrid::Value, u"12a"_s, u"请录入数字!"_s},
                   {price, RecordEntryGrid::Value, u"0,75"_s, u"请录入数字!"_s},
                   {price, RecordEntryGrid::Value, u"12,5"_s, u"请录入数字!"_s},
                   {price, RecordEntryGrid::Value, u"1,00"_s, u"请录入数字!"_s},
                   {price, RecordEntryGrid::Value, u",5"_s, u"请录入数字!"_s},
                   {price, RecordEntryGrid::Value, u"1,2,3"_s, u"请录入数字!"_s}}),
              QStringList());

    ASSERT_FALSE(Dovrak::Testing::typeIntoCell(sheet, price, RecordEntryGrid::Value, u"1e308"_s).messages.isEmpty());
    Dovrak::Testing::messages().clear();
    press(window.get(), u"Save"_s);
    EXPECT_EQ(Dovrak::Testing::messages().texts(), QStringList{u"数值超出范围：最大 999,999,999,999.99"_s});
    EXPECT_EQ(value(u"SELECT fInPrice FROM icitem WHERE fitemid = ?"_s, {id}).toDouble(), 12.5);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);

    EXPECT_EQ(Dovrak::Testing::typedFiguresGoneWrong(sheet, {{price, RecordEntryGrid::Value, u"1,234.56"_s, {}}}), QStringList());
    Dovrak::Testing::messages().clear();
    press(window.get(), u"Save"_s);
    EXPECT_EQ(Dovrak::Testing::messages().texts(), QStringList{u"数据修改成功!"_s});
    EXPECT_EQ(value(u"SELECT fInPrice FROM icitem WHERE fitemid = ?"_s, {id}).toDouble(), 1234.56);
}

// Small figures typed into a field of six decimals, and one stored in 单重 (as an import stores it),
// go on to the save as the cells hold them, never as "1e-05": the save stores what was typed and keeps
// the stored one when another field changes.
TEST_F(EntryWindow, SmallFiguresAreSavedAsTheCellsHoldThem)
{
    NewFieldInput six;
    six.caption = u"小数六"_s;
    six.fieldName = u"fSix"_s;
    six.typeCode = NumberTypeCode;
    six.decimals = u"6"_s;
    six.maximum = u"0"_s; // no bounds
    six.minimum = u"0"_s;
    const Status added = addField(db(), 3, six);
    ASSERT_TRUE(added.ok()) << qPrintable(added.error());
    const int id = addRecord(3, 0, u"S01"_s, u"垫片"_s, {{u"fD"_s, u"0.00001"_s}});
    ASSERT_EQ(value(u"SELECT fD FROM icitem WHERE fitemid = ?"_s, {id}).toDouble(), 0.00001);

    const struct
    {
        QString typed;
        QString shown;
        double stored;
    } cases[] = {
        {u"0.00001"_s, u"0.000010"_s, 0.00001},
        {u"0.000001"_s, u"0.000001"_s, 0.000001},
        {u"-0.00005"_s, u"-0.000050"_s, -0.00005},
        {u"1,234.000005"_s, u"1234.000005"_s, 1234.000005},
    };
    auto window = open(3, EditMode::Edit, id);
    Dovrak::Testing::activate(window.get());
    Sheet &sheet = *control<Sheet>(window.get(), u"fps1"_s);
    for (const auto &c : cases) {
        SCOPED_TRACE(c.typed.toStdString());
        EXPECT_EQ(Dovrak::Testing::typedFiguresGoneWrong(sheet, {{rowOf(u"小数六"_s), RecordEntryGrid::Value, c.typed, {}}}),
                  QStringList());
        EXPECT_EQ(shown(u"小数六"_s), c.shown);
        Dovrak::Testing::messages().clear();
        press(window.get(), u"Save"_s);
        EXPECT_EQ(Dovrak::Testing::messages().texts(), QStringList{u"数据修改成功!"_s});
        EXPECT_EQ(value(u"SELECT fSix FROM icitem WHERE fitemid = ?"_s, {id}).toDouble(), c.stored);
    }
    EXPECT_EQ(Dovrak::Testing::typedFiguresGoneWrong(
                  sheet,
                  {{rowOf(u"小数六"_s), RecordEntryGrid::Value, u"0.0000001"_s, u"小数位数超出范围：最多 6 位"_s},
                   {rowOf(u"规格型号"_s), RecordEntryGrid::Value, u"M8"_s, {}}}),
              QStringList());
    Dovrak::Testing::messages().clear();
    press(window.get(), u"Save"_s);
    EXPECT_EQ(Dovrak::Testing::messages().texts(), QStringList{u"数据修改成功!"_s});
    EXPECT_EQ(value(u"SELECT fmodel FROM icitem WHERE fitemid = ?"_s, {id}).toString(), u"M8"_s);
    EXPECT_EQ(value(u"SELECT fD FROM icitem WHERE fitemid = ?"_s, {id}).toDouble(), 0.00001);
}
