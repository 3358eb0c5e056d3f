#include "reports/levels/stocklevels.h"

#include "common/db/numbers.h"
#include "common/db/query.h"
#include "common/query/condition.h"
#include "common/report/columnformats.h"

#include <QSet>
#include <QSqlError>
#include <QSqlQuery>

#include <algorithm>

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

// 超出 and 缺少 show the difference as it is: never rounded to the quantity decimals (0.4 above the
// maximum is not "" nor 2.5 short "3"), to the nine decimals below which a value counts as zero.
constexpr int DifferenceDecimals = 9;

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
    for (const QString &title : {QStringLiteral("最低库存"), QStringLiteral("最高库存"), QStringLiteral("实存数量")})
        columns.append(number(title));
    for (const QString &title : {QStringLiteral("超出"), QStringLiteral("缺少")})
        columns.append(Report::numberColumn({title}, decimalsPattern(DifferenceDecimals)));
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

NoticeRows::NoticeRows(NoticeLayout layout, const NoticeSettings &settings)
    : m_header(noticeColumns(layout, settings)), m_layout(layout), m_decimals(settings.quantityDecimals)
{ }

Result<NoticeRows> noticeRows(const QSqlDatabase &db, NoticeLayout layout, const NoticeCriteria &criteria,
                              const NoticeSettings &settings)
{
    const bool byBatch = layout == NoticeLayout::PerBatch;
    const Query::Condition condition = noticeCondition(layout, criteria);
    QString sql = QStringLiteral("SELECT fItemNumber, fItemName, fmodel, fMinQty, fMaxQty, fQty, fUnit");
    sql += byBatch ? QStringLiteral(", fBatchno FROM vGNoticeBatchno") : QStringLiteral(" FROM vGNotice");
    sql += condition.where();
    sql += byBatch ? QStringLiteral(" ORDER BY fItemNumber, fBatchno") : QStringLiteral(" ORDER BY fItemNumber");
    Result<QSqlQuery> query = Db::select(db, sql, condition.values());
    if (!query)
        return Result<NoticeRows>(query.problem());

    NoticeRows rows(layout, settings);
    // The view has a row per item (per batch: at least one), so the item count gives room for every
    // row at once instead of growing the list row by row.
    if (const Result<QVariant> items = Db::scalar(db, QStringLiteral("SELECT count(*) FROM icitem")); items)
        rows.m_records.reserve(size_t(std::max(0, items->toInt())));
    // Models and units repeat from item to item: each distinct text is kept once and shared by the
    // rows that hold it.
    QSet<QString> sharedTexts;
    const auto shared = [&sharedTexts](const QString &text) { return *sharedTexts.insert(text); };
    const auto level = [](const QVariant &value, double &number, bool &isSet) {
        isSet = !value.isNull();
        number = isSet ? value.toDouble() : 0.0;
    };
    while (query->next()) {
        NoticeRows::Record record;
        record.code = query->value(0).toString();
        record.name = query->value(1).toString();
        record.model = shared(query->value(2).toString());
        if (byBatch)
            record.batch = query->value(7).toString();
        level(query->value(3), record.minQty, record.hasMin);
        level(query->value(4), record.maxQty, record.hasMax);
        level(query->value(5), record.qty, record.hasQty);
        record.unit = shared(query->value(6).toString());
        // The total adds the rounded stock cells, and 超出 and 缺少 unrounded.
        if (record.hasQty)
            rows.m_stockSum += Round(record.qty, rows.m_decimals);
        if (record.hasQty && record.hasMax && record.qty > record.maxQty)
            rows.m_overSum += record.qty - record.maxQty;
        if (record.hasQty && record.hasMin && record.qty < record.minQty)
            rows.m_shortSum += record.minQty - record.qty;
        rows.m_records.push_back(std::move(record));
    }
    if (query->lastError().isValid())
        return Result<NoticeRows>::failure(query->lastError().text());
    return rows;
}

int NoticeRows::rowCount() const
{
    // The total row follows the others when any row was read.
    return m_records.empty() ? 0 : int(m_records.size()) + 1;
}

Report::RowKind NoticeRows::rowKind(int r) const
{
    return isTotal(r) ? Report::RowKind::Total : Report::RowKind::Data;
}

bool NoticeRows::rowHidden(int r) const
{
    Q_UNUSED(r);
    return false;
}

Report::DrillKeys NoticeRows::drillKeys(int r) const
{
    Q_UNUSED(r);
    return {};
}

std::optional<double> NoticeRows::number(int r, int c) const
{
    const NoticeColumns at(m_layout);
    // Levels and stock that are 0 show empty, in the total row too, and so do totals of nothing over or
    // short.
    const auto shown = [](double value) { return isZero(value) ? std::nullopt : std::optional<double>(value); };
    if (isTotal(r)) {
        if (c == at.qty)
            return shown(m_stockSum);
        if (m_layout == NoticeLayout::Window && c == at.over)
            return shown(m_overSum);
        if (m_layout == NoticeLayout::Window && c == at.shortBy)
            return shown(m_shortSum);
        return std::nullopt;
    }
    const Record &record = m_records[size_t(r)];
    if (c == at.minQty)
        return record.hasMin ? shown(Round(record.minQty, m_decimals)) : std::nullopt;
    if (c == at.maxQty)
        return record.hasMax ? shown(Round(record.maxQty, m_decimals)) : std::nullopt;
    if (c == at.qty)
        return record.hasQty ? shown(Round(record.qty, m_decimals)) : std::nullopt;
    // Over and short from the unrounded figures; a level not set compares with nothing.
    if (c == at.over && record.hasQty && record.hasMax && record.qty > record.maxQty)
        return record.qty - record.maxQty;
    if (c == at.shortBy && record.hasQty && record.hasMin && record.qty < record.minQty)
        return record.minQty - record.qty;
    return std::nullopt;
}

QString NoticeRows::text(int r, int c) const
{
    const NoticeColumns at(m_layout);
    if (isTotal(r))
        return c == 1 ? QStringLiteral("合计") : QString();
    const Record &record = m_records[size_t(r)];
    if (c == 1)
        return record.code;
    if (c == 2)
        return record.name;
    if (c == 3)
        return record.model;
    if (c == at.batch)
        return record.batch;
    if (c == at.unit)
        return record.unit;
    return QString();
}

Result<Report::Table> compareLevels(const QSqlDatabase &db, NoticeLayout layout, const NoticeCriteria &criteria,
                                    const NoticeSettings &settings)
{
    return Report::tableOf(noticeRows(db, layout, criteria, settings));
}

QString noticeCriteriaText(const NoticeCriteria &criteria)
{
    return criteria.items.text();
}

} // namespace Dovrak::Levels
