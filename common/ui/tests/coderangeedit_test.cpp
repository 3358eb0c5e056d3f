// The code boxes of a report query window's range: the picker opened by its class identity on F7 or
// a click on its picture, Enter and focus as in every code box, and the range they give.

#include "common/ui/coderangeedit.h"

#include "common/platform/callertokens.h"
#include "common/platform/componentregistry.h"
#include "common/session/session.h"
#include "testsupport/modal.h"
#include "testsupport/testenvironment.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QToolButton>
#include <QVBoxLayout>

#include <gtest/gtest.h>

using namespace Dovrak;
using namespace Qt::StringLiterals;

namespace {

// Each test gets a fresh window holding the two code boxes and a button behind them. A test and
// the fixture picker talk only through properties of qApp: willPick() sets the code to hand back
// before the picker opens, and calls() reads afterwards what it was opened with.
class CodeRangeEditTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        const QString bin = QCoreApplication::applicationDirPath();
        // The registry is one instance for the whole run, so the extra folder added here is taken
        // out again in TearDown.
        ComponentRegistry::instance().setSearchFolders({bin + u"/components"_s, bin + u"/test-components"_s});
        // qApp outlives a test: without this reset the exact call lists and the picker count would
        // include those of earlier tests.
        qApp->setProperty("fixturePickerCalls", QStringList());
        qApp->setProperty("fixturePickersMade", 0);
        session().connectionString = u"/accounts/演示账套.kx"_s;

        window = std::make_unique<QWidget>();
        auto *layout = new QVBoxLayout(window.get());
        range = new CodeRangeEdit(window.get());
        range->setPicker(u"Fixture.clsPicker"_s, 3);
        range->box(CodeRangeEdit::From)->setObjectName(u"txt(0)"_s);
        range->box(CodeRangeEdit::To)->setObjectName(u"txt(1)"_s);
        after = new QPushButton(u"确定(&Q)"_s, window.get());
        layout->addWidget(range);
        layout->addWidget(after);
        window->show();
        // Qt gives the keyboard focus only within the active window, and the hasFocus() checks
        // depend on it.
        Testing::activate(window.get());
    }
    void TearDown() override
    {
        window.reset();
        ComponentRegistry::instance().setSearchFolders({QCoreApplication::applicationDirPath() + u"/components"_s});
        qApp->setProperty("fixturePick", QVariant());
    }

    static void willPick(const QString &code) { qApp->setProperty("fixturePick", code); }
    static QStringList calls() { return qApp->property("fixturePickerCalls").toStringList(); }

    QLineEdit *from() const { return range->box(CodeRangeEdit::From); }
    QLineEdit *to() const { return range->box(CodeRangeEdit::To); }

    std::unique_ptr<QWidget> window;
    // Owned by the window through Qt's parent link, as is the button; both go when TearDown resets
    // the window.
    CodeRangeEdit *range = nullptr;
    QPushButton *after = nullptr;
};

TEST_F(CodeRangeEditTest, F7OpensTheClassPickerAndPutsTheChosenCodeIntoTheBox)
{
    // Text already in the box tells replacing from inserting: an inserted code would leave
    // x01.007.
    from()->setText(u"x"_s);
    from()->setFocus();
    willPick(u"01.007"_s);
    QTest::keyClick(from(), Qt::Key_F7);
    EXPECT_EQ(from()->text(), u"01.007"_s);
    EXPECT_EQ(from()->selectedText(), u"01.007"_s);
    // One opening is recorded as eight fields joined by bars. The first is the class identity
    // given to setPicker, the fourth the session's connection string; empty fields keep their
    // place, so the line ends in a bar.
    const QString expected = QStringList{u"3"_s,    u"fNumber"_s,
                                         QString(), u"/accounts/演示账套.kx"_s,
                                         u"1"_s,    CallerToken::BasicInfo_mainInterface.toString(),
                                         u"0"_s,    QString()}
                                 .join(u'|');
    EXPECT_EQ(calls(), QStringList{expected});

    // Closed without a choice: the picker hands back no code, and the box is emptied.
    willPick(QString());
    QTest::keyClick(from(), Qt::Key_F7);
    EXPECT_TRUE(from()->text().isEmpty());
    EXPECT_TRUE(Testing::messages().messages().isEmpty());
}

TEST_F(CodeRangeEditTest, AClickOnAPictureDoesWhatF7DoesAndPutsTheFocusIntoItsBox)
{
    // The focus starts in the other box, so only the click can have moved it.
    from()->setFocus();
    willPick(u"02"_s);
    QTest::mouseClick(range->picture(CodeRangeEdit::To), Qt::LeftButton);
    EXPECT_EQ(to()->text(), u"02"_s);
    EXPECT_TRUE(to()->hasFocus());
    EXPECT_EQ(to()->selectedText(), u"02"_s);
    willPick(u"01"_s);
    QTest::mouseClick(range->picture(CodeRangeEdit::From), Qt::LeftButton);
    EXPECT_EQ(from()->text(), u"01"_s);
    EXPECT_TRUE(from()->hasFocus());
    EXPECT_EQ(calls().size(), 2);
    EXPECT_EQ(qApp->property("fixturePickersMade").toInt(), 1) << "one picker serves the boxes while they live";
    // The upper code was picked first, yet the range reads 01 to 02: the box decides the bound,
    // not the order of picking.
    EXPECT_EQ(range->range().text(), u"01--02"_s);
    EXPECT_EQ(range->picture(CodeRangeEdit::From)->cursor().shape(), Qt::PointingHandCursor);
}

TEST_F(CodeRangeEditTest, EnterMovesOnAndEnteringABoxSelectsItsText)
{
    from()->setFocus();
    QTest::keyClick(from(), Qt::Key_Return);
    EXPECT_TRUE(to()->hasFocus()) << "the pictures take no focus";
    to()->setText(u"0199"_s);
    // Key_Return is the main key and Key_Enter the keypad's; both must move the focus on.
    QTest::keyClick(to(), Qt::Key_Enter);
    EXPECT_TRUE(after->hasFocus());
    QTest::mouseClick(to(), Qt::LeftButton);
    // Lets a selection that is queued behind the click happen before it is checked.
    QCoreApplication::processEvents();
    EXPECT_EQ(to()->selectedText(), u"0199"_s);
    EXPECT_TRUE(calls().isEmpty());
}

TEST_F(CodeRangeEditTest, TheRangeIsWhatTheBoxesHoldTrimmed)
{
    range->setRange({u" 01 "_s, QString()});
    const Query::CodeRange held = range->range();
    EXPECT_EQ(held.lower(), u"01"_s);
    EXPECT_TRUE(held.upper().isEmpty());
    // With no upper bound the text changes from the 01--02 form to "at least 01"; its leading
    // blank belongs to the wording and is not left over from the untrimmed input.
    EXPECT_EQ(held.text(), u" 大于等于01"_s);
    EXPECT_EQ(held.condition(u"fItemNumber"_s, Query::CodeRangeForm::WholeCode).columns(), QStringList{u"fItemNumber"_s});
    EXPECT_EQ(range->joinLabel()->text(), u"至"_s);
}

TEST_F(CodeRangeEditTest, AMissingPickerSaysSoAndTheBoxKeepsItsText)
{
    // Replaces the picker set in SetUp. A picker that can't be had leaves the text alone, whereas
    // one closed without a choice empties the box.
    range->setPicker(u"Fixture.clsNoSuchPicker"_s, 4);
    from()->setText(u"001"_s);
    QTest::keyClick(from(), Qt::Key_F7);
    EXPECT_EQ(from()->text(), u"001"_s);
    EXPECT_EQ(Testing::messages().messages().size(), 1);

    // A range without a class opens nothing.
    range->setPicker(u"Fixture.clsPicker"_s, 0);
    // The picker named is the one other tests open, so only the class identity 0 keeps it shut.
    QTest::keyClick(from(), Qt::Key_F7);
    EXPECT_EQ(from()->text(), u"001"_s);
    EXPECT_TRUE(calls().isEmpty());
}

} // namespace
