/*
 * Checks how an SQL script is cut into single statements. Each case pairs a script with the list
 * expected from splitSqlScript, and one parameterized test compares the two in full, so order,
 * count and inner text all matter. A semicolon inside quotes or a comment must not cut.
 */
#include "schema/sqlscript.h"

#include <gtest/gtest.h>

using namespace Dovrak;

namespace {

struct SplitCase
{
    // Becomes the end of the test's name through the lambda below, so GoogleTest needs it unique
    // and made of letters, digits and underscores only.
    const char *name;
    QString script;
    // Statements as they should come back, without the closing semicolon and outer blanks; a
    // script of bare semicolons gives an empty list.
    QStringList statements;
};

class SplitSqlScript : public ::testing::TestWithParam<SplitCase>
{ };

TEST_P(SplitSqlScript, CutsAtStatementEnds)
{
    EXPECT_EQ(Schema::splitSqlScript(GetParam().script), GetParam().statements);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SplitSqlScript,
    ::testing::Values(
        SplitCase{"two", QStringLiteral("SELECT 1;\nSELECT 2;\n"), {QStringLiteral("SELECT 1"), QStringLiteral("SELECT 2")}},
        SplitCase{"no_final_semicolon", QStringLiteral("SELECT 1"), {QStringLiteral("SELECT 1")}},
        SplitCase{"semicolon_in_text",
                  QStringLiteral("INSERT INTO t VALUES ('a;b');"),
                  {QStringLiteral("INSERT INTO t VALUES ('a;b')")}},
        SplitCase{"doubled_quote",
                  QStringLiteral("SELECT 'it''s;';SELECT 2"),
                  {QStringLiteral("SELECT 'it''s;'"), QStringLiteral("SELECT 2")}},
        SplitCase{"quoted_identifier", QStringLiteral("SELECT \"a;b\" FROM t;"), {QStringLiteral("SELECT \"a;b\" FROM t")}},
        SplitCase{"line_comment",
                  QStringLiteral("-- a comment; not a statement\nSELECT 1; -- trailing;\n"),
                  {QStringLiteral("SELECT 1")}},
        SplitCase{"block_comment", QStringLiteral("/* x; y */ SELECT 1;"), {QStringLiteral("SELECT 1")}},
        SplitCase{"comment_marker_in_text", QStringLiteral("SELECT '--x';"), {QStringLiteral("SELECT '--x'")}},
        SplitCase{"empty_statements", QStringLiteral(";;  ;\n"), {}},
        SplitCase{"chinese_text",
                  QStringLiteral("SELECT '管理员';SELECT '演示;账套'"),
                  {QStringLiteral("SELECT '管理员'"), QStringLiteral("SELECT '演示;账套'")}}),
    [](const ::testing::TestParamInfo<SplitCase> &info) { return std::string(info.param.name); });

} // namespace
