/*
 * Turns one tree class into rows of cells and hands them to the spreadsheet writer. exportSheet
 * builds one SQL statement from the class definition and lays each result row out under the
 * headings, and exportBasicInfo writes that sheet to a file and counts its entries. The select
 * list, the headings and the cell positions are three parallel orders, so a column added to one
 * has to be added to the others. The last two functions work the other way, giving a cell's text
 * and fetching a cell by position.
 */
#include "setup/core/basicdatasheet.h"

#include "common/db/dates.h"
#include "common/db/identifiers.h"
#include "common/db/numbers.h"
#include "common/db/query.h"
#include "common/io/spreadsheetwriter.h"
#include "common/query/condition.h"
#include "common/stock/openingstock.h"
#include "setup/core/imexportclass.h"

#include <QDate>
#include <QDateTime>
#include <QSqlQuery>

namespace Dovrak::Setup {

namespace {

using BasicData::FieldDefinition;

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
    // From here on the value sits in the class table. Kind 1 holds an id of tblSubType and kind 0
    // an id of tblItem; the subselect gives NULL, and so an empty cell, when no entry has that id.
    // Other kinds export the column as stored.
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

// A field's stored value as a cell: a date field's blank date is an empty cell, as the windows show
// it and as the import reads it back.
QVariant fieldCell(const FieldDefinition &field, const QVariant &value)
{
    // A lookup field is left out because its value is by now the entry's name, not a date.
    if (field.fieldType == BasicData::DateField && !field.isLookup()) {
        const QDate date = Db::parseDate(value.toString());
        if (date.isValid() && Db::isBlankDate(date))
            return {};
    }
    return exportCell(value);
}

} // namespace

Result<QList<QVariantList>> exportSheet(const QSqlDatabase &db, int classId)
{
    const Result<ImExportClassDefinition> definition = readClassDefinition(db, classId);
    if (!definition)
        return definition.problem();
    const bool items = classId == ItemClassId;

    QVariantList headings;
    // Result columns 0 to 2 are fixed: the record flag, the entry's own name and its parent's
    // name. The fields follow from column 3, which the row loop below counts on.
    QStringList select{QStringLiteral("a.fisdetail"), QStringLiteral("a.fname"), QStringLiteral("c.fname")};
    for (const FieldDefinition &field : definition->fields) {
        headings.append(field.caption);
        // True just once, after the second field: the two captions then bring the size to 4. They
        // have no counterpart in the select list, which is why later fields sit two cells further
        // right than their number.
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
        // The condition names its columns through alias s, the alias tblStockbal has inside the
        // subquery.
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
    // Both joins are LEFT so that an entry without a row in the class table, without a parent or
    // without opening stock still gives a row. The arg call fills its places in one pass, so a
    // percent sign within a column name is not taken for a place.
    const QString sql = QStringLiteral("SELECT %1 FROM tblItem AS a LEFT JOIN %2 AS t ON t.fitemid = a.fitemid"
                                       " LEFT JOIN tblItem AS c ON c.fitemid = a.fparentid%3"
                                       " WHERE a.fitemclassid = ? AND a.fislock = 0 ORDER BY a.fNBNumber, a.fdepth")
                            .arg(select.join(u','), Db::quoteIdentifier(definition->itemClass.table), openingJoin);
    // Values are bound in the order of their question marks: those of the opening join stand
    // before the one in WHERE, so `opening` has to come first.
    Result<QSqlQuery> query = Db::select(db, sql, opening + QVariantList{classId});
    if (!query)
        return query.problem();

    QList<QVariantList> rows{headings};
    const qsizetype fieldCount = definition->fields.size();
    while (query->next()) {
        QVariantList row(headings.size());
        const QVariant parent = exportCell(query->value(2));
        // Anything but 1 is a category, a NULL flag included. It fills just its name, flag and
        // parent cells; the rest of the row stays invalid, that is, empty.
        if (query->value(0).toInt() != 1) {
            row[CategoryNameColumn - 1] = exportCell(query->value(1));
            row[CategoryFlagColumn - 1] = CategoryYes;
            row[ParentColumn - 1] = parent;
        } else {
            // Fields 0 and 1 keep their places and the others skip the flag and parent cells:
            // field 2 is read from result column 5 and goes to cell 4, the fifth sheet column.
            for (qsizetype f = 0; f < fieldCount; ++f)
                row[f < 2 ? f : f + 2] = fieldCell(definition->fields.at(f), query->value(int(3 + f)));
            row[ParentColumn - 1] = parent;
            if (items) {
                // The two sums follow the last field on both sides. With 5 fields they are result
                // columns 8 and 9 and go to cells 7 and 8, the last of 9 headings.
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
    // The heading row is there even for a class without entries, so the count is then 0.
    return int(rows->size() - 1);
}

QString exportDoneText(int rows)
{
    return QStringLiteral("导出完成,共导出") + QString::number(rows) + QStringLiteral("条数据");
}

QString sheetCellText(const QVariant &value)
{
    if (!value.isValid() || value.isNull())
        return {};
    // Floating-point values go through decimalText because QVariant's own text may use an
    // exponent. Integers and texts need no such care and take the default branch.
    switch (value.typeId()) {
    case QMetaType::Double:
    case QMetaType::Float:
        return decimalText(value.toDouble());
    case QMetaType::QDate:
        return Db::isoDate(value.toDate());
    case QMetaType::QDateTime:
        return value.toDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    default:
        return value.toString();
    }
}

QVariant sheetCell(const QList<QVariantList> &sheet, qsizetype row, int column)
{
    // `row` must be 0 or more. Rows may be shorter than the headings: value() gives an invalid
    // cell past a row's end, where at() would not be allowed.
    if (column < 1 || row >= sheet.size())
        return {};
    return sheet.at(row).value(column - 1);
}

} // namespace Dovrak::Setup
