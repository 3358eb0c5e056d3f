#pragma once

#include "basicdata/core/itemclass.h"

#include "common/query/condition.h"

#include <QList>
#include <QStringList>

namespace Dovrak::BasicData {

// One column of a class's list (tblFindInfoEntry, list type class id + 6000).
struct ListColumn
{
    QString fieldName;
    QString title;
    int align = 0;  // alignment code of the flex grid
    QString format; // number or date format, may be empty
    double widthTwips = DefaultWidthTwips;
    bool holdsDates = false; // the column of a date field of the class
    bool holdsCodes = false; // a column of codes (codeFieldColumns)

    static constexpr double DefaultWidthTwips = 2000;
};

struct ListDefinition
{
    QList<ListColumn> columns;

    // The fields the list selects: fitemid, the columns, then the code and the name that a pick
    // hands back, unless the columns already hold them (gListFields). Each field is read once.
    QStringList fields() const;
    // Where the code and the name stand among fields().
    int numberField() const;
    int nameField() const;

private:
    // The column of the field (from 0), -1 when the columns do not hold it.
    int columnOf(QLatin1StringView field) const;
};

// The list set-up of a class in fEntryId order, as many columns as it has; a row whose field is no
// column of the class view is left out.
Result<ListDefinition> readListDefinition(const QSqlDatabase &db, const ItemClass &itemClass);

// The caller's find value: records whose code or name contains it (none when it is blank).
Query::Condition findValueCondition(const QString &findValue);

// The statement that fills the list: every record of the class view meeting the condition, by code.
// Its values are the condition's.
//
//   Db::select(db, listStatement(definition, itemClass, condition), condition.values());
QString listStatement(const ListDefinition &definition, const ItemClass &itemClass, const Query::Condition &condition);

} // namespace Dovrak::BasicData
