#include "reports/levels/stocklevels.h"

#include "common/db/numbers.h"
#include "common/db/query.h"
#include "common/query/condition.h"
#include "common/report/columnformats.h"

#include <QSet>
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
    // The view has a row per item (per batch: at least one), so the item count gives room for every
    // row and its texts at once instead of growing the table row by row.
    if (const Result<QVariant> items = Db::scalar(db, QStringLiteral("SELECT count(*) FROM icitem")); items)
        table.reserveRows(items->toInt() + 1, byBatch ? 5 : 4);
    const int decimals = settings.quantityDecimals;
    // A level or stock cell: rounded to the quantity decimals; empty when not set or when it rounds
    // to 0 (levels and stock that are 0 show empty). Returns the rounded value, 0 for none.
    const auto setRounded = [&table, decimals](int r, int c, const QVariant &value) {
        if (value.isNull())
            return 0.0;
        const double rounded = Round(value.toDouble(), decimals);
        if (!isZero(rounded))
            table.setNumber(r, c, rounded);
        return rounded;
    };
    // Models and units repeat from item to item: each distinct text is kept once and shared by the
    // cells that hold it, so that a long list keeps no copy per row.
    QSet<QString> sharedTexts;
    const auto shared = [&sharedTexts](const QString &text) { return *sharedTexts.insert(text); };
    double stockSum = 0;
    double overSum = 0;
    double shortSum = 0;
    while (query->next()) {
        const int r = table.appendRow(Report::RowKind::Data);
        table.setText(r, 1, query->value(0).toString());
        table.setText(r, 2, query->value(1).toString());
        table.setText(r, 3, shared(query->value(2).toString()));
        if (byBatch)
            table.setText(r, at.batch, query->value(7).toString());
        const QVariant minQty = query->value(3);
        const QVariant maxQty = query->value(4);
        const QVariant qty = query->value(5);
        setRounded(r, at.minQty, minQty);
        setRounded(r, at.maxQty, maxQty);
        // The total adds the rounded stock cells.
        stockSum += setRounded(r, at.qty, qty);
        // Over and short from the unrounded figures; a NULL on either side compares with nothing.
        if (!qty.isNull() && !maxQty.isNull() && qty.toDouble() > maxQty.toDouble()) {
            const double over = qty.toDouble() - maxQty.toDouble();
            table.setNumber(r, at.over, over);
            overSum += over;
        }
        if (!qty.isNull() && !minQty.isNull() && qty.toDouble() < minQty.toDouble()) {
            const double shortBy = minQty.toDouble() - qty.toDouble();
            table.setNumber(r, at.shortBy, shortBy);
            shortSum += shortBy;
        }
        table.setText(r, at.unit, shared(query->value(6).toString()));
    }
    if (query->lastError().isValid())
        return Result<Report::Table>::failure(query->lastError().text());

    if (table.rowCount() > 0) {
        const int total = table.appendRow(Report::RowKind::Total);
        table.setText(total, 1, QStringLiteral("合计"));
        // The stock total is emptied like the stock cells when it is 0.
        if (!isZero(stockSum))
            table.setNumber(total, at.qty, stockSum);
        if (layout == NoticeLayout::Window) {
            table.setNumber(total, at.over, overSum);
            table.setNumber(total, at.shortBy, shortSum);
        }
    }
    return table;
}

QString noticeCriteriaText(const NoticeCriteria &criteria)
{
    return criteria.items.text();
}

} // namespace Dovrak::Levels
