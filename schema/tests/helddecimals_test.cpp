// The held decimals of stock (tblSystemInfo row 48, Stock::ZeroRule) as the schema keeps them: counted
// from the figures stock starts from when an older set is upgraded, never from the sums a period close
// writes for periods whose bills are still there, raised by the set's own triggers before whatever
// writes the decimals of the set lowers them, and never lowered by another program's write of the row.
#include "bills/core/tests/billfixtures.h"
#include "common/db/query.h"
#include "common/db/systeminfo.h"
#include "common/stock/tests/stockcheck.h"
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

// A figure typed, or stored as a window shows it, is read at the decimals of its shortest round-trip
// text; a figure worked out of such at those of the decimal it stands for, and where only a residue of
// larger figures explains its last digits at no more than the decimals stock is held at.
struct FigureCase
{
    const char *name;
    double figure;
    int decimals;
    int held = Stock::ZeroRule::MaxDecimals;
};

class TypedFigure : public ::testing::TestWithParam<FigureCase>
{ };

TEST_P(TypedFigure, IsReadAtTheDecimalsItStandsFor)
{
    EXPECT_EQ(Schema::typedFigureDecimals(GetParam().figure, GetParam().held), GetParam().decimals);
}

INSTANTIATE_TEST_SUITE_P(
    Figures, TypedFigure,
    ::testing::Values(FigureCase{"a_whole_number", 3, 0}, FigureCase{"zero", 0, 0}, FigureCase{"a_negative_half", -2.5, 1},
                      FigureCase{"four_decimals", 0.0004, 4}, FigureCase{"four_decimals_of_three", 3.0004, 4},
                      FigureCase{"fifteen_decimals", 0.000001234567891, 15},
                      // Typed where stock is held at ten decimals, finer than what counts as zero.
                      FigureCase{"ten_decimals_below_what_counts_as_zero", 0.0000000001, 10},
                      FigureCase{"a_large_figure_of_cents", 19127803.16, 2}, FigureCase{"a_sum_in_the_last_place", 0.1 + 0.2, 1},
                      FigureCase{"a_large_sum_a_unit_off", 19127803.16 + 603.92, 2},
                      // A stocktake's difference of what was counted and what the books held.
                      FigureCase{"a_difference_a_few_units_off", 12.3 - 10.1, 1},
                      FigureCase{"a_difference_tens_of_units_off", 100.7 - 99.6, 1},
                      // Fifteen significant digits a double holds, whatever its size.
                      FigureCase{"seven_decimals_at_ten_million", 12345678.1234567, 7},
                      FigureCase{"cents_of_a_trillion", 999999999999.99, 2},
                      FigureCase{"six_decimals_at_a_hundred_million", 100000000.000001, 6},
                      FigureCase{"four_decimals_at_twelve_billion", 12345678901.2344, 4},
                      FigureCase{"six_decimals_at_forty_million", 40000000.000001, 6},
                      // What is left of a figure when most of it is taken away.
                      FigureCase{"what_is_left_of_three", 3.0004 - 3, 4},
                      FigureCase{"a_residue_of_figures_that_come_to_nothing", 0.1 + 0.2 - 0.3, 0},
                      FigureCase{"what_is_left_of_forty_million", 40000000.000001 - 40000000, 6, 6},
                      FigureCase{"what_is_left_of_twelve_billion", 12345678901.2344 - 12345678901.234, 4, 4}),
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

// A carry-forward whose base period is April 2024 (rows 46 and 47, the bills before it gone), and a
// period-opening row of `qty` (an SQL expression) of item 7 in warehouse 1 for `period` of 2024: the
// base period's own (4) or a later one's, which a close wrote after the carry-forward.
QString carriedForward(const char *qty, int period = 4)
{
    return u"INSERT INTO tblSystemInfo (ftypeid, fname, fvalue) VALUES (46, '结转年度', '2024'), (47, '结转期间', '4'); "
           "INSERT INTO tblStockbal (fyear, fperiod, ftypeid, fitemid, fstockid, fqty) VALUES (2024, %1, 1, 7, 1, %2)"_s
               .arg(period)
               .arg(QString::fromUtf8(qty));
}

// A receipt of 38,424,956.33 and one of 2,550.69 and an issue of all of it for a cent less: the stock
// row holds the -7.45e-9 their doubles leave, kept by its cent.
const char *const ResidueKeptByItsAmount =
    "INSERT INTO icstockbill (finterid, fbillno, ftrantype, fdate, fcancellation, fstockid1) VALUES "
    "(31, 'RK-31', 1, '2024-03-01', 0, 1), (32, 'RK-32', 1, '2024-03-02', 0, 1), (33, 'LL-33', 3, '2024-03-03', 0, 1); "
    "INSERT INTO icstockbillentry (finterid, fentryid, forderid, fitemid, fqty, famount) VALUES "
    "(31, 1, 1, 7, 38424956.33, 1000), (32, 1, 1, 7, 2550.69, 100), (33, 1, 1, 7, 38427507.02, 1099.99); "
    "INSERT INTO tblTimeStock (fitemid, fstockid, fqty, famount) VALUES (7, 1, 38424956.33 + 2550.69 - 38427507.02, 0.01)";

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
            u"INSERT INTO tblStockbal (fyear, fperiod, ftypeid, fitemid, fstockid, fqty) VALUES (2024, 3, 2, 7, 1, 0.0004)"_s, 2},
        TypedCase{"a_receipt_line_at_six_of_a_hundred_million", billWithLine(1, "100000000.000001"), 6},
        TypedCase{"a_stocktake_line_at_four_of_twelve_billion", billWithLine(5, "12345678901.2344"), 4},
        // After a carry-forward the base period's opening rows are all that is left of the bills before it.
        TypedCase{"a_carry_forwards_opening_at_four", carriedForward("0.0004"), 4},
        TypedCase{"a_later_periods_opening_after_a_carry_forward", carriedForward("0.0004", 5), 2}),
    [](const ::testing::TestParamInfo<TypedCase> &info) { return std::string(info.param.name); });

// A set of version 10 has row 48 counted again, once: as the most of the decimals it shows, those of
// its quantity columns and those of the figures its stock starts from and of its stock rows, lower
// where a sum raised it, higher where it held less. A set of version 11, which may have counted too
// few, has it raised, never lowered.
struct RecountCase
{
    const char *name;
    QString business;
    const char *heldBefore; // row 48 as the version left it; nullptr: none
    int held;
    const char *heldAfter; // row 48 after the upgrade; "" for none
    int version = 10;
};

class RecountedSet : public OlderSet, public ::testing::WithParamInterface<RecountCase>
{ };

TEST_P(RecountedSet, HoldsStockAtWhatPeopleTyped)
{
    const RecountCase &c = GetParam();
    asVersion(c.version);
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
        RecountCase{"below_what_the_set_shows", QString(), "1", 2, "1"}, RecountCase{"a_new_set", QString(), nullptr, 2, ""},
        // Figures of fifteen significant digits, which version 11 read at fewer decimals than they have.
        RecountCase{"a_line_at_six_of_forty_million", billWithLine(1, "40000000.000001"), "6", 6, "6"},
        RecountCase{"a_line_at_six_of_a_hundred_million", billWithLine(1, "100000000.000001"), "15", 6, "6"},
        RecountCase{"a_line_at_four_of_twelve_billion", billWithLine(3, "12345678901.2344"), "15", 4, "4"},
        // The base period's opening rows after a carry-forward, which version 11 left out.
        RecountCase{"a_carry_forwards_opening_at_four", carriedForward("0.0004"), "4", 4, "4"},
        RecountCase{"a_carry_forwards_opening_at_four_under_fifteen", carriedForward("0.0004"), "15", 4, "4"},
        RecountCase{"a_later_periods_opening_after_a_carry_forward", carriedForward("0.0004", 5), "15", 2, "2"},
        // A carry-forward whose period cannot be read may have started from any period's opening rows;
        // the program works out no stock of the set until it is mended, and the upgrade leaves stock as it is.
        RecountCase{
            "an_unreadable_carry_forward",
            u"INSERT INTO tblSystemInfo (ftypeid, fname, fvalue) VALUES (46, '结转年度', '2024'), (47, '结转期间', '13'); "
            "INSERT INTO tblStockbal (fyear, fperiod, ftypeid, fitemid, fstockid, fqty) VALUES (2024, 5, 1, 7, 1, 0.0004)"_s,
            "2", 4, "4"},
        RecountCase{
            "a_stock_row_of_a_set_whose_carry_forward_cannot_be_read",
            u"INSERT INTO tblSystemInfo (ftypeid, fname, fvalue) VALUES (46, '结转年度', '2024'), (47, '结转期间', '13'); "
            "INSERT INTO tblTimeStock (fitemid, fstockid, fqty, famount) VALUES (7, 1, 0.0004, 0)"_s,
            "2", 4, "4"},
        // What a close left of 40,000,000.000001 less 40,000,000 (9.98377799987793e-07): its seventh and
        // later digits are the residue of the figures it summed, which were held at six decimals.
        RecountCase{"what_a_carry_forward_kept_of_forty_million", carriedForward("40000000.000001 - 40000000"), "6", 6, "6"},
        // Stock rows: one that its figures hold is a quantity at the decimals it is held at, a residue
        // of its figures is none.
        RecountCase{
            "a_stock_row_of_what_a_carry_forward_kept",
            carriedForward("40000000.000001 - 40000000")
                + u"; INSERT INTO tblTimeStock (fitemid, fstockid, fqty, famount) VALUES (7, 1, 40000000.000001 - 40000000, 0)"_s,
            nullptr, 6, "6"},
        RecountCase{"a_residue_kept_by_its_amount", QString::fromUtf8(ResidueKeptByItsAmount), "15", 2, "2"},
        // Version 11 wrote row 48 lower than the figures need, or another program lowered it.
        RecountCase{"version_eleven_under_a_line_at_six", billWithLine(1, "40000000.000001"), "2", 6, "6", 11},
        RecountCase{"version_eleven_under_a_carry_forwards_opening", carriedForward("0.0004"), "2", 4, "4", 11},
        RecountCase{"version_eleven_without_its_row", billWithLine(1, "0.0004"), nullptr, 4, "4", 11},
        RecountCase{"version_eleven_above_what_the_figures_need", QString::fromUtf8(CloseOfResidues), "15", 15, "15", 11},
        RecountCase{"version_eleven_without_its_row_at_what_the_set_shows", billWithLine(1, "3.25"), nullptr, 2, "2", 11}),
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
// The set back at two decimals after four: row 48 holds the four.
const char *const TheSetLoweredFromFour =
    "UPDATE tblSystemInfo SET fvalue = '4' WHERE ftypeid = 8; UPDATE tblSystemInfo SET fvalue = '2' WHERE ftypeid = 8";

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
                         "UPDATE tblBillInfoEntry SET fNumberDec = 2 WHERE ftypeid = 3 AND fFieldName = 'fqty'", 2, 5},
            // Row 48 itself: passed over where a write would lower it, delete it or move it away.
            LoweringCase{"the_held_row_deleted", TheSetLoweredFromFour, "DELETE FROM tblSystemInfo WHERE ftypeid = 48", 2, 4},
            LoweringCase{"the_held_row_set_to_none", TheSetLoweredFromFour,
                         "UPDATE tblSystemInfo SET fvalue = '0' WHERE ftypeid = 48", 2, 4},
            LoweringCase{"the_held_row_emptied", TheSetLoweredFromFour, "UPDATE tblSystemInfo SET fvalue = '' WHERE ftypeid = 48",
                         2, 4},
            LoweringCase{"the_held_row_set_to_null", TheSetLoweredFromFour,
                         "UPDATE tblSystemInfo SET fvalue = NULL WHERE ftypeid = 48", 2, 4},
            LoweringCase{"the_held_row_moved_away", TheSetLoweredFromFour,
                         "UPDATE tblSystemInfo SET ftypeid = 997 WHERE ftypeid = 48", 2, 4},
            LoweringCase{"the_held_row_written_anew", TheSetLoweredFromFour,
                         "INSERT OR REPLACE INTO tblSystemInfo (ftypeid, fname, fvalue) VALUES (48, '库存数量最多小数位', '2')",
                         2, 4},
            LoweringCase{"another_row_updated_over_the_held_row", TheSetLoweredFromFour,
                         "INSERT INTO tblSystemInfo (ftypeid, fname, fvalue) VALUES (61, '库存数量最多小数位', '1'); "
                         "UPDATE OR REPLACE tblSystemInfo SET ftypeid = 48 WHERE ftypeid = 61",
                         2, 4},
            LoweringCase{"every_row_deleted_and_written_again", TheSetLoweredFromFour,
                         "DELETE FROM tblSystemInfo; INSERT INTO tblSystemInfo (ftypeid, fname, fvalue) VALUES "
                         "(8, '小数点位数', '2'), (48, '库存数量最多小数位', '0')",
                         2, 4},
            LoweringCase{"the_held_row_written_anew_with_recursive_triggers", TheSetLoweredFromFour,
                         "PRAGMA recursive_triggers = ON; "
                         "INSERT OR REPLACE INTO tblSystemInfo (ftypeid, fname, fvalue) VALUES (48, '库存数量最多小数位', '1')",
                         2, 4},
            // Raised, by whatever write, it takes the decimals.
            LoweringCase{"the_held_row_raised", TheSetLoweredFromFour, "UPDATE tblSystemInfo SET fvalue = '6' WHERE ftypeid = 48",
                         2, 6},
            LoweringCase{"the_held_row_raised_anew_with_recursive_triggers", TheSetLoweredFromFour,
                         "PRAGMA recursive_triggers = ON; "
                         "INSERT OR REPLACE INTO tblSystemInfo (ftypeid, fname, fvalue) VALUES (48, '库存数量最多小数位', '6')",
                         2, 6},
            LoweringCase{"another_row_of_more_decimals_updated_over_the_held_row", TheSetLoweredFromFour,
                         "INSERT INTO tblSystemInfo (ftypeid, fname, fvalue) VALUES (61, '库存数量最多小数位', '7'); "
                         "UPDATE OR REPLACE tblSystemInfo SET ftypeid = 48 WHERE ftypeid = 61",
                         2, 7})),
    [](const ::testing::TestParamInfo<LoweringParam> &info) { return loweringName(info.param); });

// End to end: a set of an older version that holds stock finer than it shows, upgraded, then posted
// as the windows save bills: the stock its figures hold stays, and stays what a rebuild gives.
struct PostingCase
{
    const char *name;
    int version;     // the version the set is left at
    int typedAt;     // the decimals of the set and its quantity columns the receipt is typed at, 2 after it
    double received; // the receipt of item 7, and what is issued of it then (0: nothing)
    double issuedBefore;
    const char *afterwards; // what the older version, or another program, did to the set then
    int postedType;         // the bill of item 7 saved after the upgrade, dated in April
    double posted;
    double left; // the stock of item 7 after it: the decimal its figures come to
    int held;
};

class PostedAfterTheUpgrade : public OlderSet, public ::testing::WithParamInterface<PostingCase>
{
protected:
    void setDecimals(int decimals)
    {
        exec(u"UPDATE tblSystemInfo SET fvalue = ? WHERE ftypeid = 8"_s, {QString::number(decimals)});
        exec(u"UPDATE tblBillInfoEntry SET fNumberDec = ? WHERE fFieldName = 'fqty'"_s, {decimals});
    }
    // Saves a bill of one line of item 7 at the main warehouse (negative stock kept).
    void save(Bills::BillEngine &engine, int type, double qty, const QDate &date)
    {
        const Result<Bills::SavedBill> saved = engine.insertBill(
            Testing::billDraft(type, Testing::MainWarehouse, 0, {{7, qty, 0}}, date), Testing::saveOptions(),
            Testing::keepTheBill);
        EXPECT_TRUE(saved.ok()) << qPrintable(saved.error());
    }
    // The stock of item 7 at the main warehouse; NaN where it has no row.
    double stock() const
    {
        const QVariant qty = value(u"SELECT fqty FROM tblTimeStock WHERE fitemid = 7 AND fstockid = ?"_s,
                                   {Testing::MainWarehouse});
        return qty.isValid() ? qty.toDouble() : qQNaN();
    }
};

TEST_P(PostedAfterTheUpgrade, KeepsTheStockItsFiguresHold)
{
    const PostingCase &c = GetParam();
    exec(u"INSERT INTO icitem (fitemid, fnumber, fname, funit) VALUES (7, '01.007', '螺纹钢', '吨')"_s);
    exec(u"INSERT INTO tblStock (fitemid, fnumber, fname) VALUES (?, '001', '主仓库')"_s, {Testing::MainWarehouse});
    setDecimals(c.typedAt);
    {
        Bills::BillEngine older(m_db);
        save(older, Testing::Receipt, c.received, QDate(2024, 3, 5));
        if (c.issuedBefore != 0)
            save(older, Testing::Issue, c.issuedBefore, QDate(2024, 3, 6));
    }
    setDecimals(2);
    asVersion(c.version);
    execAll(QString::fromUtf8(c.afterwards));
    ASSERT_NO_FATAL_FAILURE(upgrade());

    Bills::BillEngine engine(m_db);
    save(engine, c.postedType, c.posted, QDate(2024, 4, 10));
    EXPECT_NEAR(stock(), c.left, 1e-12);
    EXPECT_TRUE(Testing::stockIsARebuild(m_db));
    EXPECT_EQ(heldDecimals(), c.held);
}

INSTANTIATE_TEST_SUITE_P(
    Sets, PostedAfterTheUpgrade,
    ::testing::Values(
        // 40,000,000.000001 typed at six decimals, the set lowered to two, and then 40,000,000 issued.
        PostingCase{"forty_million_at_six", 10, 6, 40000000.000001, 0, "", Testing::Issue, 40000000, 0.000001, 6},
        PostingCase{"twelve_billion_at_four", 10, 4, 12345678901.2344, 0, "", Testing::Issue, 12345678901.234, 0.0004, 4},
        // March carried forward into April: its closing stock of 0.0004 is April's opening, and a
        // stocktake that finds the books right posts the item.
        PostingCase{"a_carry_forwards_opening_at_four", 10, 4, 3.0004, 3,
                    "DELETE FROM icstockbillentry; DELETE FROM icstockbill; "
                    "INSERT INTO tblSystemInfo (ftypeid, fname, fvalue) VALUES (46, '结转年度', '2024'), (47, '结转期间', '4'); "
                    "INSERT INTO tblStockbal (fyear, fperiod, ftypeid, fstockid, fitemid, fqty, famount) "
                    "VALUES (2024, 4, 1, 200, 7, 3.0004 - 3, 0)",
                    Testing::Stocktake, 0, 3.0004 - 3, 4},
        // Version 11 lowered row 48 to two, and a posting took the row of 0.000001 for empty.
        PostingCase{"forty_million_at_six_lowered_by_version_eleven", 11, 6, 40000000.000001, 40000000,
                    "UPDATE tblSystemInfo SET fvalue = '2' WHERE ftypeid = 48; DELETE FROM tblTimeStock WHERE fitemid = 7",
                    Testing::Stocktake, 0, 0.000001, 6}),
    [](const ::testing::TestParamInfo<PostingCase> &info) { return std::string(info.param.name); });

} // namespace
