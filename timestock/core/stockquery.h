#pragma once

#include "timestock/core/stockcondition.h"

#include "common/platform/result.h"

#include <QList>
#include <QSqlDatabase>
#include <QString>
#include <QVariantList>

#include <vector>

namespace Dovrak::TimeStock {

// The current-stock query: the rows of tblTimeStock joined with their item (icitem) and warehouse
// (tblStock), restricted by a condition on those detail rows, summed per group, without the groups
// whose summed quantity is nothing by the rule posting keeps stock with (HeldQuantity: zero at the
// decimals stock is held with, or a residue of its figures), with the unit price (amount ÷ quantity, of
// a quantity held), the display formats of the decimal settings, zeros shown empty and a closing total
// row "合计". It runs in memory of the connection: no work table is made.
//
// Four members, one per window and grouping:
//   Browser       frmTimeStock2.cFind       item and warehouse          13 columns, sort by the options
//   BrowserBatch  frmTimeStock2.cFind1      item, warehouse and batch   13 columns, batch column shown
//   Find          frmTimeStockFind.cFind    item                        11 columns, price rounded
//   Direct        frmTimeStockFind.cFind2   item and warehouse          13 columns, item id in the last
enum class Member { Browser, BrowserBatch, Find, Direct };

enum class SortOrder { ByItem, ByWarehouse }; // 按货品排序 (Option3), 按仓库排序 (Option4)

struct StockQuery
{
    Member member = Member::Browser;
    Query::Condition condition;
    qint64 categoryId = 0; // browser members: an item category of tblItem, 0 for none
    SortOrder sort = SortOrder::ByItem;
    int intZeroNumber = 0;  // quantity decimals
    int intPriceNumber = 2; // price decimals
};

enum class ColumnAlign { General, Left, Right };

struct StockColumn
{
    QString title;
    int widthTwips = 900;
    ColumnAlign align = ColumnAlign::General;
    QString format; // display format of formatNumber; empty to show the value as it is
    bool hidden = false;
    bool codes = false; // its values are codes (an item's, a batch's): printed whole, whatever their characters
};

enum class StockRowKind { Data, Total };

// The cells of an item as a grid shows them (zeros empty where the grid blanks them).
struct ItemCells
{
    QVariant number;
    QVariant name;
    QVariant model;
    QVariant unit;
    QVariant minQty;
    QVariant maxQty;
};

// One data row, kept small: a listing of all stock has a row per item and warehouse, and the cells
// that items and warehouses share are kept once (by index) rather than once per row.
struct StockLine
{
    qint64 itemId = 0;
    qint64 stockId = 0; // 0 for the item grouping or a row without warehouse
    double qty = 0;
    double price = 0;
    double amount = 0;
    bool hasPrice = false;
    bool hasAmount = false;
    int item = 0;   // index into StockGrid::items
    int stock = 0;  // index into StockGrid::stockNames
    int batch = -1; // index into StockGrid::batches, -1 for none
};

// The result of a query as a grid shows it: the columns, the data rows, then the total row "合计" when
// there is a data row. Cells hold texts (QString) and numbers (double or, for item ids, integers); an
// empty cell is a null QVariant.
struct StockGrid
{
    Member member = Member::Browser;
    QList<StockColumn> columns;
    bool tintedDataRows = false; // the result window's members tint their data rows
    int quantityColumn = 6;      // the columns the total row sums
    int amountColumn = 9;

    std::vector<StockLine> lines;
    std::vector<ItemCells> items;
    std::vector<QVariant> stockNames;
    std::vector<QVariant> batches;
    double totalQty = 0;
    double totalAmount = 0;

    int rowCount() const { return lines.empty() ? 0 : int(lines.size()) + 1; }
    int dataRowCount() const { return int(lines.size()); }
    int columnCount() const { return int(columns.size()); }
    StockRowKind kind(int row) const { return row < dataRowCount() ? StockRowKind::Data : StockRowKind::Total; }
    // The row's item (0 for the total row) and warehouse (0 for none).
    qint64 itemId(int row) const { return row < dataRowCount() ? lines[size_t(row)].itemId : 0; }
    qint64 stockId(int row) const { return row < dataRowCount() ? lines[size_t(row)].stockId : 0; }
    QVariant cell(int row, int column) const;
};

// Browser layout (Browser, BrowserBatch and Direct): 0 warehouse (hidden), 1 仓库, 2 货品代码,
// 3 货品名称, 4 规格型号, 5 批次, 6 数量, 7 计量单位, 8 单价, 9 金额, 10 最低库存, 11 最高库存, 12 item id
// (hidden; empty in the browser). Result layout (Find): 0 (hidden), 1 货品代码, 2 货品名称, 3 规格型号,
// 4 数量, 5 计量单位, 6 单价, 7 金额, 8 最低库存, 9 最高库存, 10 item id (hidden).
enum BrowserColumn {
    BStockHidden,
    BStock,
    BItemNumber,
    BItemName,
    BModel,
    BBatch,
    BQty,
    BUnit,
    BPrice,
    BAmount,
    BMinQty,
    BMaxQty,
    BItemId,
    BrowserColumnCount
};
enum ResultColumn {
    RHidden,
    RItemNumber,
    RItemName,
    RModel,
    RQty,
    RUnit,
    RPrice,
    RAmount,
    RMinQty,
    RMaxQty,
    RItemId,
    ResultColumnCount
};

// The grid layout a member fills, with the formats of the decimal settings.
QList<StockColumn> columnsOf(Member member, int intZeroNumber, int intPriceNumber);

// Display formats: quantities "#,###0." and as many "#" as decimals ("#,###" for none); prices the
// same, but "#,###.##" for none (up to two decimals); amounts always "#,###.##".
QString quantityFormat(int intZeroNumber);
QString priceFormat(int intPriceNumber);
inline const QString AmountFormat = QStringLiteral("#,###.##");

// The columns a member's condition may name (its detail rows).
QStringList conditionColumns(Member member);

// The statement a member runs: the detail rows under the condition, summed per group, the groups whose
// quantity adds up to exactly zero left out, in the member's order. Its values are the condition's.
QString stockStatement(Member member, SortOrder sort, const Query::Condition &condition);

// Runs the query. Fails with the database's text, or with MsgUnknownConditionColumn when the condition
// names a column the member's detail rows do not have; nothing is changed in the account set.
Result<StockGrid> runStockQuery(const QSqlDatabase &db, const StockQuery &query);

// The zero rule of the grids: a text that reads as a number equal to zero ("0", "0.00", " -0 ").
bool readsAsZero(const QString &text);

// A cell as the grid holds it in text: numbers in plain text with up to 15 significant digits.
QString cellText(const QVariant &cell);

// The categories of the item class (tblItem, not records), shallow levels first and by code within a
// level, for the browser's tree.
struct Category
{
    qint64 id = 0;
    qint64 parentId = 0;
    QString name;
    QString number;
};
Result<QList<Category>> readCategories(const QSqlDatabase &db);

} // namespace Dovrak::TimeStock
