/*
 * Turns the definition rows of a bill type into a layout that can be asked for fields, columns and
 * roles. read() runs one query for the header fields and one for the grid columns, and passes on
 * the error of a failed query instead of a partial layout. The grid rows are collected first, then
 * the numbered columns are made, and each row is written into the column it names. Column c sits
 * at list index c - 1, and the role hash filled in the same pass holds column numbers, not
 * indexes.
 */
#include "common/billlayout/billlayout.h"

#include "common/db/query.h"

#include <QSqlQuery>

namespace Dovrak::Bills {

namespace {

FieldKind fieldKindOf(const QVariant &value)
{
    const int kind = value.toInt();
    return kind == 1 ? FieldKind::ClassRecord : kind == 2 ? FieldKind::ListEntry : FieldKind::Plain;
}

QString tagPart(const QVariant &value)
{
    return value.isNull() ? QString() : value.toString();
}

CellKind cellKindOf(const QVariant &value)
{
    // 5 has no kind of its own here: like 0, an empty value or an unknown number, it becomes
    // Other.
    switch (value.toInt()) {
    case 1:
        return CellKind::Integer;
    case 2:
        return CellKind::Float;
    case 3:
        return CellKind::Text;
    case 4:
        return CellKind::Currency;
    case 6:
        return CellKind::Date;
    case 7:
        return CellKind::Percent;
    default:
        return CellKind::Other;
    }
}

} // namespace

QString BillLayout::columnLetters(int column)
{
    QString letters;
    // There is no zero digit, so 1 is taken off before each division. For 28, 27 % 26 = 1 gives B
    // and 27 / 26 = 1 leaves A, hence AB; 52 gives Z, then A, hence AZ. A column of 0 or less
    // yields an empty string, which read() takes as the sign of a missing role.
    for (int rest = column; rest > 0; rest = (rest - 1) / 26)
        letters.prepend(QChar(u'A' + (rest - 1) % 26));
    return letters;
}

BillLayout BillLayout::empty(int billType, int spareColumns)
{
    BillLayout layout;
    layout.m_billType = billType;
    for (int c = 1; c <= spareColumns; ++c) {
        GridColumn column;
        column.column = c;
        column.spare = true;
        column.visible = false;
        layout.m_columns.append(column);
    }
    return layout;
}

Result<BillLayout> BillLayout::read(const QSqlDatabase &db, int billType, const LayoutRules &rules)
{
    BillLayout layout;
    layout.m_billType = billType;

    // fitemclassid and fCanNull are selected twice: with a default for the typed fields, and as
    // stored for the definition tag, where an empty value must stay empty.
    Result<QSqlQuery> header = Db::select(
        db,
        QStringLiteral("SELECT findex, fcaption, fFieldName, ifnull(fitemclassid, 0), fFieldType, ifnull(fCanNull, 1), "
                       "ifnull(fleft, 0), ifnull(ftop, 0), ifnull(fwidth, 0), ifnull(ftabindex, 0), fisvisible, "
                       "fitemclassid, fCanNull "
                       "FROM tblBillInfo WHERE ftypeid = ? ORDER BY findex"),
        {billType});
    if (!header)
        return Result<BillLayout>::failure(header.error());
    while (header->next()) {
        const QSqlQuery &row = *header;
        HeaderField field;
        field.index = row.value(0).toInt();
        field.caption = row.value(1).toString();
        field.fieldName = row.value(2).toString().trimmed();
        field.classId = row.value(3).toInt();
        field.fieldKind = fieldKindOf(row.value(4));
        field.required = row.value(5).toInt() == 0;
        field.left = row.value(6).toDouble();
        field.top = row.value(7).toDouble();
        field.width = row.value(8).toDouble();
        field.tabIndex = row.value(9).toInt();
        // An empty fisvisible hides a header field, while an empty fIsVisible leaves a grid column
        // shown.
        field.visible = !row.value(10).isNull() && row.value(10).toInt() == 1;
        field.definitionTag =
            QStringList{tagPart(row.value(2)), tagPart(row.value(11)), tagPart(row.value(4)), tagPart(row.value(12))}.join(
                QStringLiteral("&*&"));
        layout.m_header.append(field);
    }

    Result<QSqlQuery> columns = Db::select(
        db,
        QStringLiteral("SELECT fCol, fcaption, fFieldName, fFieldType, fType, ifnull(fNumberDec, 0), ifnull(fIsMultiRows, 0), "
                       "ifnull(fColId, 0), ifnull(fIsSum, 0), ifnull(fIsRed, 0), ifnull(fIsLock, 0), ifnull(fFormula, ''), "
                       "ifnull(fIsInsert, 0), fSystemTypeId, ifnull(fWidth, 0), fIsVisible "
                       "FROM tblBillInfoEntry WHERE ftypeid = ? ORDER BY fCol"),
        {billType});
    if (!columns)
        return Result<BillLayout>::failure(columns.error());
    // The rows are copied out first because the number of columns depends on how many there are.
    QList<QVariantList> rows;
    while (columns->next()) {
        QVariantList values;
        for (int i = 0; i < 16; ++i)
            values.append(columns->value(i));
        rows.append(values);
    }
    const int defined = int(rows.size());
    // Ten rows and five spare columns make columns 1 to 15, of which 11 to 15 are spare. The
    // number of rows decides this, not the highest fCol.
    for (int c = 1; c <= defined + rules.spareColumns; ++c) {
        GridColumn column;
        column.column = c;
        column.spare = c > defined;
        column.visible = !column.spare;
        layout.m_columns.append(column);
    }
    for (const QVariantList &row : std::as_const(rows)) {
        const int c = row.at(0).toInt();
        if (c < 1 || c > layout.columnCount())
            continue; // beyond the grid: no column to hold it
        GridColumn &column = layout.m_columns[c - 1];
        column.caption = row.at(1).toString();
        // Names add up when rows share a column, and one summed row is enough to keep it summed;
        // the other values are those of the last row.
        column.fieldNames.append(row.at(2).toString().trimmed());
        column.fieldKind = fieldKindOf(row.at(3));
        column.cellKind = cellKindOf(row.at(4));
        column.decimals = column.cellKind == CellKind::Integer ? 0 : row.at(5).toInt();
        column.multiLine = row.at(6).toInt() == 1;
        column.classId = row.at(7).toInt();
        column.summed = column.summed || row.at(8).toInt() == 1;
        column.red = row.at(9).toInt() == 1;
        column.locked = row.at(10).toInt() == 1;
        column.formula = row.at(11).toString();
        column.insertFlag = row.at(12).toInt();
        column.stored = column.insertFlag != 0;
        column.role = row.at(13).isNull() ? 0 : row.at(13).toInt();
        if (column.role != 0)
            layout.m_roleColumns.insert(column.role, c);
        column.width = row.at(14).toDouble();
        // A row whose fCol falls on a spare column fills it in, but the column stays hidden and
        // storedColumns() leaves it out.
        column.visible = !column.spare && (row.at(15).isNull() || row.at(15).toInt() != 0);
        column.nonNegative = rules.nonNegativeRoles.contains(column.role);
    }
    if (!rules.amountIsQtyTimesPrice)
        return layout;

    // The amount column computes quantity times price, whatever formula it was given; the letters
    // go on past "Z" ("AA", "AB" …), so that a quantity or price far to the right is still named.
    const int amount = layout.roleColumn(Role::Amount);
    // A missing role is column 0 and gives empty letters, so the formula is replaced only when all
    // three columns exist. With quantity in column 5 and price in column 7 it becomes E#*G#.
    const QString qty = columnLetters(layout.roleColumn(Role::Qty));
    const QString price = columnLetters(layout.roleColumn(Role::Price));
    if (amount > 0 && !qty.isEmpty() && !price.isEmpty())
        layout.m_columns[amount - 1].formula = qty + QStringLiteral("#*") + price + u'#';
    return layout;
}

int BillLayout::headerFieldIndex(const QString &fieldName) const
{
    for (qsizetype i = 0; i < m_header.size(); ++i) {
        if (m_header.at(i).fieldName.compare(fieldName, Qt::CaseInsensitive) == 0)
            return int(i);
    }
    return -1;
}

QList<int> BillLayout::storedColumns() const
{
    QList<int> stored;
    for (const GridColumn &column : m_columns) {
        if (column.stored && !column.spare && !column.fieldName().isEmpty())
            stored.append(column.column);
    }
    return stored;
}

int BillLayout::roleColumn(int role) const
{
    return role == 0 ? 0 : m_roleColumns.value(role, 0);
}

QList<int> BillLayout::summedColumns() const
{
    QList<int> summed;
    // Neither visible nor spare is asked, so a hidden summed column is listed too.
    for (const GridColumn &column : m_columns) {
        if (column.summed)
            summed.append(column.column);
    }
    return summed;
}

} // namespace Dovrak::Bills
