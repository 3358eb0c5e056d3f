// A header field's list of matches answers a click as the grid's list does: the row clicked is taken,
// in every look-up field of every bill kind, and the field then moves on with Tab without a word. On
// the offscreen platform (dovrak_billwindows_lists_tests) and under an X server (billwindows_screen_tests).

#include "bills/core/billcomponent.h"
#include "bills/windows/lookupwidgets.h"
#include "bills/windows/tests/entrywindowtesting.h"
#include "testsupport/testenvironment.h"

#include <QLabel>
#include <QLineEdit>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>

using namespace Dovrak;
using namespace Dovrak::Bills;
using namespace Dovrak::Bills::Testing;
using namespace Qt::Literals::StringLiterals;

namespace {

// A kind and the look-up fields its window has in the set's bill-window definitions.
struct HeaderListKind
{
    const char *name;
    int billType;
    int lookUpFields;
};

void PrintTo(const HeaderListKind &c, std::ostream *out)
{
    *out << c.name;
}

// The record a click takes in a field of each class the kinds' header fields look up: the second of
// the records whose code holds a "0", so that the first match, which Enter and Tab take, is not it.
struct ClickedRecord
{
    int classId;
    qint64 id;
    QString code;
    QString name;
};

const QList<ClickedRecord> &clickedRecords()
{
    static const QList<ClickedRecord> records = {
        {2, 403, u"009"_s, u"水泥供应商"_s}, {4, SiteWarehouse, u"002"_s, u"工地仓库"_s},
        {5, 503, u"009"_s, u"工程部"_s},     {8, 803, u"009"_s, u"二号楼"_s},
        {9, 903, u"009"_s, u"李工"_s},
    };
    return records;
}

class HeaderLists : public EntryWindowTest, public ::testing::WithParamInterface<HeaderListKind>
{
protected:
    void SetUp() override
    {
        EntryWindowTest::SetUp();
        // Beside the warehouses 001 and 002 and the clerk E01 of every test: suppliers, departments,
        // projects and two more clerks, two records of each with codes that hold a "0".
        exec(u"INSERT INTO tblItem (fitemid, fnumber, fname, fitemclassid, fisdetail) VALUES "
             "(402, '001', '钢材供应商', 2, 1), (403, '009', '水泥供应商', 2, 1), "
             "(502, '001', '办公室', 5, 1), (503, '009', '工程部', 5, 1), "
             "(802, '001', '一号楼', 8, 1), (803, '009', '二号楼', 8, 1), "
             "(902, '001', '王工', 9, 1), (903, '009', '李工', 9, 1)"_s);
    }

    // The class a header field td(index) looks up, from its label's definition tag
    // (field&*&class&*&kind&*&may be empty).
    int fieldClass(int index) const
    {
        return control<QLabel>(u"lblA(%1)"_s.arg(index))->property("headerFieldInfo").toString().split(u"&*&"_s).value(1).toInt();
    }

    static int rowOf(const SearchList *list, const QString &code)
    {
        for (int row = 0; row < list->rowCount(); ++row) {
            if (list->codeAt(row) == code)
                return row;
        }
        return -1;
    }
};

TEST_P(HeaderLists, AClickOnAMatchTakesItsRowInEveryField)
{
    BillComponent::of(GetParam().billType).initialise();
    openNew(GetParam().billType);
    Dovrak::Testing::messages().clear();
    int fields = 0;
    for (int index = 1; auto *combo = m_window->findChild<HeaderCombo *>(u"td(%1)"_s.arg(index)); ++index) {
        const int classId = fieldClass(index);
        SCOPED_TRACE(u"td(%1), class %2"_s.arg(index).arg(classId).toStdString());
        const auto clicked = std::find_if(clickedRecords().cbegin(), clickedRecords().cend(),
                                          [classId](const ClickedRecord &record) { return record.classId == classId; });
        ASSERT_NE(clicked, clickedRecords().cend());
        ++fields;

        combo->setFocus();
        QCoreApplication::processEvents();
        typeKeys(u"0"_s);
        SearchList *list = combo->dropDown();
        ASSERT_TRUE(list->isVisible());
        const int row = rowOf(list, clicked->code);
        ASSERT_GT(row, 0) << "a row after the first, which leaving the field would take anyway";
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->topLevelItem(row)).center());
        EXPECT_FALSE(list->isVisible());
        EXPECT_TRUE(combo->hasFocus()) << "the field keeps the focus";
        EXPECT_EQ(combo->currentText(), clicked->code) << "the code while the field has the focus";
        EXPECT_EQ(combo->recordId(), clicked->id);

        press(Qt::Key_Tab);
        EXPECT_FALSE(combo->hasFocus()) << "Tab moves on";
        EXPECT_EQ(combo->currentText(), clicked->name);
        EXPECT_EQ(combo->storedValue(), u"%1&**&%2&**&%3"_s.arg(clicked->id).arg(clicked->code, clicked->name));
        EXPECT_EQ(messageTexts(), QStringList());
    }
    EXPECT_EQ(fields, GetParam().lookUpFields);
    EXPECT_TRUE(m_window->isChanged());
}

INSTANTIATE_TEST_SUITE_P(EveryKind, HeaderLists,
                         ::testing::Values(HeaderListKind{"receipt", 1, 4}, HeaderListKind{"issue", 3, 4},
                                           HeaderListKind{"stocktake", 5, 2}, HeaderListKind{"transfer", 9, 3}),
                         [](const ::testing::TestParamInfo<HeaderListKind> &info) { return std::string(info.param.name); });

} // namespace
