/*
 * Reads the column set-up of a class's list from tblFindInfoEntry and builds the SELECT that fills
 * the list. readListDefinition collects the columns, fields() puts them in order between fitemid
 * and whatever code and name fields are still lacking, and listStatement selects exactly that
 * order. numberField() and nameField() work out positions from the same rule without asking
 * fields(), so a change to the order there has to be made in both of them too.
 */
#include "basicdata/core/listdefinition.h"

#include "basicdata/core/fielddefinitions.h"

#include "common/db/identifiers.h"
#include "common/db/query.h"

namespace Dovrak::BasicData {

int ListDefinition::columnOf(QLatin1StringView field) const
{
    // Case is ignored, so a set-up row spelled FNumber counts as the code column and fields() does
    // not append fnumber again.
    for (int column = 0; column < columns.size(); ++column) {
        if (columns.at(column).fieldName.compare(field, Qt::CaseInsensitive) == 0)
            return column;
    }
    return -1;
}

QStringList ListDefinition::fields() const
{
    QStringList names{QStringLiteral("fitemid")};
    for (const ListColumn &column : columns)
        names.append(column.fieldName);
    if (columnOf(QLatin1StringView("fnumber")) < 0)
        names.append(QStringLiteral("fnumber"));
    if (columnOf(QLatin1StringView("fname")) < 0)
        names.append(QStringLiteral("fname"));
    return names;
}

int ListDefinition::numberField() const
{
    const int column = columnOf(QLatin1StringView("fnumber"));
    // The + 1 steps over fitemid, which fields() puts first. With the two columns fname and
    // fmodel, the code is appended after them and stands at 2 + 1 = 3.
    return column >= 0 ? column + 1 : int(columns.size()) + 1;
}

int ListDefinition::nameField() const
{
    const int column = columnOf(QLatin1StringView("fname"));
    if (column >= 0)
        return column + 1;
    // The name comes after an appended code, if there is one. Two columns with neither field put
    // fnumber at 3 and fname at 2 + 2 = 4; if one of the two is fnumber, the name stands at 2 + 1
    // = 3.
    return int(columns.size()) + (columnOf(QLatin1StringView("fnumber")) < 0 ? 2 : 1);
}

Result<ListDefinition> readListDefinition(const QSqlDatabase &db, const ItemClass &itemClass)
{
    const Result<QSet<QString>> dateColumns = dateFieldColumns(db, itemClass.id);
    if (!dateColumns)
        return Result<ListDefinition>::failure(dateColumns.error());
    const Result<QSet<QString>> codeColumns = codeFieldColumns(db, itemClass.id);
    if (!codeColumns)
        return Result<ListDefinition>::failure(codeColumns.error());
    Result<QSqlQuery> query = Db::select(
        db,
        QStringLiteral("SELECT fFieldName, fTitleName, fAlign, fDataFormat, fWidth FROM tblFindInfoEntry "
                       "WHERE ftypeid = ? ORDER BY fEntryId"),
        {itemClass.id + 6000});
    if (!query)
        return Result<ListDefinition>::failure(query.error());
    ListDefinition definition;
    while (query.value().next()) {
        ListColumn column;
        column.fieldName = query.value().value(0).toString().trimmed();
        // A row whose field the class view lacks (a hidden field, a field since removed) shows nothing:
        // it is left out and the other columns are still listed.
        if (!Db::isValidIdentifier(column.fieldName) || !Db::columnExists(db, itemClass.view, column.fieldName))
            continue;
        column.title = query.value().value(1).toString();
        column.align = query.value().value(2).toInt();
        column.format = query.value().value(3).toString();
        column.holdsDates = dateColumns->contains(column.fieldName.toLower());
        column.holdsCodes = codeColumns->contains(column.fieldName.toLower());
        const QVariant width = query.value().value(4);
        // A NULL or blank width keeps DefaultWidthTwips, while a stored 0 is taken as a width of
        // 0.
        if (!width.isNull() && !width.toString().trimmed().isEmpty())
            column.widthTwips = width.toDouble();
        definition.columns.append(column);
    }
    return definition;
}

Query::Condition findValueCondition(const QString &findValue)
{
    const QString text = findValue.trimmed();
    if (text.isEmpty())
        return {};
    return Query::contains(QStringLiteral("fnumber"), text) || Query::contains(QStringLiteral("fname"), text);
}

QString listStatement(const ListDefinition &definition, const ItemClass &itemClass, const Query::Condition &condition)
{
    QStringList quoted;
    for (const QString &field : definition.fields())
        quoted.append(Db::quoteIdentifier(field));
    return QStringLiteral("SELECT %1 FROM %2").arg(quoted.join(u','), Db::quoteIdentifier(itemClass.view)) + condition.where()
        + QStringLiteral(" ORDER BY fnumber");
}

} // namespace Dovrak::BasicData
