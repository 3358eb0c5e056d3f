// Times the opening of the item list on a synthetic account set:
//   dovrak_bench_itemlist [items] [runs] [folder]
// beside its bare query (the list's statement run through Qt SQL and stepped to the last row, every
// value fetched), which is the floor the window cannot go below; the same statement in SQLite alone;
// and the rows read into the list model without the window. Prints one line per measurement and
// the ratios of the medians. Once all is timed, every cell the list window shows is set beside a plain
// reading on the SQLite C API (the list's fields read from its set-up, the class view's rows in the
// order of their codes), each figure written at the decimals of its column's format beside the text the
// list shows; ends with 1 where a cell differs.

#include "basicdata/core/itemclass.h"
#include "basicdata/core/listdefinition.h"
#include "basicdata/core/mdlmain.h"
#include "basicdata/windows/frmbasicinfolist.h"
#include "basicdata/windows/windowcontext.h"
#include "bench/benchsupport.h"
#include "bench/benchtiming.h"
#include "bench/cellcomparison.h"
#include "bench/plainreading.h"
#include "bench/sqlitetrace.h"
#include "bench/synthetic.h"
#include "common/db/query.h"
#include "common/platform/commandline.h"
#include "common/report/table.h"
#include "common/session/session.h"
#include "common/ui/listgrid.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QDir>
#include <QElapsedTimer>
#include <QSqlRecord>
#include <QTemporaryDir>

#include <sqlite3.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <string>
#include <vector>

using namespace Dovrak;
using namespace Dovrak::BasicData;

namespace {

constexpr int Items = 3;

// The call the main window's 货品 makes: the synthetic account set.
CallContext &call()
{
    static CallContext context;
    return context;
}

void report(const char *what, QList<double> milliseconds)
{
    std::sort(milliseconds.begin(), milliseconds.end());
    std::printf("%-44s runs %3lld  min %8.2f ms  median %8.2f ms  max %8.2f ms\n", what, qint64(milliseconds.size()),
                milliseconds.first(), Bench::median(milliseconds), milliseconds.last());
}

// The list's own statement on `db`, made from the item class and its list definition as the window
// makes it.
Result<QString> itemListStatement(const QSqlDatabase &db)
{
    const Result<ItemClass> itemClass = readItemClass(db, Items);
    if (!itemClass)
        return Result<QString>::failure(itemClass.error());
    const Result<ListDefinition> definition = readListDefinition(db, *itemClass);
    if (!definition)
        return Result<QString>::failure(definition.error());
    return listStatement(*definition, *itemClass, {});
}

// The list's own statement, stepped through with every value fetched: what the database and the
// driver cost at least.
Result<double> bareQuery(int *rows)
{
    return call().withDatabase([&](const QSqlDatabase &db) -> Result<double> {
        const Result<QString> listSql = itemListStatement(db);
        if (!listSql)
            return Result<double>::failure(listSql.error());
        QElapsedTimer timer;
        timer.start();
        Result<QSqlQuery> query = Db::select(db, *listSql);
        if (!query)
            return Result<double>::failure(query.error());
        query->setForwardOnly(true);
        *rows = 0;
        const int fields = query->record().count();
        while (query->next()) {
            for (int field = 0; field < fields; ++field)
                query->value(field);
            ++*rows;
        }
        return timer.nsecsElapsed() / 1e6;
    });
}

// The statement in SQLite itself, every value fetched as text or number, without Qt's driver: what
// the engine costs.
Result<double> engineQuery(int *rows)
{
    return call().withDatabase([&](const QSqlDatabase &db) -> Result<double> {
        const Result<QString> listSql = itemListStatement(db);
        if (!listSql)
            return Result<double>::failure(listSql.error());
        sqlite3 *connection = Bench::sqliteHandle(db);
        if (!connection)
            return Result<double>::failure(QStringLiteral("no SQLite handle"));
        const QByteArray sql = listSql->toUtf8();
        QElapsedTimer timer;
        timer.start();
        sqlite3_stmt *statement = nullptr;
        if (sqlite3_prepare_v2(connection, sql.constData(), int(sql.size()), &statement, nullptr) != SQLITE_OK)
            return Result<double>::failure(QString::fromUtf8(sqlite3_errmsg(connection)));
        *rows = 0;
        const int columns = sqlite3_column_count(statement);
        while (sqlite3_step(statement) == SQLITE_ROW) {
            for (int column = 0; column < columns; ++column) {
                if (sqlite3_column_type(statement, column) == SQLITE_TEXT)
                    sqlite3_column_text16(statement, column);
                else
                    sqlite3_column_double(statement, column);
            }
            ++*rows;
        }
        sqlite3_finalize(statement);
        return timer.nsecsElapsed() / 1e6;
    });
}

// The same statement read into a list model as the window reads it, without the window.
Result<double> modelRead(int *rows)
{
    return call().withDatabase([&](const QSqlDatabase &db) -> Result<double> {
        const Result<QString> listSql = itemListStatement(db);
        if (!listSql)
            return Result<double>::failure(listSql.error());
        ListGridModel model;
        QElapsedTimer timer;
        timer.start();
        Result<QSqlQuery> query = Db::select(db, *listSql);
        if (!query)
            return Result<double>::failure(query.error());
        model.loadQuery(*query, QStringLiteral("fitemid"));
        *rows = model.rowCount();
        return timer.nsecsElapsed() / 1e6;
    });
}

// The item list as the main window's 货品 opens it: the window built, the tree, the list set-up and
// every record read.
Result<double> openList(int *rows, double *shown)
{
    QElapsedTimer timer;
    timer.start();
    const Result<ItemClass> itemClass = call().withDatabase([](const QSqlDatabase &db) { return readItemClass(db, Items); });
    if (!itemClass)
        return Result<double>::failure(itemClass.error());
    frmBasicInfoList window(ListContext{call(), *itemClass});
    if (!window.load())
        return Result<double>::failure(QStringLiteral("the list did not load"));
    const double elapsed = timer.nsecsElapsed() / 1e6;
    *rows = window.grid()->listModel()->rowCount();
    // On the screen: shown and painted once.
    window.show();
    window.grid()->viewport()->repaint();
    QCoreApplication::processEvents();
    *shown = timer.nsecsElapsed() / 1e6;
    window.hide();
    return elapsed;
}

// The plain reading of the item list on `db`: the fields of its set-up (item class 3, list 6003) that
// its class view has, behind the item's id and with the code and the name where the set-up lacks them;
// the view's rows by code (letters without their case), then id.
struct PlainItemList
{
    std::vector<std::vector<Bench::Cell>> rows;
    // The decimals of each column, as the list definition's formats give them.
    std::vector<Bench::ShownDecimals> decimals;
    bool ok = false;
};

PlainItemList plainItemList(sqlite3 *db)
{
    PlainItemList list;
    std::string view;
    {
        Bench::Plain::Statement viewRow(db, "SELECT fViewName FROM tblItemClass WHERE fitemclassid = 3");
        if (viewRow.next())
            view = viewRow.text(0);
        if (view.empty() || view.find('"') != std::string::npos)
            return list;
    }
    // The view's columns, compared without their case as SQLite names them.
    const auto folded = [](std::string text) {
        std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return char(std::tolower(c)); });
        return text;
    };
    std::vector<std::string> viewColumns;
    {
        const std::string probe = "SELECT * FROM \"" + view + "\" LIMIT 0";
        Bench::Plain::Statement columns(db, probe.c_str());
        for (int c = 0; columns.ok() && c < sqlite3_column_count(columns.handle()); ++c)
            viewColumns.push_back(folded(sqlite3_column_name(columns.handle(), c)));
    }
    std::vector<std::string> fields{"fitemid"};
    list.decimals.resize(1);
    Bench::Plain::Statement setUp(
        db, "SELECT trim(fFieldName), ifnull(fDataFormat, '') FROM tblFindInfoEntry WHERE ftypeid = 6003 ORDER BY fEntryId");
    while (setUp.next()) {
        const std::string field(setUp.text(0));
        if (std::find(viewColumns.begin(), viewColumns.end(), folded(field)) != viewColumns.end()) {
            fields.push_back(field);
            list.decimals.push_back(
                Bench::shownDecimals(QString::fromUtf8(setUp.text(1).data(), qsizetype(setUp.text(1).size()))));
        }
    }
    for (const char *kept : {"fnumber", "fname"}) {
        if (std::none_of(fields.begin() + 1, fields.end(), [&](const std::string &f) { return folded(f) == kept; })) {
            fields.emplace_back(kept);
            list.decimals.emplace_back();
        }
    }
    std::string sql = "SELECT \"fnumber\"";
    for (const std::string &field : fields)
        sql += ", \"" + field + "\"";
    sql += " FROM \"" + view + "\"";
    Bench::Plain::Statement rows(db, sql.c_str());
    std::vector<std::pair<std::pair<std::string, sqlite3_int64>, std::vector<Bench::Cell>>> byCode;
    while (rows.next()) {
        std::vector<Bench::Cell> cells;
        for (size_t c = 0; c < fields.size(); ++c)
            cells.push_back(Bench::storedCell(rows.handle(), int(c) + 1));
        byCode.push_back({{std::string(rows.text(0)), rows.integer(1)}, std::move(cells)});
    }
    if (!setUp.finished() || !rows.finished())
        return list;
    std::sort(byCode.begin(), byCode.end(), [](const auto &a, const auto &b) {
        const int code = Bench::Plain::compareCodes(a.first.first, b.first.first);
        return code != 0 ? code < 0 : a.first.second < b.first.second;
    });
    for (auto &[key, cells] : byCode)
        list.rows.push_back(std::move(cells));
    list.ok = true;
    return list;
}

// Every cell of the item list as its window shows it beside the plain reading's. True when every cell
// is the same.
bool itemListSameCells()
{
    const Result<ItemClass> itemClass = call().withDatabase([](const QSqlDatabase &db) { return readItemClass(db, Items); });
    if (!itemClass)
        return false;
    frmBasicInfoList window(ListContext{call(), *itemClass});
    if (!window.load())
        return false;
    const Result<PlainItemList> plain = call().withDatabase(
        [](const QSqlDatabase &db) -> Result<PlainItemList> { return plainItemList(Bench::sqliteHandle(db)); });
    if (!plain || !plain->ok) {
        std::fprintf(stderr, "the plain item list could not be read\n");
        return false;
    }
    const ListGridModel *model = window.grid()->listModel();
    Bench::RowComparison comparison({.what = QStringLiteral("the item list"), .keyColumns = 2}, plain->decimals);
    std::vector<Bench::ShownDecimals> shownDecimals;
    for (int c = 0; c < model->columnCount(); ++c)
        shownDecimals.push_back(Bench::shownDecimals(model->column(c).format));
    comparison.compareDecimals(shownDecimals);
    const qint64 rows = std::max<qint64>(model->rowCount(), qint64(plain->rows.size()));
    for (qint64 r = 0; r < rows; ++r) {
        Bench::ShownRow shown{Report::RowKind::Data};
        for (int c = 0; r < model->rowCount() && c < model->columnCount(); ++c)
            shown.cells.push_back(Bench::textCell(model->text(int(r), c)));
        const Bench::ShownRow expected{Report::RowKind::Data,
                                       size_t(r) < plain->rows.size() ? plain->rows[size_t(r)] : Bench::CellRow{}};
        comparison.compare(r + 1, r < model->rowCount() ? &shown : nullptr, size_t(r) < plain->rows.size() ? &expected : nullptr);
    }
    return comparison.finish(model->rowCount(), qint64(plain->rows.size()));
}

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QCommandLineParser parser;
    parser.addPositionalArgument(QStringLiteral("items"), QStringLiteral("items of the account set (50000)"),
                                 QStringLiteral("[items]"));
    parser.addPositionalArgument(QStringLiteral("runs"), QStringLiteral("timed runs of each measurement (15)"),
                                 QStringLiteral("[runs]"));
    parser.addPositionalArgument(QStringLiteral("folder"), QStringLiteral("folder that keeps the account set between runs"),
                                 QStringLiteral("[folder]"));
    CommandLine::read(parser, app, QStringLiteral("Times the opening of the item list beside its bare query."));
    const QStringList args = parser.positionalArguments();
    Bench::SyntheticSize size;
    size.items = args.value(0, QStringLiteral("50000")).toInt();
    size.lines = 1000;
    const int runs = args.value(1, QStringLiteral("15")).toInt();
    QTemporaryDir scratch;
    const QString folder = args.size() > 2 ? args.at(2) : scratch.path();
    const Result<QString> kept = Bench::keptSetPath(folder, QStringLiteral("itemlist-%1-fractions.kx").arg(size.items));
    if (!kept) {
        std::fprintf(stderr, "%s\n", qPrintable(kept.error()));
        return 1;
    }
    const QString path = *kept;
    if (!QFile::exists(path)) {
        std::printf("making %d items in %s\n", size.items, qPrintable(path));
        if (const Status made = Bench::makeSyntheticAccountSet(path, size); !made) {
            std::fprintf(stderr, "%s\n", qPrintable(made.error()));
            return 1;
        }
    }
    session().userType = 1;
    session().gItemAllName = QStringLiteral("货品");
    call().connectionString = path;

    QList<double> engine;
    QList<double> bare;
    QList<double> model;
    QList<double> list;
    QList<double> shown;
    int engineRows = 0;
    int bareRows = 0;
    int modelRows = 0;
    int listRows = 0;
    // One of each first, unmeasured, so that the file is in the cache for all; then in turns, so
    // that a busy moment of the machine weighs on all alike.
    for (int run = -1; run < runs; ++run) {
        const Result<double> raw = engineQuery(&engineRows);
        const Result<double> query = bareQuery(&bareRows);
        const Result<double> read = modelRead(&modelRows);
        double painted = 0;
        const Result<double> window = openList(&listRows, &painted);
        if (!raw || !query || !read || !window) {
            std::fprintf(stderr, "%s\n",
                         qPrintable(!raw         ? raw.error()
                                        : !query ? query.error()
                                        : !read  ? read.error()
                                                 : window.error()));
            return 1;
        }
        if (run >= 0) {
            engine.append(*raw);
            bare.append(*query);
            model.append(*read);
            list.append(*window);
            shown.append(painted);
        }
    }
    std::printf("%d items listed (%d rows by the bare query, %d in the model)\n", listRows, bareRows, modelRows);
    report("the list's statement in SQLite alone", engine);
    report("bare query of the item list", bare);
    report("the same read into the list model", model);
    report("item list opened (window, tree, list)", list);
    report("item list opened and painted on the screen", shown);
    Bench::printReference(QStringLiteral("the item list"),
                          QStringLiteral("the list's own statement in SQLite alone (the C API, every value read), the runs of "
                                         "all taking turns; the same statement through Qt's driver is shown as well"));
    Bench::printRatio(QStringLiteral("the item list opened"), Bench::median(list), Bench::median(engine));
    Bench::printRatio(QStringLiteral("the item list opened, to the statement through Qt's driver"), Bench::median(list),
                      Bench::median(bare), 3);
    Bench::printPeakMemory();
    // The cells once all is timed.
    if (!itemListSameCells()) {
        std::printf("the item list's cells differ from the plain reading's\n");
        return 1;
    }
    return 0;
}
