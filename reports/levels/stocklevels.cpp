#include "reports/levels/stocklevels.h"

#include "common/db/numbers.h"
#include "common/db/query.h"
#include "common/query/condition.h"
#include "common/report/columnformats.h"

#include <QSqlError>
#include <QSqlQuery>

namespace Dovrak::Levels {

namespace {

// The grid columns of a layout: the per-item layout of the query window has no 批次 column, so its
// figures stand one column further left.
struct NoticeColumns
{
    int batch = -1;
    int minQty = 0;
    int maxQty = 0;
    int qty = 0;
    int over = 0;
    int shortBy = 0;
    int unit = 0;
    int count = 0;

    explicit NoticeColumns(NoticeLayout layout)
    {
        const int first = layout == NoticeLayout::PerItem ? 4 : 5;
        if (layout != NoticeLayout::PerItem)
            batch = 4;
        minQty = first;
        maxQty = first + 1;
        qty = first + 2;
        over = first + 3;
        shortBy = first + 4;
        unit = first + 5;
        count = first + 6;
    }
};

QList<Report::Column> noticeColumns(NoticeLayout layout, const NoticeSettings &settings)
{
    const auto text = [](const QString &title) { return Report::textColumn({title}); };
    const auto number = [&settings](const QString &title) {
        return Report::numberColumn({title}, Report::quantityFormat(settings.quantityDecimals));
    };
    // The comparison window titles its codes with the session's word for "item"; the query window's
    // layouts have fixed titles.
    const QString word = layout == NoticeLayout::Window ? settings.itemWord : QStringLiteral("货品");
    QList<Report::Column> columns;
    columns.append(text(QString()));
    columns.last().hidden = true;
    columns.append(text(word + QStringLiteral("代码")));
    columns.append(text(word + QStringLiteral("名称")));
    columns.append(text(QStringLiteral("规格型号")));
    if (layout != NoticeLayout::PerItem) {
        columns.append(text(QStringLiteral("批次")));
        columns.last().hidden = layout == NoticeLayout::Window;
    }
    for (const QString &title : {QStringLiteral("最低库存"), QStringLiteral("最高库存"), QStringLiteral("实存数量"),
                                 QStringLiteral("超出"), QStringLiteral("缺少")})
        columns.append(number(title));
    columns.append(text(QStringLiteral("计量单位")));
    return columns;
}

// The item-code clause of one end of the range: codes from (or up to) the end, and codes that hold it
// anywhere (per item) or begin with it (per batch).
Query::Condition noticeCodeEnd(const QString &code, const char *comparison, bool prefixOnly)
{
    const QString column = QStringLiteral("fItemNumber");
    Query::Condition bound(Query::quoted(column) + QLatin1String(comparison) + QStringLiteral(" ? COLLATE NOCASE"), {code},
                           {column}, Query::Condition::Form::Term);
    return bound || (prefixOnly ? Query::startsWith(column, code) : Query::contains(column, code));
}

Query::Condition noticeCondition(NoticeLayout layout, const NoticeCriteria &criteria)
{
    Query::Condition condition;
    const auto term = [](const char *sql) {
        return Query::Condition(QString::fromLatin1(sql), {}, {}, Query::Condition::Form::Term);
    };
    if (layout == NoticeLayout::Window) {
        // A NULL level makes its comparison false, so an item without one is in no state of it.
        Query::Condition states = term("1 <> 1");
        if (criteria.shortage)
            states |= term("fQty < fMinQty");
        if (criteria.excess)
            states |= term("fQty > fMaxQty");
        if (criteria.normal)
            states |= term("(fQty >= fMinQty AND fQty <= fMaxQty)");
        condition &= states;
    } else if (criteria.onlyOutOfLevels) {
        condition &= term("(fQty < fMinQty OR fQty > fMaxQty)");
    }
    const bool prefixOnly = layout == NoticeLayout::PerBatch;
    if (const QString from = criteria.items.lower(); !from.isEmpty())
        condition &= noticeCodeEnd(from, " >=", prefixOnly);
    if (const QString to = criteria.items.upper(); !to.isEmpty())
        condition &= noticeCodeEnd(to, " <=", prefixOnly);
    return condition;
}

} // namespace

Report::Table emptyNoticeTable(NoticeLayout layout, const NoticeSettings &settings)
{
    return Report::Table(noticeColumns(layout, settings));
}

Result<Report::Table> compareLevels(const QSqlDatabase &db, NoticeLayout layout, const NoticeCriteria &criteria,
                                    const NoticeSettings &settings)
{
    const NoticeColumns at(layout);
    const bool byBatch = layout == NoticeLayout::PerBatch;
    const Query::Condition condition = noticeCondition(layout, criteria);
    QString sql = QStringLiteral("SELECT fItemNumber, fItemName, fmodel, fMinQty, fMaxQty, fQty, fUnit");
    sql += byBatch ? QStringLiteral(", fBatchno FROM vGNoticeBatchno") : QStringLiteral(" FROM vGNotice");
    sql += condition.where();
    sql += byBatch ? QStringLiteral(" ORDER BY fItemNumber, fBatchno") : QStringLiteral(" ORDER BY fItemNumber");
    Result<QSqlQuery> query = Db::select(db, sql, condition.values());
    if (!query)
        return Result<Report::Table>(query.problem());

    Report::Table table(noticeColumns(layout, settings));
    const int decimals = settings.quantityDecimals;
    const auto rounded = [decimals](const QVariant &value) {
        return value.isNull() ? QVariant() : QVariant(Round(value.toDouble(), decimals));
    };
    while (query->next()) {
        const int r = table.appendRow(Report::RowKind::Data);
        table.setText(r, 1, query->value(0).toString());
        table.setText(r, 2, query->value(1).toString());
        table.setText(r, 3, query->value(2).toString());
        if (byBatch)
            table.setText(r, at.batch, query->value(7).toString());
        const QVariant minQty = query->value(3);
        const QVariant maxQty = query->value(4);
        const QVariant qty = query->value(5);
        table.setValue(r, at.minQty, rounded(minQty));
        table.setValue(r, at.maxQty, rounded(maxQty));
        table.setValue(r, at.qty, rounded(qty));
        // Over and short from the unrounded figures; a NULL on either side compares with nothing.
        if (!qty.isNull() && !maxQty.isNull() && qty.toDouble() > maxQty.toDouble())
            table.setNumber(r, at.over, qty.toDouble() - maxQty.toDouble());
        if (!qty.isNull() && !minQty.isNull() && qty.toDouble() < minQty.toDouble())
            table.setNumber(r, at.shortBy, minQty.toDouble() - qty.toDouble());
        table.setText(r, at.unit, query->value(6).toString());
    }
    if (query->lastError().isValid())
        return Result<Report::Table>::failure(query->lastError().text());

    if (table.rowCount() > 0) {
        const int dataRows = table.rowCount();
        const int total = table.appendRow(Report::RowKind::Total);
        table.setText(total, 1, QStringLiteral("合计"));
        QList<int> summed{at.qty};
        if (layout == NoticeLayout::Window)
            summed << at.over << at.shortBy;
        for (const int c : std::as_const(summed)) {
            double sum = 0;
            for (int r = 0; r < dataRows; ++r)
                sum += table.number(r, c);
            table.setNumber(total, c, sum);
        }
    }
    // Levels and stock that are 0 show empty, in the total row too.
    for (int r = 0; r < table.rowCount(); ++r) {
        for (const int c : {at.minQty, at.maxQty, at.qty}) {
            if (table.cell(r, c).type() == Report::Cell::Type::Number && isZero(table.number(r, c)))
                table.clear(r, c);
        }
    }
    return table;
}

QString noticeCriteriaText(const NoticeCriteria &criteria)
{
    return criteria.items.text();
}

} // namespace Dovrak::Levels
