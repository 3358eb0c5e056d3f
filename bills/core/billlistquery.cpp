/*
 * Builds the bill list in three steps: read the column definition of the bill type, check every
 * name against the columns the view really has, then run one SELECT and turn its rows into list
 * rows with totals. Names cannot be bound as parameters, so they are validated and quoted before
 * they enter the SQL, while condition values and the row limit are bound. The result rows are
 * walked once in list order, and each is compared with the one before it to tell where a bill
 * starts. Failures of any step come back as the Result's error, with no partial list.
 */
#include "bills/core/billlistquery.h"

#include "common/db/identifiers.h"
#include "common/db/numbers.h"
#include "common/db/query.h"

#include <QLocale>
#include <QSet>
#include <QSqlError>

namespace Dovrak::Bills {

namespace {

// The columns of a table or view, in lower case.
Result<QSet<QString>> viewColumns(const QSqlDatabase &db, const QString &view)
{
    const Result<QString> quoted = Db::checkedIdentifier(view);
    if (!quoted)
        return Result<QSet<QString>>::failure(quoted.error());
    Result<QSqlQuery> query = Db::select(db, QStringLiteral("PRAGMA table_info(%1)").arg(*quoted));
    if (!query)
        return Result<QSet<QString>>::failure(query.error());
    QSet<QString> columns;
    while (query->next())
        columns.insert(query->value(1).toString().toLower());
    if (columns.isEmpty())
        return Result<QSet<QString>>::failure(QStringLiteral("单据视图%1不存在").arg(view));
    return columns;
}

// A summed cell: a number, or a text that reads as one; anything else counts as 0.
double summand(const QVariant &value)
{
    if (!value.isValid() || value.isNull())
        return 0;
    if (value.typeId() == QMetaType::QString) {
        const QString text = value.toString().trimmed();
        bool ok = false;
        double number = QLocale::c().toDouble(text, &ok);
        // The second try drops the commas, so a text such as "12,34" counts as 1234; the C locale
        // never takes a comma as the decimal point.
        if (!ok)
            number = QLocale::c().toDouble(QString(text).remove(u','), &ok);
        return ok ? number : 0;
    }
    bool ok = false;
    const double number = value.toDouble(&ok);
    return ok ? number : 0;
}

// The columns of the kind's bill view that hold dates, in lower case: the bill's date and each line
// column of dates that is no look-up.
Result<QSet<QString>> dateColumns(const QSqlDatabase &db, int billType)
{
    Result<QSqlQuery> query = Db::select(db,
                                         QStringLiteral("SELECT fFieldName FROM tblBillInfoEntry WHERE ftypeid = ? "
                                                        "AND fType = 6 AND ifnull(fFieldType, 0) NOT IN (1, 2)"),
                                         {billType});
    if (!query)
        return Result<QSet<QString>>::failure(query.error());
    // The bill's own date is put in by hand, so it counts as a date column even when the query
    // finds no line column.
    QSet<QString> columns{QStringLiteral("fdate")};
    while (query->next())
        columns.insert(query->value(0).toString().trimmed().toLower());
    return columns;
}

} // namespace

Result<QList<ListColumn>> readListColumns(const QSqlDatabase &db, int billType)
{
    const Result<QSet<QString>> dates = dateColumns(db, billType);
    if (!dates)
        return Result<QList<ListColumn>>::failure(dates.error());
    Result<QSqlQuery> query = Db::select(
        db,
        QStringLiteral("SELECT fFieldName, fTitleName, fAlign, fDataFormat, fIsMerge, fIsSum FROM tblFindInfoEntry "
                       "WHERE ftypeid = ? ORDER BY fEntryId"),
        {billType});
    if (!query)
        return Result<QList<ListColumn>>::failure(query.error());
    // These three must stay first and in this order: FixedListColumns counts them, and
    // queryBillList selects the same three fields at the same positions.
    QList<ListColumn> columns = {
        {QStringLiteral("finterid"), QString(), 1, QString(), false, false},
        {QStringLiteral("fentryid"), QString(), 4, QString(), false, false},
        {QStringLiteral("fbillno"), QString(), 1, QString(), false, false},
    };
    while (query->next()) {
        ListColumn column;
        column.fieldName = query->value(0).toString().trimmed();
        column.title = query->value(1).toString();
        // NULL has to be caught here, since toInt() would turn it into 0 instead of the default 1.
        column.align = query->value(2).isNull() ? 1 : query->value(2).toInt();
        column.format = query->value(3).toString();
        column.billLevel = query->value(4).toInt() == 1;
        column.summed = query->value(5).toInt() == 1;
        column.holdsDates = dates->contains(column.fieldName.toLower());
        // A row without a field, or naming none that a view can have, shows nothing: it is left out
        // and the other columns are still listed.
        if (column.fieldName.isEmpty() || !Db::isValidIdentifier(column.fieldName))
            continue;
        columns.append(column);
    }
    return columns;
}

Result<BillList> queryBillList(const QSqlDatabase &db, const ListQuery &query)
{
    const Result<QSet<QString>> available = viewColumns(db, query.viewName);
    if (!available)
        return Result<BillList>::failure(available.error());
    Result<QList<ListColumn>> columns = readListColumns(db, query.billType);
    if (!columns)
        return Result<BillList>::failure(columns.error());
    // A column whose field the view no longer has (a bill column dropped from the layout) is left
    // out; the rest of the list is shown.
    for (qsizetype i = columns->size() - 1; i >= FixedListColumns; --i) {
        // Going from the back, a removal shifts only columns already checked. The fixed columns
        // are not dropped here; if the view lacks one, the name check below fails the query.
        if (!available->contains(columns->at(i).fieldName.toLower()))
            columns->removeAt(i);
    }

    // Every column named must be one of the view's, and a plain name.
    QStringList named = {QStringLiteral("fstatus"), QStringLiteral("forderid")};
    for (const ListColumn &column : *columns)
        named.append(column.fieldName);
    // The three conditions are joined once, and the names to check, the WHERE text and the bound
    // values are all taken from this one object, so placeholders and values stay in step.
    const Query::Condition condition = query.criteria && query.main && query.preset;
    named += condition.columns();
    named += query.order;
    for (const QString &name : std::as_const(named)) {
        if (!Db::isValidIdentifier(name))
            return Result<BillList>::failure(QStringLiteral("非法的名称: %1").arg(name));
        if (!available->contains(name.toLower()))
            return Result<BillList>::failure(QStringLiteral("单据视图%1中没有字段%2").arg(query.viewName, name));
    }

    // finterid, fentryid, fbillno and fstatus first, then the list columns.
    constexpr int StatusField = 3;
    // The result carries fstatus as its fourth value, which is no list column, so from there on
    // each list column sits one place further right: column 3 is value 4, column 5 is value 6.
    constexpr int FirstListField = 4;
    QStringList select = {Db::quoteIdentifier(QStringLiteral("finterid")), Db::quoteIdentifier(QStringLiteral("fentryid")),
                          Db::quoteIdentifier(QStringLiteral("fbillno")), Db::quoteIdentifier(QStringLiteral("fstatus"))};
    for (qsizetype i = FixedListColumns; i < columns->size(); ++i)
        select.append(Db::quoteIdentifier(columns->at(i).fieldName));
    QStringList order;
    for (const QString &column : query.order)
        order.append(Db::quoteIdentifier(column));
    // Sorting by finterid first keeps the lines of a bill together, which the search for bill
    // starts below relies on; an order handed in by the caller has to do the same.
    if (order.isEmpty())
        order = {Db::quoteIdentifier(QStringLiteral("finterid")), Db::quoteIdentifier(QStringLiteral("forderid"))};

    QString sql = QStringLiteral("SELECT ") + select.join(u',') + QStringLiteral(" FROM ") + Db::quoteIdentifier(query.viewName)
        + condition.where() + QStringLiteral(" ORDER BY ") + order.join(u',') + QStringLiteral(" LIMIT ?");
    QVariantList values = condition.values();
    // The limit's placeholder stands last in the SQL, so its value goes after those of the
    // condition. It counts lines, not bills: the last bill listed may lack some of its lines.
    values.append(query.limit);

    Result<QSqlQuery> rows = Db::select(db, sql, values);
    if (!rows)
        return Result<BillList>::failure(rows.error());

    BillList list;
    list.columns = *columns;
    const int columnCount = int(list.columns.size());
    QList<int> listFields; // value index in the result of each list column
    for (int i = 0; i < columnCount; ++i)
        listFields.append(i < FixedListColumns ? i : FirstListField + i - FixedListColumns);

    QVariant previousBill;
    bool first = true;
    while (rows->next()) {
        BillListRow row;
        const QVariant billId = rows->value(0);
        // The flag is needed for the first row, as an empty previous id would otherwise equal an
        // id that reads as empty text.
        row.startsBill = first || billId.toString() != previousBill.toString();
        first = false;
        previousBill = billId;
        row.billId = billId.toLongLong();
        row.entryId = rows->value(1).toInt();
        row.checked = rows->value(StatusField).toInt() == 1;
        row.values.reserve(columnCount);
        for (int i = 0; i < columnCount; ++i) {
            // Blanking the repeats also keeps the totals right: a bill-level 100 on a bill of
            // three lines adds 100, not 300.
            if (list.columns.at(i).billLevel && !row.startsBill)
                row.values.append(QVariant());
            else
                row.values.append(rows->value(listFields.at(i)));
        }
        if (row.startsBill) {
            ++list.billCount;
            list.billIds.append(row.billId);
        }
        list.rows.push_back(std::move(row));
    }
    // next() returns false at the end and on an error alike; without this test a broken read would
    // pass for a shorter list.
    if (rows->lastError().isValid())
        return Result<BillList>::failure(rows->lastError().text());

    if (!list.rows.empty()) {
        list.totals = QVariantList(columnCount);
        // The caption is set before the sums, so if the first list column is itself summed, its
        // sum replaces the caption.
        if (columnCount > FixedListColumns)
            list.totals[FixedListColumns] = TotalsCaption;
        for (int i = FixedListColumns; i < columnCount; ++i) {
            if (!list.columns.at(i).summed)
                continue;
            double sum = 0;
            for (const BillListRow &row : list.rows)
                sum += summand(row.values.at(i));
            list.totals[i] = cleanZero(sum);
        }
    }
    return list;
}

QString countLine(int bills, int lines, qint64 milliseconds)
{
    // For example, 1234 ms becomes 1.23 and is shown as "1.230".
    const double seconds = Round(double(milliseconds) / 1000.0, 2);
    return QStringLiteral("共计:%1张单据,%2条信息(取数时间%3秒)").arg(bills).arg(lines).arg(QString::number(seconds, 'f', 3));
}

QString joinIds(const QList<qint64> &ids)
{
    QStringList texts;
    texts.reserve(ids.size());
    for (const qint64 id : ids)
        texts.append(QString::number(id));
    // An empty list gives an empty text.
    return texts.join(u',');
}

} // namespace Dovrak::Bills
