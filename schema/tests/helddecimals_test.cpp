// The held decimals of stock (tblSystemInfo row 48, Stock::ZeroRule) as the schema keeps them: counted
// from the quantities people typed when an older set is upgraded, never from the sums a period close
// writes, and raised by the set's own triggers before whatever writes the decimals of the set lowers them.
#include "common/db/query.h"
#include "common/db/systeminfo.h"
#include "common/stock/zerorule.h"
#include "schema/accountset.h"
#include "schema/helddecimals.h"
#include "testsupport/accountsetfixture.h"
#include "testsupport/qstringprinting.h"

#include <sqlite3.h>

#include <tuple>

using namespace Dovrak;
using namespace Qt::Literals::StringLiterals;

namespace {

// A figure typed, or worked out by a window, is read as the decimal it stands for, at no more decimals
// than a residue of a sum of figures of its size can reach.
struct FigureCase
{
    const char *name;
    double figure;
    int decimals;
};

class TypedFigure : public ::testing::TestWithParam<FigureCase>
{ };

TEST_P(TypedFigure, IsReadAtTheDecimalsItStandsFor)
{
    EXPECT_EQ(Schema::typedFigureDecimals(GetParam().figure), GetParam().decimals);
}

INSTANTIATE_TEST_SUITE_P(Figures, TypedFigure,
                         ::testing::Values(FigureCase{"a_whole_number", 3, 0}, FigureCase{"zero", 0, 0},
                                           FigureCase{"a_negative_half", -2.5, 1}, FigureCase{"four_decimals", 0.0004, 4},
                                           FigureCase{"four_decimals_of_three", 3.0004, 4},
                                           FigureCase{"fifteen_decimals", 0.000001234567891, 15},
                                           // Below 1e-9 every figure counts as zero.
                                           FigureCase{"below_what_counts_as_zero", 0.0000000001, 0},
                                           FigureCase{"a_large_figure_of_cents", 19127803.16, 2},
                                           FigureCase{"a_sum_in_the_last_place", 0.1 + 0.2, 1},
                                           // A stocktake's difference of what was counted and what the books held.
                                           FigureCase{"a_difference_a_few_units_off", 12.3 - 10.1, 1},
                                           FigureCase{"a_difference_tens_of_units_off", 100.7 - 99.6, 1},
                                           // Stock of this size cannot tell a seventh decimal from a residue of its sums, nor
                                           // stock of a trillion a cent.
                                           FigureCase{"a_seventh_decimal_at_ten_million", 12345678.1234567, 6},
                                           FigureCase{"cents_of_a_trillion", 999999999999.99, 0}),
                         [](const ::testing::TestParamInfo<FigureCase> &info) { return std::string(info.param.name); });

// A receipt of 19,127,803.16 and one of 603.92, an issue of 19,128,407.08, and the close of March as
// the period close writes it: March's closing stock (type 2) and April's opening (type 1) both hold
// what the doubles sum to, 3.7e-9.
const char *const CloseOfResidues =
    "INSERT INTO icstockbill (finterid, fbillno, ftrantype, fdate, fcancellation) VALUES "
    "(11, 'RK-11', 1, '2024-03-01', 0), (12, 'RK-12', 1, '2024-03-02', 0), (13, 'LL-13', 3, '2024-03-03', 0); "
    "INSERT INTO icstockbillentry (finterid, fentryid, forderid, fitemid, fqty) VALUES "
    "(11, 1, 1, 7, 19127803.16), (12, 1, 1, 7, 603.92), (13, 1, 1, 7, 19128407.08); "
    "INSERT INTO tblStockbal (fyear, fperiod, ftypeid, fstockid, fitemid, fqty, famount) VALUES "
    "(2024, 3, 2, 1, 7, 19127803.16 + 603.92 - 19128407.08, 0), (2024, 4, 1, 1, 7, 19127803.16 + 603.92 - 19128407.08, 0)";

// A bill of `type` with one line of `qty` (an SQL expression).
QString billWithLine(int type, const char *qty)
{
    const QString bill = u"INSERT INTO icstockbill (finterid, fbillno, ftrantype, fdate, fcancellation) "
                         "VALUES (21, 'B-21', %1, '2024-03-05', 0)"_s;
    const QString line = u"INSERT INTO icstockbillentry (finterid, fentryid, forderid, fitemid, fqty) VALUES (21, 1, 1, 7, %1)"_s;
    return bill.arg(type) + u"; "_s + line.arg(QString::fromUtf8(qty));
}

// A set as an earlier version left it: without the triggers this version makes (a set of version 10
// has those of its own time) and, before version 10, without row 48.
class OlderSet : public Testing::AccountSetTest
{
protected:
    explicit OlderSet(Testing::AccountSetSource source = Testing::AccountSetSource::Schema) : AccountSetTest(source) { }

    void asVersion(int version)
    {
        const QString triggers = value(u"SELECT group_concat(name) FROM sqlite_master WHERE type = 'trigger'"_s).toString();
        for (const QString &trigger : triggers.split(u',', Qt::SkipEmptyParts))
            exec(u"DROP TRIGGER "_s + trigger);
        if (version < 10)
            exec(u"DELETE FROM tblSystemInfo WHERE ftypeid IN (48, 49)"_s);
        exec(u"PRAGMA user_version = %1"_s.arg(version));
    }
    void execAll(const QString &statements)
    {
        for (const QString &statement : statements.split(u"; "_s, Qt::SkipEmptyParts))
            exec(statement);
    }
    void upgrade()
    {
        const Status upgraded = Schema::upgradeSchema(m_db);
        ASSERT_TRUE(upgraded.ok()) << qPrintable(upgraded.error());
        ASSERT_EQ(*Schema::schemaVersion(m_db), Schema::latestSchemaVersion());
    }
    // Row 48 as version 10 may have left it; nullptr: none.
    void setHeldRow(const char *held)
    {
        exec(u"DELETE FROM tblSystemInfo WHERE ftypeid = 48"_s);
        if (held)
            EXPECT_TRUE(Db::SystemInfo::write(m_db, Db::SystemInfo::HeldQuantityDecimals, QString::fromUtf8(held)).ok());
    }
    // Row 48 as stored; empty where the set has none.
    QString heldRow() const { return value(u"SELECT fvalue FROM tblSystemInfo WHERE ftypeid = 48"_s).toString(); }
    int heldDecimals() const
    {
        const Result<Stock::ZeroRule> rule = Stock::ZeroRule::read(m_db);
        EXPECT_TRUE(rule.ok()) << qPrintable(rule.error());
        return rule.ok() ? rule->heldQuantityDecimals() : -1;
    }
};

// An issue of 9,031,877.97 against receipts of 9,031,238.52 and 639.45 leaves -1.86e-9, which at
// fifteen decimals would be stock below zero.
TEST_F(OlderSet, WithACloseOfResiduesIsUpgradedAtItsOwnDecimals)
{
    execAll(QString::fromUtf8(CloseOfResidues));
    asVersion(9);
    ASSERT_NO_FATAL_FAILURE(upgrade());
    EXPECT_EQ(heldRow(), u"2"_s);
    const Result<Stock::ZeroRule> rule = Stock::ZeroRule::read(m_db);
    ASSERT_TRUE(rule.ok()) << qPrintable(rule.error());
    EXPECT_EQ(rule->heldQuantityDecimals(), 2);
    EXPECT_FALSE(rule->isBelowZero(9031238.52 + 639.45 - 9031877.97));
}

// Upgraded from before version 10, a set holds stock at the most decimals of what people typed: the
// lines of the bills that move stock and the opening data; the period rows are sums the program wrote.
struct TypedCase
{
    const char *name;
    QString business;
    int held;
};

class TypedFigures : public OlderSet, public ::testing::WithParamInterface<TypedCase>
{ };

TEST_P(TypedFigures, AreWhatAnOlderSetIsHeldAt)
{
    execAll(GetParam().business);
    asVersion(9);
    ASSERT_NO_FATAL_FAILURE(upgrade());
    EXPECT_EQ(heldDecimals(), GetParam().held);
}

INSTANTIATE_TEST_SUITE_P(
    Quantities, TypedFigures,
    ::testing::Values(
        TypedCase{"a_close_of_residues", QString::fromUtf8(CloseOfResidues), 2},
        TypedCase{"a_receipt_line_at_four", billWithLine(1, "3.0004"), 4},
        TypedCase{"a_stocktakes_difference_a_few_units_off", billWithLine(5, "12.3 - 10.1"), 2},
        TypedCase{"a_stocktakes_difference_tens_of_units_off", billWithLine(5, "100.7 - 99.6"), 2},
        TypedCase{"a_line_of_a_kind_that_moves_no_stock", billWithLine(2, "0.123456"), 2},
        TypedCase{"an_opening_row_at_three", u"INSERT INTO tblStockbal (fitemid, fstockid, fqty) VALUES (7, 1, 1.125)"_s, 3},
        TypedCase{"an_opening_row_of_type_naught",
                  u"INSERT INTO tblStockbal (ftypeid, fitemid, fstockid, fqty) VALUES (0, 7, 1, 0.00005)"_s, 5},
        TypedCase{
            "a_period_opening_row_at_four",
            u"INSERT INTO tblStockbal (fyear, fperiod, ftypeid, fitemid, fstockid, fqty) VALUES (2024, 4, 1, 7, 1, 0.0004)"_s, 2},
        TypedCase{
            "a_period_close_row_at_four",
            u"INSERT INTO tblStockbal (fyear, fperiod, ftypeid, fitemid, fstockid, fqty) VALUES (2024, 3, 2, 7, 1, 0.0004)"_s,
            2}),
    [](const ::testing::TestParamInfo<TypedCase> &info) { return std::string(info.param.name); });

// A set of version 10 has row 48 counted again, once: as the most of the decimals it shows, those of
// its quantity columns and those people typed, lower where a sum raised it, higher where it held less.
struct RecountCase
{
    const char *name;
    QString business;
    const char *heldBefore; // row 48 as version 10 left it; nullptr: none
    int held;
    const char *heldAfter; // row 48 after the upgrade; "" for none
};

class RecountedSet : public OlderSet, public ::testing::WithParamInterface<RecountCase>
{ };

TEST_P(RecountedSet, HoldsStockAtWhatPeopleTyped)
{
    const RecountCase &c = GetParam();
    asVersion(10);
    execAll(c.business);
    setHeldRow(c.heldBefore);
    ASSERT_NO_FATAL_FAILURE(upgrade());
    EXPECT_EQ(heldDecimals(), c.held);
    EXPECT_EQ(heldRow(), QString::fromUtf8(c.heldAfter));
}

INSTANTIATE_TEST_SUITE_P(
    Sets, RecountedSet,
    ::testing::Values(
        RecountCase{"raised_from_a_close_of_residues", QString::fromUtf8(CloseOfResidues), "15", 2, "2"},
        RecountCase{"lines_at_four_under_columns_at_two", billWithLine(1, "0.0004"), "4", 4, "4"},
        RecountCase{"lines_at_four_never_counted", billWithLine(1, "0.0004"), nullptr, 4, "4"},
        RecountCase{"a_quantity_column_at_five",
                    u"UPDATE tblBillInfoEntry SET fNumberDec = 5 WHERE ftypeid = 9 AND fFieldName = 'fqty'"_s, "15", 5, "5"},
        RecountCase{"the_set_at_three", u"UPDATE tblSystemInfo SET fvalue = '3' WHERE ftypeid = 8"_s, "15", 3, "3"},
        RecountCase{"the_set_without_its_row", u"DELETE FROM tblSystemInfo WHERE ftypeid = 8"_s, "15", 2, "2"},
        RecountCase{"the_set_empty_and_columns_without_decimals",
                    u"UPDATE tblSystemInfo SET fvalue = '' WHERE ftypeid = 8; UPDATE tblBillInfoEntry SET fNumberDec = 0"_s, "15",
                    0, "0"},
        // Below the decimals the set shows, row 48 holds nothing the rule reads: left as it is.
        RecountCase{"below_what_the_set_shows", QString(), "1", 2, "1"}, RecountCase{"a_new_set", QString(), nullptr, 2, ""}),
    [](const ::testing::TestParamInfo<RecountCase> &info) { return std::string(info.param.name); });

// The count is the schema's step: a set counted once keeps what is written to row 48 after it.
TEST_F(OlderSet, IsRecountedOnce)
{
    asVersion(10);
    execAll(QString::fromUtf8(CloseOfResidues));
    setHeldRow("15");
    ASSERT_NO_FATAL_FAILURE(upgrade());
    EXPECT_EQ(heldRow(), u"2"_s);
    setHeldRow("6");
    ASSERT_NO_FATAL_FAILURE(upgrade());
    EXPECT_EQ(heldRow(), u"6"_s);
    EXPECT_EQ(heldDecimals(), 6);
}

// Runs `statements` on the file as another program writes it: a connection of SQLite's own, without
// anything this program sets up (recursive triggers off, as SQLite starts).
void runAsAnotherProgram(const QString &path, const char *statements)
{
    sqlite3 *handle = nullptr;
    const QByteArray file = path.toUtf8();
    const bool opened = sqlite3_open_v2(file.constData(), &handle, SQLITE_OPEN_READWRITE, nullptr) == SQLITE_OK;
    EXPECT_TRUE(opened) << sqlite3_errmsg(handle);
    if (opened) {
        sqlite3_busy_timeout(handle, 10000);
        char *error = nullptr;
        EXPECT_EQ(sqlite3_exec(handle, statements, nullptr, nullptr, &error), SQLITE_OK) << (error ? error : "") << '\n'
                                                                                         << statements;
        sqlite3_free(error);
    }
    sqlite3_close(handle);
}

// The decimals of the set lowered by another program: the set raises row 48 first, whatever the write.
struct LoweringCase
{
    const char *name;
    const char *before;   // as the set stood, written by this program
    const char *lowering; // written by another program
    int shown;            // the set's decimals after it
    int held;
};

// Where there is no row 8 the set shows the default 2; its quantity columns at none and no row 48.
const char *const WithoutTheSetsRow = "UPDATE tblBillInfoEntry SET fNumberDec = 0 WHERE fFieldName = 'fqty'; "
                                      "DELETE FROM tblSystemInfo WHERE ftypeid = 8; DELETE FROM tblSystemInfo WHERE ftypeid = 48";
const char *const TheSetAtFour = "UPDATE tblSystemInfo SET fvalue = '4' WHERE ftypeid = 8";

// Where the set comes from: made by this version, the demonstration set the build makes, or a set of
// version 10 upgraded.
enum class Made { New, Demonstration, UpgradedFromTen };
using LoweringParam = std::tuple<Made, LoweringCase>;

std::string loweringName(const LoweringParam &param)
{
    static const char *const made[] = {"new", "demonstration", "upgraded_from_ten"};
    return std::string(made[int(std::get<0>(param))]) + "_" + std::get<1>(param).name;
}

class LoweredByAnotherProgram : public OlderSet, public ::testing::WithParamInterface<LoweringParam>
{
protected:
    LoweredByAnotherProgram()
        : OlderSet(std::get<0>(GetParam()) == Made::Demonstration ? Testing::AccountSetSource::Demonstration
                                                                  : Testing::AccountSetSource::Schema)
    { }
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(OlderSet::SetUp());
        if (std::get<0>(GetParam()) == Made::UpgradedFromTen) {
            asVersion(10);
            ASSERT_NO_FATAL_FAILURE(upgrade());
        }
    }
};

TEST_P(LoweredByAnotherProgram, NeverLowersTheHeldDecimals)
{
    const LoweringCase &c = std::get<1>(GetParam());
    execAll(QString::fromUtf8(c.before));
    runAsAnotherProgram(m_path, c.lowering);
    const Result<Stock::ZeroRule> rule = Stock::ZeroRule::read(m_db);
    ASSERT_TRUE(rule.ok()) << qPrintable(rule.error());
    EXPECT_EQ(rule->quantityDecimals(), c.shown) << "the write was made";
    EXPECT_EQ(rule->heldQuantityDecimals(), c.held);
}

INSTANTIATE_TEST_SUITE_P(
    Writes, LoweredByAnotherProgram,
    ::testing::Combine(
        ::testing::Values(Made::New, Made::Demonstration, Made::UpgradedFromTen),
        ::testing::Values(
            // Another row written over row 8: the row it replaces goes without a delete trigger.
            LoweringCase{"another_row_updated_over_the_sets_row", TheSetAtFour,
                         "INSERT INTO tblSystemInfo (ftypeid, fname, fvalue) VALUES (60, '小数点位数', '2'); "
                         "UPDATE OR REPLACE tblSystemInfo SET ftypeid = 8 WHERE ftypeid = 60",
                         2, 4},
            LoweringCase{"another_row_updated_into_the_sets_place", WithoutTheSetsRow,
                         "INSERT INTO tblSystemInfo (ftypeid, fname, fvalue) VALUES (60, '小数点位数', '0'); "
                         "UPDATE OR REPLACE tblSystemInfo SET ftypeid = 8 WHERE ftypeid = 60",
                         0, 2},
            LoweringCase{"the_sets_row_inserted_where_none_was", WithoutTheSetsRow,
                         "INSERT INTO tblSystemInfo (ftypeid, fname, fvalue) VALUES (8, '小数点位数', '0')", 0, 2},
            LoweringCase{"the_sets_row_of_more_decimals_inserted_where_none_was", WithoutTheSetsRow,
                         "INSERT INTO tblSystemInfo (ftypeid, fname, fvalue) VALUES (8, '小数点位数', '3')", 3, 3},
            // The writes the set caught before.
            LoweringCase{"the_sets_row_updated", TheSetAtFour, "UPDATE tblSystemInfo SET fvalue = '1' WHERE ftypeid = 8", 1, 4},
            LoweringCase{"the_sets_row_written_anew", TheSetAtFour,
                         "INSERT OR REPLACE INTO tblSystemInfo (ftypeid, fname, fvalue) VALUES (8, '小数点位数', '1')", 1, 4},
            LoweringCase{"the_sets_row_moved_away", TheSetAtFour, "UPDATE tblSystemInfo SET ftypeid = 61 WHERE ftypeid = 8", 2,
                         4},
            LoweringCase{"the_sets_row_deleted", TheSetAtFour, "DELETE FROM tblSystemInfo WHERE ftypeid = 8", 2, 4},
            LoweringCase{"a_quantity_column_lowered",
                         "UPDATE tblBillInfoEntry SET fNumberDec = 5 WHERE ftypeid = 3 AND fFieldName = 'fqty'",
                         "UPDATE tblBillInfoEntry SET fNumberDec = 2 WHERE ftypeid = 3 AND fFieldName = 'fqty'", 2, 5})),
    [](const ::testing::TestParamInfo<LoweringParam> &info) { return loweringName(info.param); });

} // namespace
