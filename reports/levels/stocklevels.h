#pragma once

#include "common/platform/result.h"
#include "common/query/ranges.h"
#include "common/report/rowswithtotal.h"
#include "common/report/table.h"

#include <QSqlDatabase>
#include <QString>

#include <memory>
#include <optional>
#include <vector>

// The stock-level comparison (存量比较表): each item's stock on hand against its minimum and maximum
// levels, the rows of the views vGNotice (per item; read from the item and stock tables it is made of)
// and vGNoticeBatchno (per item and batch), one grid row per view row in code order and a total row.
// GUI-free: the comparison window and its query window call it and show the table.
//
//   Levels::NoticeCriteria criteria;
//   criteria.items = {u"01"_s, u"02"_s};
//   criteria.shortage = true;                       // 缺少; 超出 and 正常 cleared
//   criteria.excess = criteria.normal = false;
//   const Result<Report::Table> table = Levels::compareLevels(db, Levels::NoticeLayout::Window, criteria, settings);
//
// Levels, stock, 超出 and 缺少 are the figures a person compares on the screen: the levels and the
// stock rounded to the quantity decimals as every figure shown is (roundShown), the state (缺少, 超出,
// 正常) and the differences worked from them by the one rule of Stock::judgeLevels, so that a state and
// its figures never disagree. A stock whose running sum misses a level only by the error of its additions shows the
// level and is at it (0.1 + 0.2 + 0.3 in three warehouses against a maximum of 0.6; 10,000 receipts
// of 1,234.5678 against 12,345,678); at no decimals 10.4 against a maximum of 10 shows 10 and is at
// it too. A level that is not set (NULL, or a text no figure is read from) shows empty and takes part
// in no comparison.
// Zero levels, stock and totals show empty.
namespace Dovrak::Levels {

// The report kinds of the comparison: per item, and per item and batch.
inline constexpr int KindPerItem = 64;
inline constexpr int KindPerBatch = 65;

// The three grid layouts the comparison is shown in.
enum class NoticeLayout {
    // The comparison window's own query: 11 columns (0 hidden and empty, 4 批次 hidden and empty);
    // only the ticked level states; the total row sums 实存数量, 超出 and 缺少.
    Window,
    // The query window per item: 10 columns without 批次; every state; the total sums 实存数量.
    PerItem,
    // The query window per item and batch: 11 columns with 批次 shown; every state; the total sums
    // 实存数量.
    PerBatch,
};

struct NoticeCriteria
{
    // The item codes: with a lower code X, codes from X on and codes that hold X (per batch: that begin
    // with X); with an upper code Y, codes up to Y and codes that hold Y (per batch: begin with Y).
    // Codes compare without regard to letter case; %, _ and \ are plain characters.
    Query::CodeRange items{};
    // The window's level states: 缺少 (stock below the minimum), 超出 (above the maximum), 正常 (from
    // the minimum to the maximum, both included). None ticked lists nothing.
    bool shortage = true;
    bool excess = true;
    bool normal = true;
    // 只显示不足与超出物料 (the query window): only rows below the minimum or above the maximum.
    bool onlyOutOfLevels = false;
};

struct NoticeSettings
{
    int quantityDecimals = 0;                  // intZeroNumber
    QString itemWord = QStringLiteral("货品"); // gItemAllName: the window's own code and name titles
};

// The rows of the comparison kept compactly for the result window: a record per view row, its cells
// (the rounded levels and stock, 超出 and 缺少, the emptied zeros) and the total row worked out as
// they are read. The same cells as the comparison's Report::Table in half its memory. No row drills down.
class NoticeRows final : public Report::RowsWithTotal
{
public:
    struct Data;

    explicit NoticeRows(std::shared_ptr<const Data> data);

private:
    Report::DrillKeys dataKeys(int r) const override;
    std::optional<double> number(int r, int c) const override;
    QString text(int r, int c) const override;

    std::shared_ptr<const Data> m_data;
};

// The comparison in `layout`, as the result window keeps it. Fails with the database's error.
Result<NoticeRows> noticeRows(const QSqlDatabase &db, NoticeLayout layout, const NoticeCriteria &criteria,
                              const NoticeSettings &settings);

// The comparison in `layout`. Fails with the database's error; nothing is shown then.
Result<Report::Table> compareLevels(const QSqlDatabase &db, NoticeLayout layout, const NoticeCriteria &criteria,
                                    const NoticeSettings &settings);

// The table of `layout` without rows: what the comparison window shows before its first query.
Report::Table emptyNoticeTable(NoticeLayout layout, const NoticeSettings &settings);

// The criteria text of the item range (" 全部", " 小于等于"+Y, " 大于等于"+X, X+"--"+Y).
QString noticeCriteriaText(const NoticeCriteria &criteria);

} // namespace Dovrak::Levels
