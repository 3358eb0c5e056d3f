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
#include "common/io/spreadsheetwriter.h"
#include "common/query/condition.h"
#include "common/stock/movements.h"
#include "common/stock/openingstock.h"
#include "common/stock/zerorule.h"

#include <QDate>
#include <QDateTime>
#include <QSqlQuery>

#include <cmath>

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

QString missingColumnText(const QString &caption)
{
    return QStringLiteral("请为字段") + caption + QStringLiteral("指定导入文件中对应的列!");
}

namespace {

// A value of a record row ready to be bound: its class-table column and the value.
struct ImportValue
{
    QString column; // quoted
    QVariant value;
};

// Where an entry goes in the tree.
struct ImportParent
{
    int id = 0;
    QString path = QStringLiteral(".");
    int depth = 1;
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
    Result<ImportOutcome> run(const ImportProgress &progress);

private:
    enum class RowResult { Skipped, Written, Failed };
    RowResult importRow(qsizetype row, QString &reason);
    Status importRows(const QString &parent, const QString &code, const QString &name, qsizetype row);
    Status ensureCategory(const QString &parent, const QString &name);

    Result<QList<ImportValue>> recordValues(qsizetype row);
    Result<QVariant> fieldValue(const ImportField &field, const QVariant &cell);
    Result<ImportParent> findParent(const QString &name);
    Status writeOpeningStock(int itemId, const QList<ImportValue> &values);
    Status rebuildItemStock(int itemId);

    QVariant cell(qsizetype row, int fieldRow) const { return imexportSheetCell(m_sheet, row, m_mapping.value(fieldRow)); }

    QSqlDatabase m_db;
    Db::Statements m_statements;
    ImportSettings m_settings;
    const QList<QVariantList> &m_sheet;
    const QList<ImportField> &m_fields;
    QList<int> m_mapping;

    QString m_table; // quoted
    int m_codeRow = -1;
    int m_nameRow = -1;
    int m_shortNumberRow = -1;
    int m_qtyRow = -1;
    int m_amountRow = -1;
    Stock::OpeningStock m_opening;
    Stock::ZeroRule m_zeroRule;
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
    }
    return {};
}

Result<ImportOutcome> BasicDataImporter::run(const ImportProgress &progress)
{
    ImportOutcome outcome;
    outcome.counts.total = int(qMax<qsizetype>(0, m_sheet.size() - 1));
    for (qsizetype row = 1; row < m_sheet.size(); ++row) {
        QString reason;
        const RowResult result = importRow(row, reason);
        if (result == RowResult::Skipped)
            continue;
        if (result == RowResult::Written) {
            ++outcome.counts.correct;
        } else {
            ++outcome.counts.failed;
            outcome.log.append(QStringLiteral("行号：") + QString::number(row + 1) + QStringLiteral("  ") + reason);
        }
        if (progress)
            progress(outcome.counts);
    }
    return outcome;
}

BasicDataImporter::RowResult BasicDataImporter::importRow(qsizetype row, QString &reason)
{
    const bool category = imexportCellText(cell(row, CategoryFlagRow)).trimmed() == CategoryYes;
    const QString parent = imexportCellText(imexportSheetCell(m_sheet, row, ParentColumn));
    Status written;
    if (category) {
        const QString name = imexportCellText(imexportSheetCell(m_sheet, row, CategoryNameColumn)).trimmed();
        if (name.isEmpty())
            return RowResult::Skipped;
        written = ensureCategory(parent, name);
    } else {
        const QString code = imexportCellText(cell(row, m_codeRow)).trimmed();
        const QString name = imexportCellText(cell(row, m_nameRow)).trimmed();
        if (code.isEmpty() || name.isEmpty())
            return RowResult::Skipped;
        written = importRows(parent.trimmed(), code, name, row);
    }
    if (written)
        return RowResult::Written;
    reason = written.error();
    return RowResult::Failed;
}

Result<QVariant> BasicDataImporter::fieldValue(const ImportField &field, const QVariant &cell)
{
    const QString text = imexportCellText(cell).trimmed();
    const auto wrong = [&field] { return Result<QVariant>::refused(field.caption + MsgWrongValueSuffix); };
    if (field.valueKind == 0 || field.valueKind == 1) {
        // An empty cell is no value, as the export writes a field that has none.
        if (text.isEmpty())
            return QVariant(0);
        const QString sql = field.valueKind == 1
            ? QStringLiteral("SELECT fitemid FROM tblSubType WHERE fitemclassid = ? AND fname = ? ORDER BY fitemid LIMIT 1")
            : QStringLiteral("SELECT fitemid FROM tblItem WHERE fitemclassid = ? AND fname = ? "
                             "ORDER BY fisdetail DESC, fitemid LIMIT 1");
        const Result<QVariant> id = m_statements.scalar(sql, {field.valueClassId, text});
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

Result<QList<ImportValue>> BasicDataImporter::recordValues(qsizetype row)
{
    QList<ImportValue> values;
    for (int r = FirstFurtherRow; r < m_fields.size(); ++r) {
        const ImportField &field = m_fields.at(r);
        if (field.role != ImportField::Role::Value || r == m_codeRow || r == m_nameRow || r == m_shortNumberRow
            || field.caption.trimmed().isEmpty())
            continue;
        const Result<QVariant> value = fieldValue(field, cell(row, r));
        if (!value)
            return value.problem();
        values.append({Db::quoteIdentifier(field.fieldName), *value});
    }
    return values;
}

Result<ImportParent> BasicDataImporter::findParent(const QString &name)
{
    ImportParent parent;
    if (name.isEmpty())
        return parent;
    // A category of the class first; an entry that is a record cannot hold others.
    Result<QSqlQuery *> found = m_statements.select(
        QStringLiteral("SELECT fitemid, fNBNumber, fdepth, fisdetail = 0 AS fiscategory FROM tblItem "
                       "WHERE fitemclassid = ? AND fname = ? ORDER BY fiscategory DESC, fitemid LIMIT 1"),
        {m_settings.classId, name});
    if (!found)
        return found.problem();
    QSqlQuery &query = **found;
    const bool exists = query.next();
    const bool isCategory = exists && query.value(3).toInt() == 1;
    if (isCategory) {
        parent.id = query.value(0).toInt();
        const QString path = query.value(1).toString();
        parent.path = path.isEmpty() ? QStringLiteral(".") : path;
        parent.depth = query.value(2).toInt() + 1;
    }
    query.finish();
    if (!exists)
        return Result<ImportParent>::refused(QStringLiteral("所属分类\"%1\"不存在").arg(name));
    if (!isCategory)
        return Result<ImportParent>::refused(QStringLiteral("所属分类\"%1\"不是分类").arg(name));
    return parent;
}

Status BasicDataImporter::importRows(const QString &parent, const QString &code, const QString &name, qsizetype row)
{
    const Result<QList<ImportValue>> values = recordValues(row);
    if (!values)
        return values.status();
    const QVariant shortNumber = m_shortNumberRow >= 0 && m_mapping.at(m_shortNumberRow) > 0
        ? QVariant(imexportCellText(cell(row, m_shortNumberRow)).trimmed())
        : QVariant();

    return Db::inTransaction(m_db, [&]() -> Status {
        // A code already taken by an entry of the class, a category first: a category's code is
        // never overwritten by a record, which would leave its children without a category.
        Result<QSqlQuery *> existing = m_statements.select(
            QStringLiteral("SELECT fitemid, fisdetail, fnumber FROM tblItem WHERE fitemclassid = ? AND fnumber = ? "
                           "ORDER BY fisdetail, fitemid LIMIT 1"),
            {m_settings.classId, code});
        if (!existing)
            return existing.status();
        int existingId = 0;
        if ((*existing)->next()) {
            const bool isCategory = (*existing)->value(1).toInt() != 1;
            const QString stored = (*existing)->value(2).toString();
            existingId = (*existing)->value(0).toInt();
            (*existing)->finish();
            if (isCategory || m_settings.mode == ImportMode::Append)
                return Status::refused(stored + MsgCodeExistsSuffix);
        }
        const Result<ImportParent> place = findParent(parent);
        if (!place)
            return place.status();

        QStringList columns{QStringLiteral("fnumber"), QStringLiteral("fname")};
        QVariantList bound{code, name};
        for (const ImportValue &value : *values) {
            columns.append(value.column);
            bound.append(value.value);
        }
        int id = existingId;
        if (existingId == 0) {
            const Result<int> next = Db::nextId(m_db, Db::CounterItems);
            if (!next)
                return next.status();
            id = *next;
            const QString path = place->path + QString::number(id) + u'.';
            const Status item = m_statements.execute(
                QStringLiteral("INSERT INTO tblItem (fitemid, fshortnumber, fnumber, fname, fitemclassid, fparentid, fisdetail, "
                               "fdepth, fislock, fNBNumber) VALUES (?, ?, ?, ?, ?, ?, 1, ?, 0, ?)"),
                {id, shortNumber.isValid() ? shortNumber : QVariant(QString()), code, name, m_settings.classId, place->id,
                 place->depth, path});
            if (!item)
                return item;
        } else {
            // In place: the id, the status, the lock and every column the sheet does not give stay.
            const QString path = place->path + QString::number(id) + u'.';
            QString set = QStringLiteral("fnumber = ?, fname = ?, fparentid = ?, fdepth = ?, fNBNumber = ?");
            QVariantList itemValues{code, name, place->id, place->depth, path};
            if (shortNumber.isValid()) {
                set += QStringLiteral(", fshortnumber = ?");
                itemValues.append(shortNumber);
            }
            itemValues.append(id);
            const Status item = m_statements.execute(
                QStringLiteral("UPDATE tblItem SET ") + set + QStringLiteral(" WHERE fitemid = ?"), itemValues);
            if (!item)
                return item;
            QStringList assignments;
            for (const QString &column : columns)
                assignments.append(column + QStringLiteral(" = ?"));
            const Result<int> updated = m_statements.executeCounted(
                QStringLiteral("UPDATE %1 SET %2 WHERE fitemid = ?").arg(m_table, assignments.join(QStringLiteral(", "))),
                bound + QVariantList{id});
            if (!updated)
                return updated.status();
            if (*updated > 0)
                return writeOpeningStock(id, *values);
        }
        const Status record = m_statements.execute(
            QStringLiteral("INSERT INTO %1 (fitemid, %2) VALUES (?%3)")
                .arg(m_table, columns.join(QStringLiteral(", ")), QStringLiteral(", ?").repeated(columns.size())),
            QVariantList{id} + bound);
        if (!record)
            return record;
        return writeOpeningStock(id, *values);
    });
}

Status BasicDataImporter::writeOpeningStock(int itemId, const QList<ImportValue> &values)
{
    if (m_settings.classId != ItemClassId || m_qtyRow < 0 || m_amountRow < 0)
        return {};
    const QString qtyColumn = Db::quoteIdentifier(m_fields.at(m_qtyRow).fieldName);
    const QString amountColumn = Db::quoteIdentifier(m_fields.at(m_amountRow).fieldName);
    double qty = 0;
    double amount = 0;
    for (const ImportValue &value : values) {
        if (value.column == qtyColumn)
            qty = value.value.toDouble();
        else if (value.column == amountColumn)
            amount = value.value.toDouble();
    }
    // The item's opening rows are replaced by one row of the opening data; period rows stay. Figures
    // that the sheet gives unchanged keep the rows as they are, with their warehouses.
    const Query::Condition opening = m_opening.balanceCondition(QStringLiteral("tblStockbal"));
    const Result<QSqlQuery *> stored = m_statements.select(
        QStringLiteral("SELECT ifnull(sum(fqty), 0), ifnull(sum(famount), 0) FROM tblStockbal WHERE fitemid = ? AND ")
            + opening.sql(),
        QVariantList{itemId} + opening.values());
    if (!stored)
        return stored.status();
    bool unchanged = false;
    if ((*stored)->next()) {
        unchanged = m_zeroRule.isZeroQuantity((*stored)->value(0).toDouble() - qty)
            && m_zeroRule.isZeroAmount((*stored)->value(1).toDouble() - amount);
        (*stored)->finish();
    }
    if (unchanged)
        return rebuildItemStock(itemId);
    if (const Status removed = m_statements.execute(QStringLiteral("DELETE FROM tblStockbal WHERE fitemid = ? AND ")
                                                        + opening.sql(),
                                                    QVariantList{itemId} + opening.values());
        !removed)
        return removed;
    if (const Status added = m_statements.execute(
            QStringLiteral("INSERT INTO tblStockbal (fitemid, fqty, famount) VALUES (?, ?, ?)"), {itemId, qty, amount});
        !added)
        return added;
    return rebuildItemStock(itemId);
}

// The item's current stock computed afresh per warehouse, as the stock rebuild computes every item's.
Status BasicDataImporter::rebuildItemStock(int itemId)
{
    const Query::Condition balances = m_opening.balanceCondition(QStringLiteral("s"))
        && Query::Condition(QStringLiteral("s.fitemid = ?"), {itemId}, {}, Query::Condition::Form::Term);
    const Query::Condition bills = Query::Condition(QStringLiteral("ifnull(a.fcancellation, 0) = 0"), {}, {},
                                                    Query::Condition::Form::Term)
        && m_opening.billCondition(QStringLiteral("a"))
        && Query::Condition(QStringLiteral("b.fitemid = ?"), {itemId}, {}, Query::Condition::Form::Term);
    const Query::Condition empty = m_zeroRule.emptyRowCondition(QStringLiteral("sum(fqty)"), QStringLiteral("sum(famount)"));
    const QString select = QStringLiteral(
                               "SELECT fitemid, fstockid, sum(fqty), sum(famount) FROM ("
                               " SELECT s.fitemid AS fitemid, s.fstockid AS fstockid, s.fqty AS fqty, s.famount AS famount"
                               "   FROM tblStockbal AS s WHERE %1"
                               " UNION ALL %2"
                               ") GROUP BY fitemid, fstockid"
                               " HAVING NOT (%3)")
                               .arg(balances.sql(), Stock::billMovementsSql(bills.sql()), empty.sql());
    if (const Status removed = m_statements.execute(QStringLiteral("DELETE FROM tblTimeStock WHERE fitemid = ?"), {itemId});
        !removed)
        return removed;
    return m_statements.execute(QStringLiteral("INSERT INTO tblTimeStock (fitemid, fstockid, fqty, famount) ") + select,
                                balances.values() + bills.values() + bills.values() + empty.values());
}

Status BasicDataImporter::ensureCategory(const QString &parent, const QString &name)
{
    return Db::inTransaction(m_db, [&]() -> Status {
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
        const Result<int> next = Db::nextId(m_db, Db::CounterItems);
        if (!next)
            return next.status();
        return m_statements.execute(
            QStringLiteral("INSERT INTO tblItem (fitemid, fshortnumber, fnumber, fname, fitemclassid, fparentid, fisdetail, "
                           "fdepth, fislock, fNBNumber) VALUES (?, '', '', ?, ?, ?, 0, ?, 0, ?)"),
            {*next, name, m_settings.classId, place->id, place->depth, QString(place->path + QString::number(*next) + u'.')});
    });
}

} // namespace

Result<ImportOutcome> importSummary(const QSqlDatabase &db, const ImportSettings &settings, const QList<QVariantList> &sheet,
                                    const QList<ImportField> &fields, const QList<int> &mapping, const ImportProgress &progress)
{
    BasicDataImporter importer(db, settings, sheet, fields, mapping);
    if (const Status prepared = importer.prepare(); !prepared)
        return prepared.problem();
    return importer.run(progress);
}

} // namespace Dovrak::Setup
