#pragma once

#include "bills/core/billquery.h"
#include "common/platform/result.h"

#include <QList>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <vector>

namespace Dovrak::Bills {

// The list query of a bill component (find): the columns of the bill type's list definition
// (tblFindInfoEntry) over the kind's bill view, one row per bill line, with the bills' ids in list
// order for the entry window's navigation and the totals of the summed columns. GUI-free: the list
// window shows what it returns.
//
//   Bills::ListQuery query{9, u"vDB"_s, criteria, main};
//   Result<Bills::BillList> list = Bills::queryBillList(db, query);
//   if (list) window.fill(*list);           // or list.error(), the reason it failed
//   Bills::countLine(list->billCount, list->lineCount(), elapsed);  // "共计:5张单据,12条信息(取数时间0.230秒)"

// A column of the list. The first three hold finterid, fentryid and fbillno and are hidden; the
// others are the definition's rows in fEntryId order.
struct ListColumn
{
    QString fieldName;       // fFieldName: the view column shown
    QString title;           // fTitleName
    int align = 1;           // fAlign: the flex grid's code (1 left, 4 centre, 7 right …)
    QString format;          // fDataFormat; empty (also NULL) for none
    bool billLevel = false;  // fIsMerge 1: filled on the first line of each bill only
    bool summed = false;     // fIsSum 1: totalled in the totals row
    bool holdsDates = false; // the bill's date, or a line column of dates (FieldDataType 6)
};

inline constexpr int FixedListColumns = 3; // finterid, fentryid, fbillno
inline constexpr int ListLimit = 20000;    // lines listed at most, the first in list order

// The columns of the bill type's list: the three fixed columns, then one per definition row, as many
// as there are. A row without a field name, or one that is no identifier, is left out.
Result<QList<ListColumn>> readListColumns(const QSqlDatabase &db, int billType);

// What to list: the kind's view and the conditions of the query window (criteria, main condition and
// a caller's preset condition, all of which must hold) in the default order (finterid, forderid) or
// by the columns named.
struct ListQuery
{
    int billType = 0;
    QString viewName;
    Query::Condition criteria;
    Query::Condition main;
    Query::Condition preset;
    QStringList order;
    int limit = ListLimit;
};

// One line of the list: a value per column (bill-level columns empty after a bill's first line).
struct BillListRow
{
    QVariantList values;
    qint64 billId = 0;
    int entryId = 0;
    bool startsBill = false; // the first line of its bill in the list
    bool checked = false;    // the bill's fstatus is 1
};

struct BillList
{
    QList<ListColumn> columns;
    std::vector<BillListRow> rows;
    QList<qint64> billIds; // each listed bill once, in list order (the id box and the navigation list)
    int billCount = 0;
    // The totals row: "合计" in the first list column and the sums of the summed columns (a cell
    // that is empty or holds text counts as 0); empty when no line was found.
    QVariantList totals;

    int lineCount() const { return int(rows.size()); }
};

// Runs the list query. Every value is bound; the view and the columns the conditions name must exist
// in the view (checked before the query runs); a definition row whose field the view lacks is left
// out; a database error fails with its own text.
Result<BillList> queryBillList(const QSqlDatabase &db, const ListQuery &query);

inline const QString TotalsCaption = QStringLiteral("合计");

// "共计:" bills "张单据," lines "条信息(取数时间" seconds "秒)", the seconds rounded to two decimals
// and shown with three.
QString countLine(int bills, int lines, qint64 milliseconds);

// Ids joined by commas, without a comma at either end ("12,15").
QString joinIds(const QList<qint64> &ids);

} // namespace Dovrak::Bills
