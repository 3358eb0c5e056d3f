#include "schema/helddecimals.h"

#include "common/db/numbers.h"
#include "common/db/query.h"
#include "common/db/systeminfo.h"
#include "common/stock/billtypes.h"
#include "common/stock/openingstock.h"
#include "common/stock/stockrebuild.h"
#include "common/stock/zerorule.h"

#include <QList>

#include <algorithm>
#include <cfloat>
#include <charconv>
#include <cmath>
#include <limits>
#include <optional>
#include <string>

namespace Dovrak::Schema {

namespace {

namespace SystemInfo = Db::SystemInfo;

// An expression of decimals as the held-decimals rule reads it: an empty value and a value that is
// no whole number count as none, more than ZeroRule::MaxDecimals as that many.
QString decimalsSql(const QString &expression)
{
    return QStringLiteral("min(%1, max(0, CAST(%2 AS INTEGER)))").arg(Stock::ZeroRule::MaxDecimals).arg(expression);
}

// The decimals the set shows, as row 8 holds them (before the write, in a trigger): its value, or
// the default where the set has no row 8.
QString shownDecimalsSql()
{
    return QStringLiteral("ifnull((SELECT trim(ifnull(fvalue, '')) FROM tblSystemInfo WHERE ftypeid = %1), '%2')")
        .arg(SystemInfo::QuantityDecimals.id)
        .arg(Stock::ZeroRule::DefaultQuantityDecimals);
}

// The decimals row 48 holds (none where the set has no row 48).
QString heldRowDecimalsSql()
{
    return QStringLiteral("ifnull((SELECT %1 FROM tblSystemInfo WHERE ftypeid = %2), 0)")
        .arg(decimalsSql(QStringLiteral("ifnull(fvalue, '')")))
        .arg(SystemInfo::HeldQuantityDecimals.id);
}

// The decimals the value of `row` (OLD or NEW, in a trigger) holds.
QString valueDecimalsSql(const QString &row)
{
    return decimalsSql(QStringLiteral("ifnull(%1.fvalue, '')").arg(row));
}

// The statements that raise row 48 to `decimals` (an expression read by decimalsSql) where it holds
// fewer, or write it where the set has none.
QString raiseHeldSql(const QString &decimals)
{
    const SystemInfo::Row &held = SystemInfo::HeldQuantityDecimals;
    const QString value = decimalsSql(decimals);
    return QStringLiteral("UPDATE tblSystemInfo SET fvalue = %1 WHERE ftypeid = %2 AND ifnull(CAST(fvalue AS INTEGER), 0) < %1; "
                          "INSERT INTO tblSystemInfo (ftypeid, fname, fvalue, fdescription) SELECT %2, '%3', %1, '%3' "
                          "WHERE NOT EXISTS (SELECT 1 FROM tblSystemInfo WHERE ftypeid = %2); ")
        .arg(value, QString::number(held.id), held.nameText());
}

// Passes over the write of the row the trigger fires for; the rest of the statement is carried out.
const QString PassOver = QStringLiteral("SELECT RAISE(IGNORE); ");

// A trigger that fires BEFORE `event` WHEN `when` and runs `body`.
struct HeldTrigger
{
    QString name;
    QString event;
    QString when;
    QString body;
};

// The triggers that keep row 48: those that raise it before a write lowers the decimals of the set or
// of a quantity column, and those that keep it from falling.
QList<HeldTrigger> heldTriggers()
{
    const QString quantityColumn =
        QStringLiteral("OLD.ftypeid IN (%1) AND OLD.fFieldName = 'fqty' COLLATE NOCASE").arg(Stock::stockMovingTypesSql());
    const int setsRow = SystemInfo::QuantityDecimals.id;
    const int heldRow = SystemInfo::HeldQuantityDecimals.id;
    const QString setsRowExists = QStringLiteral("EXISTS (SELECT 1 FROM tblSystemInfo WHERE ftypeid = %1)").arg(setsRow);
    const QString heldRowExists = QStringLiteral("EXISTS (SELECT 1 FROM tblSystemInfo WHERE ftypeid = %1)").arg(heldRow);
    return {
        {QStringLiteral("tr_tblBillInfoEntry_held_update"),
         QStringLiteral("UPDATE OF ftypeid, fFieldName, fNumberDec ON tblBillInfoEntry"), quantityColumn,
         raiseHeldSql(QStringLiteral("ifnull(OLD.fNumberDec, 0)"))},
        {QStringLiteral("tr_tblBillInfoEntry_held_delete"), QStringLiteral("DELETE ON tblBillInfoEntry"), quantityColumn,
         raiseHeldSql(QStringLiteral("ifnull(OLD.fNumberDec, 0)"))},
        // Also an update of another row onto row 8 (UPDATE OR REPLACE … SET ftypeid = 8), which takes
        // the place of the row 8 there without a delete trigger, or of none.
        {QStringLiteral("tr_tblSystemInfo_held_update"), QStringLiteral("UPDATE ON tblSystemInfo"),
         QStringLiteral("OLD.ftypeid = %1 OR NEW.ftypeid = %1").arg(setsRow), raiseHeldSql(shownDecimalsSql())},
        {QStringLiteral("tr_tblSystemInfo_held_delete"), QStringLiteral("DELETE ON tblSystemInfo"),
         QStringLiteral("OLD.ftypeid = %1").arg(setsRow), raiseHeldSql(QStringLiteral("trim(ifnull(OLD.fvalue, ''))"))},
        // A row 8 written anew (INSERT OR REPLACE, as the parameter window writes it) replaces the one there.
        {QStringLiteral("tr_tblSystemInfo_held_replace"), QStringLiteral("INSERT ON tblSystemInfo"),
         QStringLiteral("NEW.ftypeid = %1 AND %2").arg(setsRow).arg(setsRowExists), raiseHeldSql(shownDecimalsSql())},
        // A row 8 where there was none: the set showed the default, which fewer decimals lower. (A set
        // is made with row 8 at the default, and so without row 48.)
        {QStringLiteral("tr_tblSystemInfo_held_insert"), QStringLiteral("INSERT ON tblSystemInfo"),
         QStringLiteral("NEW.ftypeid = %1 AND NOT %2 AND %3 < %4")
             .arg(setsRow)
             .arg(setsRowExists, decimalsSql(QStringLiteral("trim(ifnull(NEW.fvalue, ''))")))
             .arg(Stock::ZeroRule::DefaultQuantityDecimals),
         raiseHeldSql(shownDecimalsSql())},
        // Row 48 itself: never deleted, never moved to another row, never written with fewer decimals
        // (0, '', NULL or a text that is no number among them).
        {QStringLiteral("tr_tblSystemInfo_held_row_delete"), QStringLiteral("DELETE ON tblSystemInfo"),
         QStringLiteral("OLD.ftypeid = %1").arg(heldRow), PassOver},
        {QStringLiteral("tr_tblSystemInfo_held_row_update"), QStringLiteral("UPDATE ON tblSystemInfo"),
         QStringLiteral("OLD.ftypeid = %1 AND (NEW.ftypeid IS NOT %1 OR %2 < %3)")
             .arg(heldRow)
             .arg(valueDecimalsSql(QStringLiteral("NEW")), valueDecimalsSql(QStringLiteral("OLD"))),
         PassOver},
        // Another row moved onto row 48 (UPDATE OR REPLACE … SET ftypeid = 48), and row 48 written anew
        // (INSERT OR REPLACE, as SystemInfo::write writes it, or a plain INSERT) where there is one:
        // row 48 raised to its decimals where it holds fewer, and the write passed over, so that a
        // conflict never replaces row 48 (nor fails where recursive triggers would fire for its delete).
        {QStringLiteral("tr_tblSystemInfo_held_row_moved_onto"), QStringLiteral("UPDATE ON tblSystemInfo"),
         QStringLiteral("NEW.ftypeid = %1 AND OLD.ftypeid IS NOT %1 AND %2").arg(heldRow).arg(heldRowExists),
         raiseHeldSql(QStringLiteral("ifnull(NEW.fvalue, '')")) + PassOver},
        {QStringLiteral("tr_tblSystemInfo_held_row_replace"), QStringLiteral("INSERT ON tblSystemInfo"),
         QStringLiteral("NEW.ftypeid = %1 AND %2").arg(heldRow).arg(heldRowExists),
         raiseHeldSql(QStringLiteral("ifnull(NEW.fvalue, '')")) + PassOver},
    };
}

// Drops the triggers, as this version or an earlier one of the steps made them: a step that writes
// row 48 lower writes it before they are made again.
Status dropHeldTriggers(const QSqlDatabase &db)
{
    for (const HeldTrigger &trigger : heldTriggers()) {
        if (const Status dropped = Db::execute(db, QStringLiteral("DROP TRIGGER IF EXISTS %1").arg(trigger.name)); !dropped)
            return dropped;
    }
    return {};
}

Status makeHeldTriggers(const QSqlDatabase &db)
{
    for (const HeldTrigger &trigger : heldTriggers()) {
        Status made = Db::execute(db, QStringLiteral("DROP TRIGGER IF EXISTS %1").arg(trigger.name));
        if (made)
            made = Db::execute(db,
                               QStringLiteral("CREATE TRIGGER %1 BEFORE %2 WHEN %3 BEGIN %4END")
                                   .arg(trigger.name, trigger.event, trigger.when, trigger.body));
        if (!made)
            return made;
    }
    return {};
}

// The condition on the tblStockbal row of alias `s` that makes it a figure stock starts from: an
// opening row (OpeningStock), with the base period's rows after a carry-forward. Where rows 46 and 47
// name no period that can be read, every period-opening row counts: the base period may be any of
// them, and the program works out no stock of such a set until the rows are mended.
Query::Condition startingRowsCondition(const QSqlDatabase &db)
{
    const Result<Stock::OpeningStock> opening = Stock::OpeningStock::read(db);
    if (opening)
        return opening->balanceCondition(QStringLiteral("s"));
    return Query::Condition(QStringLiteral("(ifnull(s.ftypeid, 0) NOT IN (1, 2) OR s.ftypeid = 1)"), {}, {},
                            Query::Condition::Form::Term);
}

// The decimals of the figures stock starts from: the lines of the bills that move stock (cancelled or
// not), the opening data and, after a carry-forward, the opening rows of its base period; a figure
// whose last digits only a residue explains at no more than `held` (typedFigureDecimals).
Result<int> figureDecimals(const QSqlDatabase &db, int held)
{
    const Query::Condition startingRows = startingRowsCondition(db);
    Result<QSqlQuery> quantities = Db::select(
        db,
        QStringLiteral("SELECT b.fqty FROM icstockbillentry AS b INNER JOIN icstockbill AS a ON a.finterid = b.finterid "
                       "WHERE a.ftrantype IN (%1) UNION SELECT s.fqty FROM tblStockbal AS s WHERE %2")
            .arg(Stock::stockMovingTypesSql(), startingRows.sql()),
        startingRows.values());
    if (!quantities)
        return quantities.problem();
    int most = 0;
    while (quantities->next()) {
        bool number = false;
        const double qty = quantities->value(0).toDouble(&number);
        if (number)
            most = std::max(most, typedFigureDecimals(qty, held));
    }
    return most;
}

// The decimals the set's layout holds stock at: those it shows and those of its quantity columns.
Result<int> layoutDecimals(const QSqlDatabase &db)
{
    const Result<QVariant> layout = Db::scalar(
        db,
        QStringLiteral(
            "SELECT max(%1, ifnull((SELECT max(%2) FROM tblBillInfoEntry WHERE ftypeid IN (%3) AND fFieldName = 'fqty'), 0))")
            .arg(decimalsSql(shownDecimalsSql()), decimalsSql(QStringLiteral("ifnull(fNumberDec, 0)")),
                 Stock::stockMovingTypesSql()));
    if (!layout)
        return layout.problem();
    return layout->toInt();
}

// The decimals row 48 holds, as the held-decimals rule reads them (none where the set has no row 48).
Result<int> heldRowDecimals(const QSqlDatabase &db)
{
    const Result<QVariant> held = Db::scalar(db, QStringLiteral("SELECT %1").arg(heldRowDecimalsSql()));
    if (!held)
        return held.problem();
    return held->toInt();
}

// The fewest decimals at which `qty` is a quantity: half a unit of the last of them no more than it.
int quantityDecimals(double qty)
{
    int decimals = 0;
    double scale = 1;
    while (decimals < Stock::ZeroRule::MaxDecimals && std::fabs(qty) < 0.5 / scale) {
        scale *= 10;
        ++decimals;
    }
    return decimals;
}

// The decimals at which each current stock row is a quantity, of the rows that stock held at `held`
// takes for no quantity while the figures of their place hold them (no residue of them, such as the
// -7.45e-9 that receipts of 38,424,956.33 and 2,550.69 less an issue of 38,427,507.02 leave). Where
// the set's carry-forward period cannot be read, no figures can be summed, and each such row counts.
Result<int> stockRowDecimals(const QSqlDatabase &db, int held)
{
    const Stock::ZeroRule rule(0, held);
    Result<QSqlQuery> rows = Db::select(
        db, QStringLiteral("SELECT fitemid, fstockid, fqty FROM tblTimeStock WHERE fqty <> 0 AND abs(fqty) < 0.5"));
    if (!rows)
        return rows.problem();
    Stock::ItemStockRebuild itemStock(db);
    std::optional<bool> summable;
    int most = 0;
    while (rows->next()) {
        const double qty = rows->value(2).toDouble();
        if (!rule.isNoQuantity(qty))
            continue;
        if (!summable) {
            summable = Stock::OpeningStock::read(db).ok();
            if (const Status ready = *summable ? itemStock.prepare() : Status(); !ready)
                return ready.problem();
        }
        if (*summable) {
            const Result<Stock::PlaceSums> sums = itemStock.placeSums(rows->value(0).toLongLong(), rows->value(1));
            if (!sums)
                return sums.problem();
            if (sums->qty.isResidue())
                continue;
        }
        most = std::max(most, quantityDecimals(qty));
    }
    return most;
}

// What row 48 holds, what the layout holds stock at, and what the figures of the set's stock and its
// stock rows need.
struct HeldCount
{
    int held = 0;
    int layout = 0;
    int figures = 0;
};

Result<HeldCount> countHeldDecimals(const QSqlDatabase &db)
{
    const Result<int> held = heldRowDecimals(db);
    const Result<int> layout = held ? layoutDecimals(db) : held;
    const Result<int> figures = layout ? figureDecimals(db, std::max(*held, *layout)) : layout;
    if (!figures)
        return figures.problem();
    const Result<int> rows = stockRowDecimals(db, std::max(*layout, *figures));
    if (!rows)
        return rows.problem();
    return HeldCount{*held, *layout, std::max(*figures, *rows)};
}

// Which way a step may write row 48.
enum class Count { RaiseOnly, Again };

// Counts row 48 and makes the triggers afresh. RaiseOnly writes the figures' decimals where row 48
// holds fewer. Again writes what the set's stock needs (the layout's decimals or the figures') where
// the set holds stock at other decimals, so that a set made anew (without row 48) stays without it.
// Where the decimals stock is held at change, current stock is rebuilt at them: postings at fewer
// decimals may have taken rows for empty that the set holds.
Status writeHeldDecimals(const QSqlDatabase &db, Count count)
{
    if (const Status dropped = dropHeldTriggers(db); !dropped)
        return dropped;
    const Result<HeldCount> counted = countHeldDecimals(db);
    if (!counted)
        return counted.status();
    const int holds = std::max(counted->layout, counted->held);
    const int needed = std::max(counted->layout, counted->figures);
    const bool write = count == Count::Again ? holds != needed : counted->held < counted->figures;
    if (write) {
        const int written = count == Count::Again ? needed : counted->figures;
        if (const Status done = SystemInfo::write(db, SystemInfo::HeldQuantityDecimals, QString::number(written)); !done)
            return done;
        // A set whose carry-forward period cannot be read has no stock the program can work out.
        if (std::max(counted->layout, written) != holds && Stock::OpeningStock::read(db).ok()) {
            if (const Status rebuilt = Stock::rebuildTimeStock(db); !rebuilt)
                return rebuilt;
        }
    }
    return makeHeldTriggers(db);
}

// A figure's shortest round-trip text, as its significant digits and its decimals.
struct ShortestText
{
    int digits = 0;
    int decimals = 0;
};

ShortestText shortestText(double figure)
{
    char text[64];
    const std::to_chars_result written = std::to_chars(text, text + sizeof text, std::fabs(figure),
                                                       std::chars_format::scientific);
    const char *const end = written.ptr;
    const char *const exponentMark = std::find(static_cast<const char *>(text), end, 'e');
    std::string digits;
    for (const char *c = text; c != exponentMark; ++c) {
        if (*c != '.')
            digits.push_back(*c);
    }
    while (digits.size() > 1 && digits.back() == '0')
        digits.pop_back();
    int exponent = 0;
    const char *exponentDigits = exponentMark + 1;
    if (exponentDigits != end && *exponentDigits == '+')
        ++exponentDigits;
    std::from_chars(exponentDigits, end, exponent);
    return {int(digits.size()), std::max(0, int(digits.size()) - 1 - exponent)};
}

// The fewest decimals at which `figure` lies within `residue` of a decimal of that many places.
std::optional<int> fewestDecimalsWithin(double figure, double residue)
{
    for (int decimals = 0; decimals <= Stock::ZeroRule::MaxDecimals; ++decimals) {
        if (std::fabs(figure - Round(figure, decimals)) <= residue)
            return decimals;
    }
    return std::nullopt;
}

// How many units in its last place a figure worked out of typed figures may lie from its decimal.
constexpr double FigureResidueUlps = 64;

// The decimals of a figure, and whether they are sure: those of a decimal anybody could type, or of
// one that a figure worked out of such lies some units in its last place from. Not sure: those of a
// decimal it lies within what the system counts as zero of, as what is left of larger figures does.
struct FigureReading
{
    int decimals = 0;
    bool sure = true;
};

FigureReading readFigure(double figure)
{
    if (!std::isfinite(figure) || figure == 0)
        return {};
    const ShortestText text = shortestText(figure);
    if (text.digits <= DBL_DIG && text.decimals <= Stock::ZeroRule::MaxDecimals)
        return {text.decimals, true};
    const double lastPlaces = FigureResidueUlps * std::numeric_limits<double>::epsilon() * std::fabs(figure);
    if (const std::optional<int> decimals = fewestDecimalsWithin(figure, lastPlaces))
        return {*decimals, true};
    return {fewestDecimalsWithin(figure, std::max(ZeroTolerance, lastPlaces)).value_or(Stock::ZeroRule::MaxDecimals), false};
}

} // namespace

int typedFigureDecimals(double figure, int held)
{
    const FigureReading reading = readFigure(figure);
    return reading.sure ? reading.decimals : std::min(reading.decimals, held);
}

Status keepHeldQuantityDecimals(const QSqlDatabase &db)
{
    return writeHeldDecimals(db, Count::RaiseOnly);
}

Status recountHeldQuantityDecimals(const QSqlDatabase &db)
{
    return writeHeldDecimals(db, Count::Again);
}

} // namespace Dovrak::Schema
