/*
 * Runs report tests from case folders, each holding a scenario, criteria and an expected table as
 * text. goldenCases reads and parses the folders into GoldenCase values, keeping a parse error in
 * the value instead of failing at once; GoldenTableTest::SetUp then reports that error or writes
 * the scenario's items, warehouses and bills into the test's account set. A test reads its
 * criteria through criterion, turns the report into text with textOfTable and compares it by
 * sameTable. TearDown fails a test that passed so far but left a given criterion unread.
 */
#include "testsupport/goldentable.h"

#include "bills/core/billdraft.h"
#include "bills/core/billengine.h"
#include "bills/core/billsettings.h"
#include "common/db/query.h"
#include "common/stock/billtypes.h"

#include <QDir>
#include <QFile>
#include <QSqlError>
#include <QSqlQuery>

#include <algorithm>
#include <optional>

namespace Dovrak::Testing {

namespace {

// The bill kinds a scenario names, by word or by type number.
const QMap<QString, int> BillKinds = {
    {QStringLiteral("receipt"), Stock::BillTypeId::Receipt},
    {QStringLiteral("issue"), Stock::BillTypeId::Issue},
    {QStringLiteral("stocktake"), Stock::BillTypeId::Stocktake},
    {QStringLiteral("transfer"), Stock::BillTypeId::Transfer},
};

// The user the scenario's bills are saved as: the administrator of a new account set.
constexpr int ScenarioOperator = 1;

QString lineProblem(int line, const QString &text)
{
    return QStringLiteral("line %1: %2").arg(line).arg(text);
}

// The lines of a text without "\r", the last empty line dropped.
QStringList linesOf(const QString &text)
{
    QString plain = text;
    plain.remove(u'\r');
    QStringList lines = plain.split(u'\n');
    // A text ending in a newline splits into one extra empty piece: "a\nb\n" gives "a", "b" and
    // "", of which two lines remain. Just one piece is dropped, so a blank line before the end
    // stays, and an empty text gives an empty list.
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    return lines;
}

bool isCommentOrBlank(const QString &line)
{
    const QString trimmed = line.trimmed();
    return trimmed.isEmpty() || trimmed.startsWith(u'#');
}

// Returns nothing for an empty text or one such as "3.5", which lets callers tell a bad field from
// a real 0.
std::optional<qint64> wholeNumber(const QString &text)
{
    bool ok = false;
    const qint64 value = text.toLongLong(&ok);
    return ok ? std::optional<qint64>(value) : std::nullopt;
}

std::optional<double> number(const QString &text)
{
    bool ok = false;
    const double value = text.toDouble(&ok);
    return ok ? std::optional<double>(value) : std::nullopt;
}

// An optional number field: empty is 0.
std::optional<double> numberOrZero(const QString &text)
{
    return text.isEmpty() ? std::optional<double>(0) : number(text);
}

// An empty field becomes a null QVariant, so the column is stored as NULL and not as an empty
// string.
QVariant textOrNull(const QString &text)
{
    return text.isEmpty() ? QVariant() : QVariant(text);
}

Result<QString> readText(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return Result<QString>::failure(QStringLiteral("cannot read %1: %2").arg(path, file.errorString()));
    return QString::fromUtf8(file.readAll());
}

Bills::BillDraft draftOf(const ScenarioBill &bill)
{
    Bills::BillDraft draft;
    draft.billType = bill.billType;
    draft.date = bill.date;
    draft.rob = bill.red ? 1 : 0;
    draft.headerFields = {{QStringLiteral("fstockid1"), bill.stock1}, {QStringLiteral("fstockid2"), bill.stock2}};
    // The values of each line below follow the order of these columns; a change to one needs the
    // same change to the other.
    draft.lineColumns = {QStringLiteral("fitemid"), QStringLiteral("fqty"), QStringLiteral("fprice"), QStringLiteral("famount")};
    for (const ScenarioLine &line : bill.lines) {
        // Scenarios give quantity and amount, and the price follows from them: 4 pieces for 10 are
        // priced 2.5. A line with quantity 0 gets price 0, which avoids the division and still
        // keeps its amount.
        const double price = line.qty == 0 ? 0.0 : line.amount / line.qty;
        draft.lines.append({0, {line.item, line.qty, price, line.amount}});
    }
    return draft;
}

} // namespace

Result<TextTable> parseTsv(const QString &text)
{
    const QStringList lines = linesOf(text);
    if (lines.isEmpty() || lines.first().isEmpty())
        return Result<TextTable>::failure(QStringLiteral("the first line must hold the column titles"));
    TextTable table;
    table.titles = lines.first().split(u'\t');
    // Blank lines are not skipped here, unlike in the other two parsers: one between the rows
    // becomes a row of empty cells.
    for (int i = 1; i < lines.size(); ++i) {
        QStringList cells = lines.at(i).split(u'\t');
        if (cells.size() > table.titles.size())
            return Result<TextTable>::failure(
                lineProblem(i + 1, QStringLiteral("%1 cells, but %2 titles").arg(cells.size()).arg(table.titles.size())));
        // Cells missing at the end of a line count as empty, so trailing tabs may be left out.
        // Under three titles, "A" and a tab and "5" become "A", "5" and "". A line with more cells
        // than titles is refused above.
        while (cells.size() < table.titles.size())
            cells.append(QString());
        table.rows.append(cells);
    }
    return table;
}

// Reads the text in one pass from top to bottom, so an item or warehouse must be declared before a
// bill or line names it. The two id sets serve both the check for duplicates and the check for
// undeclared ids. Parsing stops at the first problem and returns it with its line number.
Result<Scenario> parseScenario(const QString &text)
{
    Scenario scenario;
    QSet<qint64> items;
    QSet<qint64> warehouses;
    const auto fail = [](int line, const QString &problem) { return Result<Scenario>::failure(lineProblem(line, problem)); };
    const QStringList lines = linesOf(text);
    for (int i = 0; i < lines.size(); ++i) {
        const int lineNo = i + 1;
        if (isCommentOrBlank(lines.at(i)))
            continue;
        QStringList fields = lines.at(i).split(u'|');
        for (QString &field : fields)
            field = field.trimmed();
        // The directive word is taken off the list, so sizes and indexes below count what follows
        // it: "item | 5 | A1 | Bolt" leaves three fields, and field(0) is "5".
        const QString directive = fields.takeFirst();
        // Optional fields left off at the end of a line read as empty text, so the code below need
        // not check the size again.
        const auto field = [&fields](int index) { return index < fields.size() ? fields.at(index) : QString(); };

        if (directive == u"item") {
            if (fields.size() < 3 || fields.size() > 7)
                return fail(lineNo, QStringLiteral("item | id | code | name [| model | unit | lowest | highest]"));
            ScenarioItem item;
            const std::optional<qint64> id = wholeNumber(field(0));
            const std::optional<double> minQty = numberOrZero(field(5));
            const std::optional<double> maxQty = numberOrZero(field(6));
            // Empty stock levels have become 0 by now, so this refuses just text that is present
            // and not a number; an empty id is refused too.
            if (!id || !minQty || !maxQty)
                return fail(lineNo, QStringLiteral("the id and the stock levels must be numbers"));
            if (items.contains(*id))
                return fail(lineNo, QStringLiteral("item %1 is declared twice").arg(*id));
            items.insert(*id);
            scenario.items.append(ScenarioItem{*id, field(1), field(2), field(3), field(4), *minQty, *maxQty});
        } else if (directive == u"warehouse") {
            if (fields.size() != 3)
                return fail(lineNo, QStringLiteral("warehouse | id | code | name"));
            const std::optional<qint64> id = wholeNumber(field(0));
            if (!id)
                return fail(lineNo, QStringLiteral("the id must be a whole number"));
            if (warehouses.contains(*id))
                return fail(lineNo, QStringLiteral("warehouse %1 is declared twice").arg(*id));
            warehouses.insert(*id);
            scenario.warehouses.append(ScenarioWarehouse{*id, field(1), field(2)});
        } else if (directive == u"bill") {
            if (fields.size() < 3 || fields.size() > 5)
                return fail(lineNo, QStringLiteral("bill | kind | date | warehouse [| sending warehouse | red]"));
            ScenarioBill bill;
            bill.sourceLine = lineNo;
            const QString kind = field(0);
            const std::optional<qint64> typeNumber = wholeNumber(kind);
            // The words are tried first, then a type number. Anything else becomes 0, which the
            // next check refuses together with negative numbers.
            bill.billType = BillKinds.contains(kind) ? BillKinds.value(kind) : int(typeNumber.value_or(0));
            if (bill.billType <= 0)
                return fail(
                    lineNo,
                    QStringLiteral("unknown bill kind \"%1\" (receipt, issue, stocktake, transfer or a type number)").arg(kind));
            bill.date = QDate::fromString(field(1), Qt::ISODate);
            if (!bill.date.isValid())
                return fail(lineNo, QStringLiteral("the date must be written YYYY-MM-DD"));
            const std::optional<qint64> stock1 = wholeNumber(field(2));
            // The sending warehouse may be left empty and is then 0, while an empty first
            // warehouse is refused as not a number.
            const std::optional<qint64> stock2 = field(3).isEmpty() ? std::optional<qint64>(0) : wholeNumber(field(3));
            if (!stock1 || !stock2)
                return fail(lineNo, QStringLiteral("warehouses are given by their ids"));
            for (const qint64 stock : {*stock1, *stock2}) {
                // An id of 0 stands for no warehouse and needs no declaration; this holds for both
                // fields.
                if (stock != 0 && !warehouses.contains(stock))
                    return fail(lineNo, QStringLiteral("warehouse %1 is not declared above").arg(stock));
            }
            bill.stock1 = *stock1;
            bill.stock2 = *stock2;
            if (!field(4).isEmpty() && field(4) != u"red")
                return fail(lineNo, QStringLiteral("the last field of a bill is \"red\" or nothing"));
            bill.red = field(4) == u"red";
            scenario.bills.append(bill);
        } else if (directive == u"line") {
            // A line joins the bill read last, so the order of the text alone ties lines to bills.
            if (scenario.bills.isEmpty())
                return fail(lineNo, QStringLiteral("a line belongs to the bill above it"));
            if (fields.size() != 3)
                return fail(lineNo, QStringLiteral("line | item | quantity | amount"));
            const std::optional<qint64> item = wholeNumber(field(0));
            const std::optional<double> qty = number(field(1));
            const std::optional<double> amount = number(field(2));
            if (!item || !qty || !amount)
                return fail(lineNo, QStringLiteral("the item id, the quantity and the amount must be numbers"));
            if (!items.contains(*item))
                return fail(lineNo, QStringLiteral("item %1 is not declared above").arg(*item));
            scenario.bills.last().lines.append(ScenarioLine{*item, *qty, *amount});
        } else if (directive == u"cancel") {
            // Sets a mark on the bill read last. The bill is still saved with its lines and then
            // cancelled by buildScenario.
            if (scenario.bills.isEmpty() || !fields.isEmpty())
                return fail(lineNo, QStringLiteral("\"cancel\" alone cancels the bill above it"));
            scenario.bills.last().cancelled = true;
        } else {
            return fail(lineNo, QStringLiteral("unknown directive \"%1\" (item, warehouse, bill, line, cancel)").arg(directive));
        }
    }
    // Whether a bill has lines is known only after the whole text is read, since they follow the
    // bill. sourceLine lets the message point at the bill and not at the end of the text.
    for (const ScenarioBill &bill : std::as_const(scenario.bills)) {
        if (bill.lines.isEmpty())
            return fail(bill.sourceLine, QStringLiteral("the bill has no lines"));
    }
    return scenario;
}

Result<QMap<QString, QString>> parseCriteria(const QString &text)
{
    QMap<QString, QString> criteria;
    const QStringList lines = linesOf(text);
    for (int i = 0; i < lines.size(); ++i) {
        if (isCommentOrBlank(lines.at(i)))
            continue;
        // The first equals sign divides the line, so a value may hold more of them: "filter = a=b"
        // gives the key "filter" and the value "a=b". An empty value is accepted, an empty key is
        // not.
        const qsizetype equals = lines.at(i).indexOf(u'=');
        const QString key = lines.at(i).left(equals).trimmed();
        // Without an equals sign the index is -1 and left(-1) returns the whole line, so the key
        // alone would look valid; the test for a negative index is what catches it.
        if (equals < 0 || key.isEmpty())
            return Result<QMap<QString, QString>>::failure(lineProblem(i + 1, QStringLiteral("key = value")));
        if (criteria.contains(key))
            return Result<QMap<QString, QString>>::failure(lineProblem(i + 1, QStringLiteral("%1 is given twice").arg(key)));
        criteria.insert(key, lines.at(i).mid(equals + 1).trimmed());
    }
    return criteria;
}

// Writes items and warehouses first, because the bills refer to them by id, then saves the bills
// in the order of the text. It stops at the first failure and does not itself undo what was
// written before, so a failed status can leave part of the scenario in the database.
Status buildScenario(const QSqlDatabase &db, const Scenario &scenario)
{
    for (const ScenarioItem &item : scenario.items) {
        Status done = Db::execute(
            db,
            QStringLiteral("INSERT INTO tblItem (fitemid, fnumber, fname, fitemclassid, fparentid, fisdetail, fdepth) "
                           "VALUES (?, ?, ?, 3, 0, 1, 1)"),
            {item.id, item.number, item.name});
        // Each item is written to tblItem and icitem under the same id, the second only when the
        // first succeeded. Warehouses follow the same pattern with tblStock, and fitemclassid
        // tells the two apart in tblItem: 3 for items, 4 for warehouses.
        if (done)
            done = Db::execute(
                db,
                QStringLiteral("INSERT INTO icitem (fitemid, fnumber, fname, fmodel, funit, fMinQty, fMaxQty) "
                               "VALUES (?, ?, ?, ?, ?, ?, ?)"),
                {item.id, item.number, item.name, textOrNull(item.model), textOrNull(item.unit), item.minQty, item.maxQty});
        if (!done)
            return done;
    }
    for (const ScenarioWarehouse &warehouse : scenario.warehouses) {
        Status done = Db::execute(
            db, QStringLiteral("INSERT INTO tblItem (fitemid, fnumber, fname, fitemclassid, fisdetail) VALUES (?, ?, ?, 4, 1)"),
            {warehouse.id, warehouse.number, warehouse.name});
        if (done)
            done = Db::execute(db, QStringLiteral("INSERT INTO tblStock (fitemid, fnumber, fname) VALUES (?, ?, ?)"),
                               {warehouse.id, warehouse.number, warehouse.name});
        if (!done)
            return done;
    }

    Bills::BillEngine engine(db);
    for (const ScenarioBill &bill : scenario.bills) {
        Bills::SaveOptions options;
        options.operatorId = ScenarioOperator;
        // The accounting year and period come from the bill's own date, so a bill of 2024-03-15 is
        // saved in period 3 of 2024 whatever day the test runs.
        options.year = bill.date.year();
        options.period = bill.date.month();
        // The callback answers true to every negative stock warning, as no user is there to be
        // asked.
        const Result<Bills::SavedBill> saved = engine.insertBill(draftOf(bill), options,
                                                                 [](const Bills::NegativeStockWarning &) { return true; });
        if (!saved.ok())
            return Status::failure(
                QStringLiteral("the bill of scenario line %1 was not saved: %2").arg(bill.sourceLine).arg(saved.error()));
        // A bill is cancelled before the next one is saved, so later bills meet the stock as it
        // stands after the cancellation.
        if (bill.cancelled) {
            const Status cancelled = engine.cancelBill({saved->interId});
            if (!cancelled.ok())
                return Status::failure(QStringLiteral("the bill of scenario line %1 was not cancelled: %2")
                                           .arg(bill.sourceLine)
                                           .arg(cancelled.error()));
        }
    }
    return {};
}

::testing::AssertionResult madeScenario(const QSqlDatabase &db, const QString &text)
{
    const Result<Scenario> scenario = parseScenario(text);
    // A parse error is passed on as a status, so both kinds of failure leave by the same branch,
    // and a text that does not parse never touches the database.
    const Status built = scenario ? buildScenario(db, *scenario) : scenario.status();
    if (!built)
        return ::testing::AssertionFailure() << qPrintable(built.error());
    return ::testing::AssertionSuccess();
}

std::vector<GoldenCase> goldenCases(const QString &dataFolder)
{
    std::vector<GoldenCase> cases;
    const QDir data(dataFolder);
    // Sorting by name gives the cases the same order on each run.
    const QStringList folders = data.entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name);
    for (const QString &name : folders) {
        GoldenCase goldenCase;
        goldenCase.name = name;
        goldenCase.folder = data.filePath(name);
        const QDir folder(goldenCase.folder);
        const Result<QString> scenario = readText(folder.filePath(QStringLiteral("scenario.txt")));
        const Result<QString> criteria = readText(folder.filePath(QStringLiteral("criteria.txt")));
        const Result<QString> expected = readText(folder.filePath(QStringLiteral("expected.tsv")));
        // A file that cannot be read is noted in the case instead of ending the loop, so the other
        // folders still become cases. With several unreadable files the first in the order
        // scenario, criteria, expected is named.
        if (!scenario || !criteria || !expected) {
            goldenCase.problem = !scenario ? scenario.error() : !criteria ? criteria.error() : expected.error();
        } else if (const Result<Scenario> parsed = parseScenario(*scenario); !parsed) {
            goldenCase.problem = QStringLiteral("scenario.txt, ") + parsed.error();
        } else if (const Result<QMap<QString, QString>> keys = parseCriteria(*criteria); !keys) {
            goldenCase.problem = QStringLiteral("criteria.txt, ") + keys.error();
        } else if (const Result<TextTable> table = parseTsv(*expected); !table) {
            goldenCase.problem = QStringLiteral("expected.tsv, ") + table.error();
        } else {
            // `parsed`, `keys` and `table` were declared in the conditions above and remain in
            // scope through the later else branches, so the results are used here without parsing
            // again.
            goldenCase.scenario = *parsed;
            goldenCase.criteria = *keys;
            goldenCase.expected = *table;
        }
        cases.push_back(goldenCase);
    }
    // With no folder found there would be no test to run and nothing to fail. This single case
    // carries a problem, which SetUp turns into a failure.
    if (cases.empty()) {
        GoldenCase none;
        none.name = QStringLiteral("no_cases");
        none.folder = dataFolder;
        none.problem = QStringLiteral("%1 holds no case folder").arg(dataFolder);
        cases.push_back(none);
    }
    return cases;
}

std::vector<GoldenCase> goldenCases(const char *dataFolder)
{
    return goldenCases(QString::fromUtf8(dataFolder));
}

// gtest accepts only ASCII letters, digits and underscores in the name of a parameterised test, so
// other characters become underscores: "01-red bill" turns into "01_red_bill". Names must also be
// unique, so two folders must differ in more than the replaced characters.
std::string goldenCaseName(const ::testing::TestParamInfo<GoldenCase> &info)
{
    QString name = info.param.name;
    for (QChar &c : name) {
        if (!(c.isLetterOrNumber() && c.unicode() < 128) && c != u'_')
            c = u'_';
    }
    return name.toStdString();
}

void PrintTo(const GoldenCase &goldenCase, std::ostream *out)
{
    *out << goldenCase.name.toStdString();
}

// Writes the visible columns from firstColumn on as text. A non-empty dataRowWord adds a leading
// "row" column that tells data rows, subtotals and totals apart; it also serves as the word for
// the data rows.
TextTable textOfTable(const Report::Table &table, const TableTextForm &form)
{
    TextTable text;
    const bool named = !form.dataRowWord.isEmpty();
    if (named)
        text.titles.append(QStringLiteral("row"));
    QList<int> shown;
    for (int c = std::max(form.firstColumn, 0); c < table.columnCount(); ++c) {
        const Report::Column &column = table.column(c);
        if (column.hidden)
            continue;
        // The indexes of the columns kept are remembered, so the cells of each row below line up
        // with the titles.
        shown.append(c);
        const QString top = column.title(0);
        const QString below = column.title(1);
        // With two header rows the titles are joined: "Receipt" above "Qty" gives "Receipt/Qty". A
        // lower title that is empty or repeats the upper one adds nothing, and the upper one
        // stands alone.
        text.titles.append(table.headerRows() < 2 || below.isEmpty() || below == top ? top : top + u'/' + below);
    }
    for (int r = 0; r < table.rowCount(); ++r) {
        QStringList cells;
        if (named) {
            const Report::RowInfo &info = table.row(r);
            QString kind = info.kind == Report::RowKind::Total ? QStringLiteral("total")
                : info.kind == Report::RowKind::Subtotal       ? QStringLiteral("subtotal")
                                                               : form.dataRowWord;
            // Hidden rows stay in the text, unlike hidden columns. The mark goes into the leading
            // column, so without dataRowWord a hidden row cannot be told from a visible one.
            if (info.hidden)
                kind += QStringLiteral(" hidden");
            cells.append(kind);
        }
        for (const int c : std::as_const(shown))
            cells.append(table.displayText(r, c));
        text.rows.append(cells);
    }
    return text;
}

::testing::AssertionResult sameTable(const TextTable &expected, const TextTable &actual)
{
    // Differences are gathered and reported together, so one run shows how far the tables are
    // apart.
    QStringList differences;
    const auto rowText = [](const QStringList &cells) { return cells.join(QStringLiteral(" | ")); };
    if (expected.titles != actual.titles)
        differences.append(
            QStringLiteral("titles: expected %1\n        got      %2").arg(rowText(expected.titles), rowText(actual.titles)));
    const qsizetype rows = std::max(expected.rows.size(), actual.rows.size());
    // Rows are compared by position. A row missing in the middle therefore shows up as differing
    // cells in the rows after it, and as a missing row at the end.
    for (qsizetype row = 0; row < rows; ++row) {
        if (row >= actual.rows.size()) {
            differences.append(QStringLiteral("row %1 missing: %2").arg(row + 1).arg(rowText(expected.rows.at(row))));
            continue;
        }
        if (row >= expected.rows.size()) {
            differences.append(QStringLiteral("row %1 not expected: %2").arg(row + 1).arg(rowText(actual.rows.at(row))));
            continue;
        }
        const QStringList &want = expected.rows.at(row);
        const QStringList &got = actual.rows.at(row);
        const qsizetype columns = std::max(want.size(), got.size());
        for (qsizetype column = 0; column < columns; ++column) {
            // A cell beyond the end of a row counts as empty, so rows that differ just in trailing
            // empty cells are equal. The titles get no such allowance and must match exactly.
            const QString wantCell = column < want.size() ? want.at(column) : QString();
            const QString gotCell = column < got.size() ? got.at(column) : QString();
            if (wantCell == gotCell)
                continue;
            // Differences are named by the expected title, or by the column number counted from 1
            // where the expected table has no such column.
            const QString title = column < expected.titles.size() ? expected.titles.at(column) : QString::number(column + 1);
            differences.append(
                QStringLiteral("row %1, %2: expected \"%3\", got \"%4\"").arg(row + 1).arg(title, wantCell, gotCell));
        }
    }
    if (differences.isEmpty())
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "the tables differ:\n" << differences.join(u'\n').toStdString();
}

void GoldenTableTest::SetUp()
{
    const GoldenCase &goldenCase = GetParam();
    AccountSetTest::SetUp();
    // A failed ASSERT in the base SetUp returns from that function alone, so this one has to stop
    // by itself before it uses m_db.
    if (HasFatalFailure())
        return;
    ASSERT_TRUE(goldenCase.problem.isEmpty()) << qPrintable(goldenCase.folder + QStringLiteral(": ") + goldenCase.problem);
    const Status built = buildScenario(m_db, goldenCase.scenario);
    ASSERT_TRUE(built.ok()) << qPrintable(goldenCase.folder + QStringLiteral(": ") + built.error());
}

void GoldenTableTest::TearDown()
{
    // A test that has already failed may have stopped before it read its criteria, so unread keys
    // are reported only for one without failures. The base TearDown runs in both cases.
    if (!HasFailure()) {
        const QStringList keys = GetParam().criteria.keys();
        for (const QString &key : keys)
            EXPECT_TRUE(m_read.contains(key)) << "criteria.txt gives \"" << qPrintable(key) << "\", which the test does not read";
    }
    AccountSetTest::TearDown();
}

void GoldenTableTest::runCaseScript()
{
    QFile script(goldenCase().folder + QStringLiteral("/before.sql"));
    // The script is optional; a case without before.sql goes on with the scenario as built.
    if (!script.exists())
        return;
    ASSERT_TRUE(script.open(QIODevice::ReadOnly)) << script.fileName().toStdString();
    // The text is cut at each semicolon, including one inside a quoted value or a comment, so
    // statements in the script must do without them there. The blank piece after the last
    // semicolon is skipped below.
    for (const QString &statement : QString::fromUtf8(script.readAll()).split(u';')) {
        if (!statement.trimmed().isEmpty())
            exec(statement.trimmed());
    }
}

QList<CaseDirective> GoldenTableTest::caseDirectives(const QString &fileName)
{
    QList<CaseDirective> directives;
    QFile file(QDir(goldenCase().folder).filePath(fileName));
    // A missing file gives an empty list without a failure, while one that exists but cannot be
    // opened fails the test.
    if (!file.exists())
        return directives;
    if (!file.open(QIODevice::ReadOnly)) {
        // FAIL returns from a function without a value and so cannot stand directly in one that
        // returns a list; the lambda gives it a void function. The test is marked as failed, but
        // the caller goes on with the empty list.
        [&] { FAIL() << qPrintable(fileName) << " cannot be read"; }();
        return directives;
    }
    const QStringList lines = QString::fromUtf8(file.readAll()).split(u'\n');
    for (int i = 0; i < lines.size(); ++i) {
        const QString line = lines.at(i).trimmed();
        if (line.isEmpty() || line.startsWith(u'#'))
            continue;
        QStringList fields = line.split(u'|');
        for (QString &field : fields)
            field = field.trimmed();
        // Each directive keeps its line number counted from 1 and its trimmed text for messages.
        // The first field is the directive word itself, so its arguments start at index 1, unlike
        // in parseScenario, where the word is taken off.
        directives.append({i + 1, line, fields});
    }
    return directives;
}

// Returns the ids in ascending order, whatever order the database keeps the rows in. A failed
// query marks the test as failed and gives an empty list, which on its own looks like an account
// set without bills.
QList<qint64> GoldenTableTest::savedBillIds()
{
    QList<qint64> ids;
    QSqlQuery query(m_db);
    if (!query.exec(QStringLiteral("SELECT finterid FROM icstockbill ORDER BY finterid"))) {
        [&] { FAIL() << "the bills cannot be read: " << qPrintable(query.lastError().text()); }();
        return ids;
    }
    while (query.next())
        ids.append(query.value(0).toLongLong());
    return ids;
}

QString GoldenTableTest::criterion(const QString &key, const QString &fallback)
{
    // The key is noted even when the fallback is used, and TearDown compares the notes with the
    // keys of criteria.txt. Criteria must therefore be read through this method or intCriterion,
    // or they are reported as unread.
    m_read.insert(key);
    return GetParam().criteria.value(key, fallback);
}

int GoldenTableTest::intCriterion(const QString &key, int fallback)
{
    // The fallback passes through text, so a missing key takes the same path as a given one and
    // always converts. A value such as "3.5" fails the test, which still goes on, with 0 as the
    // result.
    const QString text = criterion(key, QString::number(fallback));
    bool ok = false;
    const int value = text.toInt(&ok);
    EXPECT_TRUE(ok) << qPrintable(key) << " must be a whole number, not \"" << qPrintable(text) << '"';
    return value;
}

} // namespace Dovrak::Testing
