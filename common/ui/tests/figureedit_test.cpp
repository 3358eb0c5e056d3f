#include "common/ui/figureedit.h"

#include "testsupport/testenvironment.h"

#include <QCoreApplication>
#include <QSignalSpy>

#include <gtest/gtest.h>

namespace {

using namespace Dovrak;

// A figure of one decimal from 0 to 2,000, as the page set-up's millimetres.
FigureEdit *millimetres(double value)
{
    return new FigureEdit(value, CellType::number(1, 0, 2000));
}

// What leaving the edit after typing `typed` does: the figure taken, or the message that refused it.
struct TypedCase
{
    const char *typed;
    double taken;        // the value afterwards
    const char *refusal; // the message, or "" when the figure was taken
};

class FigureEditTyping : public ::testing::TestWithParam<TypedCase>
{ };

TEST_P(FigureEditTyping, TakesTheFigureWholeOrSaysWhyNot)
{
    const TypedCase &c = GetParam();
    Testing::messages().clear();
    std::unique_ptr<FigureEdit> edit(millimetres(25));
    QSignalSpy taken(edit.get(), &FigureEdit::figureTaken);
    edit->setText(QString::fromUtf8(c.typed));
    edit->setModified(true);
    const bool ok = edit->take();

    EXPECT_EQ(ok, QByteArray(c.refusal).isEmpty());
    EXPECT_DOUBLE_EQ(edit->value(), c.taken);
    EXPECT_EQ(taken.count(), ok ? 1 : 0);
    EXPECT_EQ(Testing::messages().texts(), ok ? QStringList() : QStringList{QString::fromUtf8(c.refusal)});
    // A refused text stays as typed.
    EXPECT_EQ(edit->text(), QString::fromUtf8(c.typed));
}

INSTANTIATE_TEST_SUITE_P(Texts, FigureEditTyping,
                         ::testing::Values(TypedCase{"12.5", 12.5, ""}, TypedCase{"2000", 2000, ""},
                                           TypedCase{"2500", 25, "数值超出范围：最大 2,000"},
                                           TypedCase{"-1", 25, "数值超出范围：最小 0"},
                                           TypedCase{"12.34", 25, "小数位数超出范围：最多 1 位"},
                                           TypedCase{"", 25, "请录入数字!"}, TypedCase{"12毫米", 25, "请录入数字!"},
                                           TypedCase{"12,5", 25, "请录入数字!"}, TypedCase{"0,75", 25, "请录入数字!"},
                                           TypedCase{",5", 25, "请录入数字!"}, TypedCase{"1,200.5", 1200.5, ""}));

// A figure given shows as it stands, and is kept while its text is not edited, even where it has more
// decimals than a typed one may.
TEST(FigureEdit, AGivenFigureIsShownAndKeptAsItStands)
{
    Testing::messages().clear();
    std::unique_ptr<FigureEdit> edit(millimetres(12.345));
    EXPECT_EQ(edit->text(), QStringLiteral("12.345"));
    EXPECT_TRUE(edit->take());
    EXPECT_DOUBLE_EQ(edit->value(), 12.345);
    edit->setValue(148);
    EXPECT_EQ(edit->text(), QStringLiteral("148"));
    EXPECT_TRUE(edit->take());
    EXPECT_TRUE(Testing::messages().texts().isEmpty());
}

// Enter leaves the edit and presses the dialog's OK at once: the refusal is said once, and said again
// when the figure is taken afresh later.
TEST(FigureEdit, ARefusalIsSaidOnceForOneKeyPress)
{
    Testing::messages().clear();
    std::unique_ptr<FigureEdit> edit(millimetres(25));
    edit->setText(QStringLiteral("2500"));
    edit->setModified(true);
    EXPECT_FALSE(edit->take());
    EXPECT_FALSE(edit->take());
    EXPECT_EQ(Testing::messages().texts().size(), 1);
    QCoreApplication::processEvents();
    EXPECT_FALSE(edit->take());
    EXPECT_EQ(Testing::messages().texts().size(), 2);
}

} // namespace
