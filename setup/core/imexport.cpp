#include "setup/core/imexport.h"

#include "basicdata/core/fielddefinitions.h"
#include "basicdata/core/itemclass.h"
#include "basicdata/core/typedvalue.h"

#include "common/db/counters.h"
#include "common/db/dates.h"
#include "common/db/identifiers.h"
#include "common/db/numbers.h"
#include "common/db/query.h"
#include "common/db/statements.h"
#include "common/db/transaction.h"
#include "common/io/spreadsheetreader.h"
#include "common/io/spreadsheetwriter.h"
#include "common/query/condition.h"
#include "common/stock/billtypes.h"
#include "common/stock/openingstock.h"
#include "common/stock/zerorule.h"

#include <QDate>
#include <QDateTime>
#include <QElapsedTimer>
#include <QHash>
#include <QSqlQuery>

#include <algorithm>
#include <cmath>
#include <iterator>
#include <optional>
#include <utility>

namespace Dovrak::Setup {

namespace {

using BasicData::FieldDefinition;

const QString MsgIncompleteFields = QStringLiteral("基础资料字段定义不完整!");

bool isImportFieldName(const QString &fieldName, QLatin1StringView name)
{
    return fieldName.compare(name, Qt::CaseInsensitive) == 0;
}

bool isShortNumberField(const QString &fieldName)
{
    return isImportFieldName(fieldName, QLatin1StringView("fShortNumber"));
}

bool isNumberField(const QString &fieldName)
{
    return isImportFieldName(fieldName, QLatin1StringView("fNumber"));
}

bool isNameField(const QString &fieldName)
{
    return isImportFieldName(fieldName, QLatin1StringView("fName"));
}

// The class and its visible fields, the table and column names checked.
struct ExportClassDefinition
{
    BasicData::ItemClass itemClass;
    QList<FieldDefinition> fields;
};

Result<ExportClassDefinition> readClassDefinition(const QSqlDatabase &db, int classId)
{
    const Result<BasicData::ItemClass> itemClass = BasicData::readItemClass(db, classId);
    if (!itemClass)
        return itemClass.problem();
    const Result<QList<FieldDefinition>> fields = BasicData::readFieldDefinitions(db, *itemClass);
    if (!fields)
        return fields.problem();
    return ExportClassDefinition{*itemClass, *fields};
}

// The select expression of a field's exported value: the code columns come from tblItem (alias a),
// the others from the class table (alias t); a field valued from another class or list gives that
// entry's name.
QString exportExpression(const FieldDefinition &field)
{
    if (isShortNumberField(field.fieldName))
        return QStringLiteral("a.fshortnumber");
    if (isNumberField(field.fieldName))
        return QStringLiteral("a.fnumber");
    if (isNameField(field.fieldName))
        return QStringLiteral("a.fname");
    const QString column = QStringLiteral("t.") + Db::quoteIdentifier(field.fieldName);
    if (field.valueClassKind == 1)
        return QStringLiteral("(SELECT x.fname FROM tblSubType AS x WHERE x.fitemid = %1)").arg(column);
    if (field.valueClassKind == 0)
        return QStringLiteral("(SELECT x.fname FROM tblItem AS x WHERE x.fitemid = %1)").arg(column);
    return column;
}

// A stored value as a cell: NULL is an empty cell; numbers stay numbers and texts stay texts.
QVariant exportCell(const QVariant &value)
{
    if (value.isNull() || !value.isValid())
        return {};
    return value;
}

// The text of a sheet cell: a whole number without decimals (a code typed as 1001 reads "1001"),
// a date as YYYY-MM-DD.
QString imexportCellText(const QVariant &value)
{
    if (!value.isValid() || value.isNull())
        return {};
    switch (value.typeId()) {
    case QMetaType::Double:
    case QMetaType::Float: {
        const double number = value.toDouble();
        if (std::isfinite(number) && number == std::floor(number) && std::abs(number) < 1e15)
            return QString::number(qint64(number));
        return QString::number(number, 'g', 15);
    }
    case QMetaType::QDate:
        return Db::isoDate(value.toDate());
    case QMetaType::QDateTime:
        return value.toDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    default:
        return value.toString();
    }
}

QVariant imexportSheetCell(const QList<QVariantList> &sheet, qsizetype row, int column)
{
    if (column < 1 || row >= sheet.size())
        return {};
    return sheet.at(row).value(column - 1);
}

} // namespace

Result<QList<ImExportClass>> loadItemClasses(const QSqlDatabase &db)
{
    Result<QSqlQuery> query = Db::select(db,
                                         QStringLiteral("SELECT fitemclassid, fItemName, fItemTable FROM tblItemClass "
                                                        "WHERE fItemType = '0' ORDER BY fitemclassid"));
    if (!query)
        return query.problem();
    QList<ImExportClass> classes;
    while (query->next())
        classes.append({query->value(0).toInt(), query->value(1).toString(), query->value(2).toString().trimmed()});
    return classes;
}

Result<QList<QVariantList>> exportSheet(const QSqlDatabase &db, int classId)
{
    const Result<ExportClassDefinition> definition = readClassDefinition(db, classId);
    if (!definition)
        return definition.problem();
    const bool items = classId == ItemClassId;

    QVariantList headings;
    QStringList select{QStringLiteral("a.fisdetail"), QStringLiteral("a.fname"), QStringLiteral("c.fname")};
    for (const FieldDefinition &field : definition->fields) {
        headings.append(field.caption);
        if (headings.size() == 2)
            headings << CategoryFlagCaption << ParentCaption;
        select.append(exportExpression(field));
    }
    QVariantList opening;
    QString openingJoin;
    if (items) {
        const Result<Stock::OpeningStock> stock = Stock::OpeningStock::read(db);
        if (!stock)
            return stock.problem();
        const Query::Condition balances = stock->balanceCondition(QStringLiteral("s"));
        headings << OpeningQtyHeading << OpeningAmountHeading;
        select << QStringLiteral("ifnull(o.fqty, 0)") << QStringLiteral("ifnull(o.famount, 0)");
        // One row per item: its opening rows summed (a join on the rows themselves would repeat the
        // item once per warehouse).
        openingJoin = QStringLiteral(" LEFT JOIN (SELECT s.fitemid AS fitemid, sum(s.fqty) AS fqty, sum(s.famount) AS famount"
                                     " FROM tblStockbal AS s WHERE %1 GROUP BY s.fitemid) AS o ON o.fitemid = a.fitemid")
                          .arg(balances.sql());
        opening = balances.values();
    }
    const QString sql = QStringLiteral("SELECT %1 FROM tblItem AS a LEFT JOIN %2 AS t ON t.fitemid = a.fitemid"
                                       " LEFT JOIN tblItem AS c ON c.fitemid = a.fparentid%3"
                                       " WHERE a.fitemclassid = ? AND a.fislock = 0 ORDER BY a.fNBNumber, a.fdepth")
                            .arg(select.join(u','), Db::quoteIdentifier(definition->itemClass.table), openingJoin);
    Result<QSqlQuery> query = Db::select(db, sql, opening + QVariantList{classId});
    if (!query)
        return query.problem();

    QList<QVariantList> rows{headings};
    const qsizetype fieldCount = definition->fields.size();
    while (query->next()) {
        QVariantList row(headings.size());
        const QVariant parent = exportCell(query->value(2));
        if (query->value(0).toInt() != 1) {
            row[1] = exportCell(query->value(1));
            row[2] = CategoryYes;
            row[3] = parent;
        } else {
            for (qsizetype f = 0; f < fieldCount; ++f)
                row[f < 2 ? f : f + 2] = exportCell(query->value(int(3 + f)));
            row[3] = parent;
            if (items) {
                row[fieldCount + 2] = query->value(int(3 + fieldCount)).toDouble();
                row[fieldCount + 3] = query->value(int(4 + fieldCount)).toDouble();
            }
        }
        rows.append(row);
    }
    return rows;
}

Result<int> exportBasicInfo(const QSqlDatabase &db, int classId, const QString &path)
{
    const Result<QList<QVariantList>> rows = exportSheet(db, classId);
    if (!rows)
        return rows.problem();
    if (const Status written = writeSpreadsheet(path, *rows); !written)
        return written.problem();
    return int(rows->size() - 1);
}

QString exportDoneText(int rows)
{
    return QStringLiteral("导出完成,共导出") + QString::number(rows) + QStringLiteral("条数据");
}

Result<QList<ImportField>> loadImportFields(const QSqlDatabase &db, int classId)
{
    const Result<ExportClassDefinition> definition = readClassDefinition(db, classId);
    if (!definition)
        return definition.problem();
    QList<ImportField> fields;
    for (const FieldDefinition &field : definition->fields) {
        if (isImportFieldName(field.fieldName, QLatin1StringView("ffullname")))
            continue;
        ImportField row;
        row.caption = field.caption;
        row.required = field.required;
        row.fieldName = field.fieldName;
        row.valueClassId = field.valueClassId;
        row.valueKind = field.valueClassKind;
        row.fieldType = field.fieldType;
        fields.append(row);
        if (fields.size() == 2) {
            fields.append({ImportField::Role::CategoryFlag, CategoryFlagCaption, false, {}, 0, -1, BasicData::TextField});
            fields.append({ImportField::Role::Parent, ParentCaption, false, {}, 0, -1, BasicData::TextField});
        }
    }
    if (fields.size() < 4)
        return Result<QList<ImportField>>::failure(MsgIncompleteFields);
    if (classId == ItemClassId) {
        fields.append(
            {ImportField::Role::Value, OpeningQtyCaption, false, QStringLiteral("fQty"), 0, -1, BasicData::NumberField});
        fields.append(
            {ImportField::Role::Value, OpeningAmountCaption, false, QStringLiteral("fAmount"), 0, -1, BasicData::NumberField});
    }
    return fields;
}

QList<SheetColumn> sheetColumns(const QList<QVariantList> &sheet)
{
    QList<SheetColumn> columns;
    if (sheet.isEmpty())
        return columns;
    const QVariantList &headings = sheet.first();
    for (qsizetype c = 0; c < headings.size(); ++c) {
        const QString heading = imexportCellText(headings.at(c)).trimmed();
        if (!heading.isEmpty())
            columns.append({true, heading, int(c + 1)});
    }
    return columns;
}

bool moveSheetColumn(QList<SheetColumn> &columns, int row, int step)
{
    const int other = row + step;
    if (row < 0 || row >= columns.size() || other < 0 || other >= columns.size() || step == 0)
        return false;
    columns.swapItemsAt(row, other);
    return true;
}

QList<int> mapColumns(const QList<SheetColumn> &columns, qsizetype fieldCount)
{
    QList<int> mapping(fieldCount, 0);
    qsizetype k = 0;
    for (const SheetColumn &column : columns) {
        if (!column.ticked || column.heading.trimmed().isEmpty())
            continue;
        if (k < fieldCount)
            mapping[k] = column.column;
        ++k;
    }
    return mapping;
}

QString importTotalText(int total)
{
    return QStringLiteral("共") + QString::number(total) + QStringLiteral("条数据");
}

QString importProgressText(const ImportCounts &counts)
{
    return QStringLiteral("共%1条信息，其中%2条正确，%3条失败").arg(counts.total).arg(counts.correct).arg(counts.failed);
}

QString importDoneText(const ImportCounts &counts)
{
    return QStringLiteral("导入完成，其中%1条正确，%2条失败").arg(counts.correct).arg(counts.failed);
}

QString importOutcomeText(const ImportOutcome &outcome)
{
    if (outcome.stoppedAtRow <= 0)
        return importDoneText(outcome.counts);
    return QStringLiteral("%1，其中%2条正确，%3条失败，第%4行起未导入")
        .arg(outcome.stop.wasCancelled() ? QStringLiteral("导入已取消") : QStringLiteral("导入中止"))
        .arg(outcome.counts.correct)
        .arg(outcome.counts.failed)
        .arg(outcome.stoppedAtRow);
}

QString missingColumnText(const QString &caption)
{
    return QStringLiteral("请为字段") + caption + QStringLiteral("指定导入文件中对应的列!");
}

namespace {

// A value of a record row ready to be bound: the field row it is for and the value.
struct ImportValue
{
    int fieldRow = 0;
    QVariant value;
};

// Where an entry goes in the tree.
struct ImportParent
{
    int id = 0;
    QString path = QStringLiteral(".");
    int depth = 1;
};

// The tblItem columns of a record row.
struct ImportedItem
{
    int existingId = 0; // 0: a new record
    QString code;
    QString name;
    QVariant shortNumber; // invalid: not mapped, left as it is
    ImportParent place;
};

// The temporary store of the import's connection held in memory while the import runs. A row's
// savepoint keeps the original of each page the row changes in SQLite's statement journal, which past
// 64 KiB goes to a temporary file for the rest of the batch, one write a page and row: most of an
// import's time (measured: 11 s of 100,000 rows, 3.5 s in memory). In memory the journal is emptied
// as each row's savepoint is released, so it holds one row's pages at most. The connection's own
// setting comes back at the end: its other work (the sorts of reports) must not be held in memory
// unbounded. SQLite drops a connection's temporary tables and triggers when the setting changes, so
// a connection that has any keeps its setting.
class ImportTempStore
{
public:
    explicit ImportTempStore(const QSqlDatabase &db) : m_db(db)
    {
        const Result<QVariant> temporary = Db::scalar(m_db, QStringLiteral("SELECT count(*) FROM sqlite_temp_master"));
        const Result<QVariant> setting = Db::scalar(m_db, QStringLiteral("PRAGMA temp_store"));
        if (!temporary || temporary->toInt() != 0 || !setting || setting->toInt() == MemoryStore)
            return;
        if (Db::execute(m_db, QStringLiteral("PRAGMA temp_store = %1").arg(MemoryStore)))
            m_previous = setting->toInt();
    }
    ~ImportTempStore()
    {
        if (m_previous)
            Db::execute(m_db, QStringLiteral("PRAGMA temp_store = %1").arg(*m_previous));
    }
    ImportTempStore(const ImportTempStore &) = delete;
    ImportTempStore &operator=(const ImportTempStore &) = delete;

private:
    static constexpr int MemoryStore = 2; // PRAGMA temp_store: 0 default, 1 file, 2 memory
    QSqlDatabase m_db;
    std::optional<int> m_previous; // the setting to restore; none when it was left as it was
};

// The current stock of one item in one warehouse as the stock rebuild sums it (stockrebuild.h), with
// the sums of SQL: an empty value adds nothing, and a sum of none stays empty.
struct ImportStockGroup
{
    bool hasStock = false; // false: no warehouse (the opening row, the lines of bills without one)
    qint64 stockId = 0;
    std::optional<double> qty;
    std::optional<double> amount;

    QVariant stock() const { return hasStock ? QVariant(stockId) : QVariant(); }
    static QVariant stored(const std::optional<double> &sum) { return sum ? QVariant(*sum) : QVariant(); }
};

// An item's current stock summed afresh in memory: its one opening row, which has no warehouse, then
// its lines, each to the warehouses its bill type moves (billtypes.h). The lines are added in the order
// of bill and line, as the stock rebuild adds them, so that both come to the same figures.
class ImportItemStock
{
public:
    ImportItemStock(double openingQty, double openingAmount) : m_groups{{false, 0, openingQty, openingAmount}} { }

    // A line (bill type, fstockid1, fstockid2, quantity, amount) of a bill that counts.
    void addLine(const Db::SqliteStatement &line)
    {
        const Stock::BillType type = Stock::billType(line.value(0).toInt());
        addSide(line, 1, type.signStock1);
        addSide(line, 2, type.signStock2);
    }

    // The warehouses that hold something (ZeroRule), in the order of the warehouse, none first.
    std::vector<ImportStockGroup> held(const Stock::ZeroRule &rule) const
    {
        std::vector<ImportStockGroup> held;
        std::copy_if(m_groups.cbegin(), m_groups.cend(), std::back_inserter(held), [&rule](const ImportStockGroup &g) {
            return !rule.isEmptyRow(g.qty.value_or(0), g.amount.value_or(0));
        });
        std::sort(held.begin(), held.end(), [](const ImportStockGroup &a, const ImportStockGroup &b) {
            return std::pair(a.hasStock, a.stockId) < std::pair(b.hasStock, b.stockId);
        });
        return held;
    }

private:
    // The line to the warehouse of its column `stockColumn`, with the sign of that side.
    void addSide(const Db::SqliteStatement &line, int stockColumn, int sign)
    {
        if (sign == 0)
            return;
        ImportStockGroup &sums = group(line.value(stockColumn));
        add(sums.qty, line.value(3), sign);
        add(sums.amount, line.value(4), sign);
    }
    static void add(std::optional<double> &sum, const QVariant &value, int sign)
    {
        if (!value.isNull())
            sum = sum.value_or(0) + sign * value.toDouble();
    }
    ImportStockGroup &group(const QVariant &stock)
    {
        const bool hasStock = !stock.isNull();
        const qint64 stockId = hasStock ? stock.toLongLong() : 0;
        const auto found = std::find_if(m_groups.begin(), m_groups.end(), [&](const ImportStockGroup &g) {
            return g.hasStock == hasStock && g.stockId == stockId;
        });
        return found != m_groups.end() ? *found : m_groups.emplace_back(ImportStockGroup{hasStock, stockId, {}, {}});
    }

    std::vector<ImportStockGroup> m_groups; // an item is in few warehouses: a short list looked through
};

// The import of one sheet into one class: the checked definition, the mapping, the prepared
// statements of the connection, and the opening-stock rule for the item class.
class BasicDataImporter
{
public:
    BasicDataImporter(const QSqlDatabase &db, const ImportSettings &settings, const QList<QVariantList> &sheet,
                      const QList<ImportField> &fields, const QList<int> &mapping)
        : m_db(db), m_statements(db), m_settings(settings), m_sheet(sheet), m_fields(fields), m_mapping(mapping)
    {
        m_mapping.resize(fields.size(), 0);
    }

    // Checks the class, its columns and the mapping before any row is read.
    Status prepare();
    ImportOutcome run(const ImportProgress &progress, const ImportBatching &batching);

private:
    enum class RowResult { Skipped, Written, Failed };
    struct RowOutcome
    {
        RowResult result = RowResult::Skipped;
        QString reason; // of a failed row
    };
    Result<qsizetype> runBatch(qsizetype first, ImportOutcome &outcome, const ImportProgress &progress,
                               const ImportBatching &batching);
    // A failure is the savepoint's own, which leaves the batch's transaction in doubt.
    Result<RowOutcome> importRow(qsizetype row);
    Result<RowOutcome> underSavepoint(const std::function<Status()> &write);
    Status importRows(const QString &parent, const QString &code, const QString &name, qsizetype row);
    Status ensureCategory(const QString &parent, const QString &name);
    Result<int> existingRecord(const QString &code);
    Result<int> insertRecord(const ImportedItem &item, const QVariantList &bound);
    Result<int> updateRecord(const ImportedItem &item, const QVariantList &bound);

    // Whether field row `r` gives a value of the class-table row beyond code and name.
    bool isFurtherValueRow(int r) const;
    void findFurtherRows();
    void prepareStatements();
    Result<QList<ImportValue>> recordValues(qsizetype row);
    Result<QVariant> fieldValue(int fieldRow, const QVariant &cell);
    Result<QVariant> entryNamed(int fieldRow, const QString &name);
    Result<ImportParent> findParent(const QString &name);
    Status writeOpeningStock(int itemId, const QList<ImportValue> &values);
    void prepareStockStatements();
    Status rebuildItemStock(int itemId, double openingQty, double openingAmount);

    QVariant cell(qsizetype row, int fieldRow) const { return imexportSheetCell(m_sheet, row, m_mapping.value(fieldRow)); }

    QSqlDatabase m_db;
    Db::Statements m_statements;
    // The item ids of the running batch: read after its BEGIN, written back before its COMMIT.
    Db::CounterIds m_ids{m_statements, Db::CounterItems};
    ImportSettings m_settings;
    const QList<QVariantList> &m_sheet;
    const QList<ImportField> &m_fields;
    QList<int> m_mapping;

    QString m_table; // quoted
    // The statements that write a record, built once: the class-table columns are the same on every row.
    QString m_insertRecordSql;
    QString m_updateRecordSql;
    QString m_updateItemSql;
    QString m_updateItemWithShortNumberSql;
    int m_codeRow = -1;
    int m_nameRow = -1;
    int m_shortNumberRow = -1;
    int m_qtyRow = -1;
    int m_amountRow = -1;
    QList<int> m_furtherRows; // the field rows of isFurtherValueRow, in order
    Stock::OpeningStock m_opening;
    Stock::ZeroRule m_zeroRule;
    // What the rows of the running batch found by name (findParent, entryNamed), forgotten when the
    // next batch begins.
    QHash<QString, ImportParent> m_batchCategories;
    QHash<std::pair<int, QString>, QVariant> m_batchEntries;
    struct StockStatements
    {
        QString openingSumSql;    // the item's opening rows summed: the item, then openingValues
        QString openingDeleteSql; // the same rows removed
        QVariantList openingValues;
        // The lines of the item's bills that count (ImportItemStock::addLine): the item, then billValues.
        QString linesSql;
        QVariantList billValues;
    } m_stock;
};

constexpr int CategoryFlagRow = 2;
constexpr int FirstFurtherRow = 4;
// The sheet columns that the layout fixes.
constexpr int CategoryNameColumn = 2;
constexpr int ParentColumn = 4;

Status BasicDataImporter::prepare()
{
    const Result<BasicData::ItemClass> itemClass = BasicData::readItemClass(m_db, m_settings.classId);
    if (!itemClass)
        return itemClass.problem();
    m_table = Db::quoteIdentifier(itemClass->table);
    for (int r = 0; r < m_fields.size(); ++r) {
        const ImportField &field = m_fields.at(r);
        if (field.role != ImportField::Role::Value)
            continue;
        if (isNumberField(field.fieldName) && m_codeRow < 0)
            m_codeRow = r;
        else if (isNameField(field.fieldName) && m_nameRow < 0)
            m_nameRow = r;
        else if (isShortNumberField(field.fieldName) && m_shortNumberRow < 0)
            m_shortNumberRow = r;
        else if (m_settings.classId == ItemClassId && field.caption == OpeningQtyCaption
                 && isImportFieldName(field.fieldName, QLatin1StringView("fQty")))
            m_qtyRow = r;
        else if (m_settings.classId == ItemClassId && field.caption == OpeningAmountCaption
                 && isImportFieldName(field.fieldName, QLatin1StringView("fAmount")))
            m_amountRow = r;
        // The short code lives in tblItem only; every other field is a column of the class table.
        if (!isShortNumberField(field.fieldName)
            && (!Db::isValidIdentifier(field.fieldName) || !Db::columnExists(m_db, itemClass->table, field.fieldName)))
            return Status::failure(QStringLiteral("字段不存在: %1.%2").arg(itemClass->table, field.fieldName));
    }
    if (m_codeRow < 0 || m_nameRow < 0 || m_fields.size() <= CategoryFlagRow
        || m_fields.at(CategoryFlagRow).role != ImportField::Role::CategoryFlag)
        return Status::failure(MsgIncompleteFields);

    // Every column a row needs is mapped before any row is read, so that a missing one is told once
    // instead of failing every row.
    for (int r = 0; r < m_fields.size(); ++r) {
        const bool needed = r == m_codeRow || r == m_nameRow || r == CategoryFlagRow || r >= FirstFurtherRow;
        if (needed && m_mapping.at(r) <= 0)
            return Status::refused(missingColumnText(m_fields.at(r).caption));
    }

    if (m_settings.classId == ItemClassId) {
        const Result<Stock::OpeningStock> opening = Stock::OpeningStock::read(m_db);
        if (!opening)
            return opening.problem();
        m_opening = *opening;
        const Result<Stock::ZeroRule> rule = Stock::ZeroRule::read(m_db);
        if (!rule)
            return rule.problem();
        m_zeroRule = *rule;
        prepareStockStatements();
    }
    findFurtherRows();
    prepareStatements();
    return {};
}

ImportOutcome BasicDataImporter::run(const ImportProgress &progress, const ImportBatching &batching)
{
    ImportOutcome outcome;
    outcome.counts.total = int(qMax<qsizetype>(0, m_sheet.size() - 1));
    qsizetype next = 1; // the index of the next sheet row, 0 being the headings
    while (next < m_sheet.size()) {
        const Result<qsizetype> batch = runBatch(next, outcome, progress, batching);
        if (!batch) {
            outcome.stoppedAtRow = int(next + 1);
            outcome.stop = batch.status();
            break;
        }
        next = *batch;
        const bool goOn = !batching.committed || batching.committed(outcome.counts, int(next - 1));
        if (!goOn && next < m_sheet.size()) {
            outcome.stoppedAtRow = int(next + 1);
            outcome.stop = Status::cancelled();
            break;
        }
    }
    return outcome;
}

// One batch from the sheet row at index `first`, committed: the index after its last row. The
// counts and the log of its rows join `outcome` only once they are committed: a failure (of the
// transaction or of a savepoint) rolls every row of the batch back.
Result<qsizetype> BasicDataImporter::runBatch(qsizetype first, ImportOutcome &outcome, const ImportProgress &progress,
                                              const ImportBatching &batching)
{
    m_batchCategories.clear();
    m_batchEntries.clear();
    Db::Transaction transaction(m_db);
    if (!transaction.isActive())
        return Result<qsizetype>::failure(transaction.error());
    if (const Status read = m_ids.read(); !read)
        return read.problem();
    ImportOutcome pending = outcome;
    QElapsedTimer elapsed;
    elapsed.start();
    const qsizetype end = qMin(m_sheet.size(), first + qMax(1, batching.rows));
    // Full after its rows, or once it has run its time (with one row at least).
    const auto full = [&](qsizetype row) {
        return row >= end || (batching.milliseconds > 0 && row > first && elapsed.elapsed() >= batching.milliseconds);
    };
    qsizetype row = first;
    for (; !full(row); ++row) {
        const Result<RowOutcome> done = importRow(row);
        if (!done)
            return done.problem();
        if (done->result == RowResult::Skipped)
            continue;
        if (done->result == RowResult::Written) {
            ++pending.counts.correct;
        } else {
            ++pending.counts.failed;
            pending.log.append(QStringLiteral("行号：") + QString::number(row + 1) + QStringLiteral("  ") + done->reason);
        }
        if (progress)
            progress(pending.counts);
    }
    if (const Status stored = m_ids.store(); !stored)
        return stored.problem();
    if (const Status committed = transaction.commit(); !committed)
        return committed.problem();
    outcome = std::move(pending);
    return row;
}

Result<BasicDataImporter::RowOutcome> BasicDataImporter::importRow(qsizetype row)
{
    const bool category = imexportCellText(cell(row, CategoryFlagRow)).trimmed() == CategoryYes;
    const QString parent = imexportCellText(imexportSheetCell(m_sheet, row, ParentColumn));
    if (category) {
        const QString name = imexportCellText(imexportSheetCell(m_sheet, row, CategoryNameColumn)).trimmed();
        if (name.isEmpty())
            return RowOutcome{};
        return underSavepoint([&] { return ensureCategory(parent, name); });
    }
    for (const int fieldRow : {m_codeRow, m_nameRow, m_shortNumberRow}) {
        if (fieldRow >= 0 && isFormulaWithoutResult(cell(row, fieldRow)))
            return RowOutcome{RowResult::Failed, formulaWithoutResultMessage(m_fields.at(fieldRow).caption)};
    }
    const QString code = imexportCellText(cell(row, m_codeRow)).trimmed();
    const QString name = imexportCellText(cell(row, m_nameRow)).trimmed();
    if (code.isEmpty() || name.isEmpty())
        return RowOutcome{};
    return underSavepoint([&] { return importRows(parent.trimmed(), code, name, row); });
}

// The row's writes under a savepoint of their own: a row that fails is rolled back to it, the ids it
// took given back, and what the batch wrote before it stays.
Result<BasicDataImporter::RowOutcome> BasicDataImporter::underSavepoint(const std::function<Status()> &write)
{
    if (const Status begun = m_statements.execute(QStringLiteral("SAVEPOINT importrow")); !begun)
        return begun.problem();
    const int lastId = m_ids.last();
    const Status written = write();
    if (!written) {
        if (const Status undone = m_statements.execute(QStringLiteral("ROLLBACK TO importrow")); !undone)
            return undone.problem();
        m_ids.setBack(lastId);
    }
    if (const Status released = m_statements.execute(QStringLiteral("RELEASE importrow")); !released)
        return released.problem();
    if (!written)
        return RowOutcome{RowResult::Failed, written.error()};
    return RowOutcome{RowResult::Written, {}};
}

Result<QVariant> BasicDataImporter::fieldValue(int fieldRow, const QVariant &cell)
{
    const ImportField &field = m_fields.at(fieldRow);
    if (isFormulaWithoutResult(cell))
        return Result<QVariant>::refused(formulaWithoutResultMessage(field.caption));
    const QString text = imexportCellText(cell).trimmed();
    const auto wrong = [&field] { return Result<QVariant>::refused(field.caption + MsgWrongValueSuffix); };
    if (field.valueKind == 0 || field.valueKind == 1) {
        // An empty cell is no value, as the export writes a field that has none.
        if (text.isEmpty())
            return QVariant(0);
        const Result<QVariant> id = entryNamed(fieldRow, text);
        if (!id)
            return id.problem();
        if (!id->isValid())
            return wrong();
        return QVariant(id->toInt());
    }
    switch (field.fieldType) {
    case BasicData::NumberField:
    case BasicData::CurrencyField: {
        std::optional<double> number;
        if (cell.typeId() == QMetaType::Double)
            number = cell.toDouble();
        else if (text.isEmpty())
            return QVariant(0.0);
        else
            number = BasicData::parsePlainDecimal(text);
        if (!number)
            return wrong();
        if (!isStorableNumber(*number))
            return Result<QVariant>::refused(field.caption + numberOutOfRangeMessage(text));
        return QVariant(*number);
    }
    case BasicData::DateField: {
        if (cell.typeId() == QMetaType::QDate || cell.typeId() == QMetaType::QDateTime)
            return QVariant(Db::isoDate(cell.typeId() == QMetaType::QDate ? cell.toDate() : cell.toDateTime().date()));
        if (text.isEmpty())
            return QVariant(BasicData::EmptyDate);
        for (const QString &format : {QStringLiteral("yyyy-M-d"), QStringLiteral("yyyy/M/d")}) {
            if (const QDate date = QDate::fromString(text, format); date.isValid())
                return QVariant(Db::isoDate(date));
        }
        return wrong();
    }
    default:
        return QVariant(text);
    }
}

bool BasicDataImporter::isFurtherValueRow(int r) const
{
    const ImportField &field = m_fields.at(r);
    return r >= FirstFurtherRow && field.role == ImportField::Role::Value && r != m_codeRow && r != m_nameRow
        && r != m_shortNumberRow && !field.caption.trimmed().isEmpty();
}

void BasicDataImporter::findFurtherRows()
{
    for (int r = FirstFurtherRow; r < m_fields.size(); ++r) {
        if (isFurtherValueRow(r))
            m_furtherRows.append(r);
    }
}

void BasicDataImporter::prepareStatements()
{
    QStringList columns{QStringLiteral("fnumber"), QStringLiteral("fname")};
    for (int r : std::as_const(m_furtherRows))
        columns.append(Db::quoteIdentifier(m_fields.at(r).fieldName));
    m_insertRecordSql = QStringLiteral("INSERT INTO %1 (fitemid, %2) VALUES (?%3)")
                            .arg(m_table, columns.join(QStringLiteral(", ")), QStringLiteral(", ?").repeated(columns.size()));
    m_updateRecordSql = QStringLiteral("UPDATE %1 SET %2 = ? WHERE fitemid = ?").arg(m_table, columns.join(QStringLiteral(" = ?, ")));
    const QString item = QStringLiteral("UPDATE tblItem SET fnumber = ?, fname = ?, fparentid = ?, fdepth = ?, fNBNumber = ?");
    m_updateItemSql = item + QStringLiteral(" WHERE fitemid = ?");
    m_updateItemWithShortNumberSql = item + QStringLiteral(", fshortnumber = ? WHERE fitemid = ?");
}

// The id of the entry named `name` that the field of `fieldRow` takes its values from, invalid when
// there is none. Looked up once a batch: inside its transaction no other program changes the entries,
// and the import writes only entries of its own class, which are therefore always looked up afresh.
Result<QVariant> BasicDataImporter::entryNamed(int fieldRow, const QString &name)
{
    const ImportField &field = m_fields.at(fieldRow);
    const bool ownClass = field.valueKind == 0 && field.valueClassId == m_settings.classId;
    const std::pair<int, QString> key{fieldRow, name};
    if (!ownClass) {
        if (const auto known = m_batchEntries.constFind(key); known != m_batchEntries.cend())
            return *known;
    }
    const QString sql = field.valueKind == 1
        ? QStringLiteral("SELECT fitemid FROM tblSubType WHERE fitemclassid = ? AND fname = ? ORDER BY fitemid LIMIT 1")
        : QStringLiteral("SELECT fitemid FROM tblItem WHERE fitemclassid = ? AND fname = ? "
                         "ORDER BY fisdetail DESC, fitemid LIMIT 1");
    const Result<QVariant> id = m_statements.scalar(sql, {field.valueClassId, name});
    if (id && !ownClass)
        m_batchEntries.insert(key, *id);
    return id;
}

Result<QList<ImportValue>> BasicDataImporter::recordValues(qsizetype row)
{
    QList<ImportValue> values;
    values.reserve(m_furtherRows.size());
    for (int r : std::as_const(m_furtherRows)) {
        const Result<QVariant> value = fieldValue(r, cell(row, r));
        if (!value)
            return value.problem();
        values.append({r, *value});
    }
    return values;
}

// The category named `name`, the first by id. Found once a batch: inside its transaction no other
// program changes the tree, and the import neither changes a category nor makes one that is found
// before an older one of the same name.
Result<ImportParent> BasicDataImporter::findParent(const QString &name)
{
    ImportParent parent;
    if (name.isEmpty())
        return parent;
    if (const auto known = m_batchCategories.constFind(name); known != m_batchCategories.cend())
        return *known;
    // Through the index of the categories: a class can hold many thousands of records.
    bool found = false;
    const Status read = m_statements.forEachRow(
        QStringLiteral("SELECT fitemid, fNBNumber, fdepth FROM tblItem WHERE fitemclassid = ? AND fisdetail = 0 AND fname = ? "
                       "ORDER BY fitemid LIMIT 1"),
        {m_settings.classId, name}, [&](const Db::SqliteStatement &row) {
            found = true;
            parent.id = row.value(0).toInt();
            const QString path = row.value(1).toString();
            parent.path = path.isEmpty() ? QStringLiteral(".") : path;
            parent.depth = row.value(2).toInt() + 1;
            return false;
        });
    if (!read)
        return read.problem();
    if (!found) {
        // An entry that is a record cannot hold others.
        const Result<QVariant> record = m_statements.scalar(
            QStringLiteral("SELECT fitemid FROM tblItem WHERE fitemclassid = ? AND fname = ? LIMIT 1"), {m_settings.classId, name});
        if (!record)
            return record.problem();
        const QString reason = record->isValid() ? QStringLiteral("所属分类\"%1\"不是分类") : QStringLiteral("所属分类\"%1\"不存在");
        return Result<ImportParent>::refused(reason.arg(name));
    }
    m_batchCategories.insert(name, parent);
    return parent;
}

Status BasicDataImporter::importRows(const QString &parent, const QString &code, const QString &name, qsizetype row)
{
    const Result<QList<ImportValue>> values = recordValues(row);
    if (!values)
        return values.status();
    const Result<int> existingId = existingRecord(code);
    if (!existingId)
        return existingId.status();
    const Result<ImportParent> place = findParent(parent);
    if (!place)
        return place.status();

    const QVariant shortNumber = m_shortNumberRow >= 0 && m_mapping.at(m_shortNumberRow) > 0
        ? QVariant(imexportCellText(cell(row, m_shortNumberRow)).trimmed())
        : QVariant();
    QVariantList bound{code, name};
    bound.reserve(2 + values->size());
    for (const ImportValue &value : *values)
        bound.append(value.value);
    const ImportedItem item{*existingId, code, name, shortNumber, *place};
    const Result<int> id = *existingId == 0 ? insertRecord(item, bound) : updateRecord(item, bound);
    if (!id)
        return id.status();
    return writeOpeningStock(*id, *values);
}

// The id of the record of the class that has `code`, 0 when none has. A code already taken by a
// category refuses the row in either mode, and so does any taken code when appending: a category's
// code is never overwritten by a record, which would leave its children without a category.
Result<int> BasicDataImporter::existingRecord(const QString &code)
{
    int id = 0;
    bool found = false;
    bool isCategory = false;
    QString stored;
    const Status read = m_statements.forEachRow(
        QStringLiteral("SELECT fitemid, fisdetail, fnumber FROM tblItem WHERE fitemclassid = ? AND fnumber = ? "
                       "ORDER BY fisdetail, fitemid LIMIT 1"),
        {m_settings.classId, code}, [&](const Db::SqliteStatement &row) {
            found = true;
            id = row.value(0).toInt();
            isCategory = row.value(1).toInt() != 1;
            stored = row.value(2).toString();
            return false;
        });
    if (!read)
        return read.problem();
    if (found && (isCategory || m_settings.mode == ImportMode::Append))
        return Result<int>::refused(stored + MsgCodeExistsSuffix);
    return id;
}

// A new record under a new id: its tblItem row and its class-table row with `bound` (code, name and
// the further values).
Result<int> BasicDataImporter::insertRecord(const ImportedItem &item, const QVariantList &bound)
{
    const int id = m_ids.take();
    const Status inserted = m_statements.execute(
        QStringLiteral("INSERT INTO tblItem (fitemid, fshortnumber, fnumber, fname, fitemclassid, fparentid, fisdetail, "
                       "fdepth, fislock, fNBNumber) VALUES (?, ?, ?, ?, ?, ?, 1, ?, 0, ?)"),
        {id, item.shortNumber.isValid() ? item.shortNumber : QVariant(QString()), item.code, item.name, m_settings.classId,
         item.place.id, item.place.depth, QString(item.place.path + QString::number(id) + u'.')});
    if (!inserted)
        return inserted.problem();
    if (const Status record = m_statements.execute(m_insertRecordSql, QVariantList{id} + bound); !record)
        return record.problem();
    return id;
}

// The record in place: the id, the status, the lock and every column the sheet does not give stay.
// A record without a class-table row gets one.
Result<int> BasicDataImporter::updateRecord(const ImportedItem &item, const QVariantList &bound)
{
    const int id = item.existingId;
    QVariantList itemValues{item.code, item.name, item.place.id, item.place.depth,
                            QString(item.place.path + QString::number(id) + u'.')};
    if (item.shortNumber.isValid())
        itemValues.append(item.shortNumber);
    itemValues.append(id);
    const Status updated = m_statements.execute(item.shortNumber.isValid() ? m_updateItemWithShortNumberSql : m_updateItemSql,
                                                itemValues);
    if (!updated)
        return updated.problem();
    const Result<int> records = m_statements.executeCounted(m_updateRecordSql, bound + QVariantList{id});
    if (!records)
        return records.problem();
    if (*records == 0) {
        if (const Status record = m_statements.execute(m_insertRecordSql, QVariantList{id} + bound); !record)
            return record.problem();
    }
    return id;
}

Status BasicDataImporter::writeOpeningStock(int itemId, const QList<ImportValue> &values)
{
    if (m_settings.classId != ItemClassId || m_qtyRow < 0 || m_amountRow < 0)
        return {};
    double qty = 0;
    double amount = 0;
    for (const ImportValue &value : values) {
        if (value.fieldRow == m_qtyRow)
            qty = value.value.toDouble();
        else if (value.fieldRow == m_amountRow)
            amount = value.value.toDouble();
    }
    // The item's opening rows are replaced by one row of the opening data; period rows stay. Figures
    // that the sheet gives unchanged keep the rows as they are, with their warehouses, and so leave
    // current stock as it is: the rebuild of the item's stock reads all its bill lines, which is
    // most of an import's time where an item has many.
    const QVariantList opening = QVariantList{itemId} + m_stock.openingValues;
    bool unchanged = false;
    const Status read = m_statements.forEachRow(m_stock.openingSumSql, opening, [&](const Db::SqliteStatement &row) {
        unchanged = m_zeroRule.isZeroQuantity(row.value(0).toDouble() - qty)
            && m_zeroRule.isZeroAmount(row.value(1).toDouble() - amount);
        return false;
    });
    if (!read)
        return read;
    if (unchanged)
        return {};
    if (const Status removed = m_statements.execute(m_stock.openingDeleteSql, opening); !removed)
        return removed;
    if (const Status added = m_statements.execute(
            QStringLiteral("INSERT INTO tblStockbal (fitemid, fqty, famount) VALUES (?, ?, ?)"), {itemId, qty, amount});
        !added)
        return added;
    return rebuildItemStock(itemId, qty, amount);
}

// The statements of an item's opening stock and of the lines its current stock is summed from, built once.
void BasicDataImporter::prepareStockStatements()
{
    const Query::Condition opening = m_opening.balanceCondition(QStringLiteral("tblStockbal"));
    m_stock.openingSumSql =
        QStringLiteral("SELECT ifnull(sum(fqty), 0), ifnull(sum(famount), 0) FROM tblStockbal WHERE fitemid = ? AND ") + opening.sql();
    m_stock.openingDeleteSql = QStringLiteral("DELETE FROM tblStockbal WHERE fitemid = ? AND ") + opening.sql();
    m_stock.openingValues = opening.values();

    const Query::Condition bills =
        Query::Condition(QStringLiteral("ifnull(a.fcancellation, 0) = 0"), {}, {}, Query::Condition::Form::Term)
        && m_opening.billCondition(QStringLiteral("a"));
    // Through the covering item index of the lines, in the order of bill and line.
    m_stock.linesSql = QStringLiteral("SELECT a.ftrantype, a.fstockid1, a.fstockid2, b.fqty, b.famount"
                                      " FROM icstockbillentry AS b INNER JOIN icstockbill AS a ON a.finterid = b.finterid"
                                      " WHERE b.fitemid = ? AND %1 ORDER BY b.finterid, b.fentryid")
                           .arg(bills.sql());
    m_stock.billValues = bills.values();
}

// The item's current stock written afresh, as the stock rebuild computes every item's, from its opening
// figures just written (its only opening row) and its bill lines.
Status BasicDataImporter::rebuildItemStock(int itemId, double openingQty, double openingAmount)
{
    if (const Status removed = m_statements.execute(QStringLiteral("DELETE FROM tblTimeStock WHERE fitemid = ?"), {itemId});
        !removed)
        return removed;
    ImportItemStock stock(openingQty, openingAmount);
    const Status read = m_statements.forEachRow(m_stock.linesSql, QVariantList{itemId} + m_stock.billValues,
                                                [&stock](const Db::SqliteStatement &line) {
                                                    stock.addLine(line);
                                                    return true;
                                                });
    if (!read)
        return read;
    for (const ImportStockGroup &group : stock.held(m_zeroRule)) {
        if (const Status added = m_statements.execute(
                QStringLiteral("INSERT INTO tblTimeStock (fitemid, fstockid, fqty, famount) VALUES (?, ?, ?, ?)"),
                {itemId, group.stock(), ImportStockGroup::stored(group.qty), ImportStockGroup::stored(group.amount)});
            !added)
            return added;
    }
    return {};
}

Status BasicDataImporter::ensureCategory(const QString &parent, const QString &name)
{
    const Result<ImportParent> place = findParent(parent);
    if (!place)
        return place.status();
    Result<QSqlQuery *> existing = m_statements.select(
        QStringLiteral("SELECT fname FROM tblItem WHERE fitemclassid = ? AND fisdetail = 0 AND fparentid = ? AND fname = ? "
                       "ORDER BY fitemid LIMIT 1"),
        {m_settings.classId, place->id, name});
    if (!existing)
        return existing.status();
    if ((*existing)->next()) {
        const QString stored = (*existing)->value(0).toString();
        (*existing)->finish();
        // Overwriting a category finds it where it is, under the same name: nothing to change.
        if (m_settings.mode == ImportMode::Append)
            return Status::refused(stored + MsgNameExistsSuffix);
        return Status();
    }
    const int id = m_ids.take();
    return m_statements.execute(
        QStringLiteral("INSERT INTO tblItem (fitemid, fshortnumber, fnumber, fname, fitemclassid, fparentid, fisdetail, "
                       "fdepth, fislock, fNBNumber) VALUES (?, '', '', ?, ?, ?, 0, ?, 0, ?)"),
        {id, name, m_settings.classId, place->id, place->depth, QString(place->path + QString::number(id) + u'.')});
}

} // namespace

Result<ImportOutcome> importSummary(const QSqlDatabase &db, const ImportSettings &settings, const QList<QVariantList> &sheet,
                                    const QList<ImportField> &fields, const QList<int> &mapping, const ImportProgress &progress,
                                    const ImportBatching &batching)
{
    BasicDataImporter importer(db, settings, sheet, fields, mapping);
    if (const Status prepared = importer.prepare(); !prepared)
        return prepared.problem();
    const ImportTempStore tempStore(db);
    return importer.run(progress, batching);
}

} // namespace Dovrak::Setup
