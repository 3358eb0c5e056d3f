#include "bench/detailcells.h"

#include "bench/cellcomparison.h"
#include "bench/referencerounding.h"
#include "common/db/numbers.h"
#include "common/report/table.h"

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

namespace Dovrak::Bench {

namespace {

// The list's 18 columns: the bill's id, date, number and type, the warehouse, the project, the item's
// code, name and model, the memo, then the unit, quantity, price and amount received (from column 10)
// and issued (from column 14).
constexpr int DetailColumns = 18;
constexpr int DetailReceivedColumn = 10;
constexpr int DetailIssuedColumn = 14;

Cell detailText(const std::string *text)
{
    return text ? textCell(std::string_view(*text)) : Cell();
}

// A row of the list as it shows a row of the plain reading.
CellRow detailRowCells(const Plain::DetailRow &row)
{
    CellRow cells(DetailColumns);
    cells[0] = textCell(std::string_view(std::to_string(row.billId)));
    cells[1] = textCell(row.date);
    cells[2] = textCell(row.billNo);
    cells[3] = detailText(row.typeName);
    cells[4] = detailText(row.stock);
    cells[5] = detailText(row.project);
    if (row.item) {
        cells[6] = textCell(std::string_view(row.item->code));
        cells[7] = textCell(std::string_view(row.item->name));
        cells[8] = textCell(std::string_view(row.item->model));
    }
    cells[9] = detailText(row.memo);
    const size_t side = row.issued ? DetailIssuedColumn : DetailReceivedColumn;
    cells[side] = detailText(row.unit);
    cells[side + 1] = Cell(row.qty);
    cells[side + 2] = Cell(row.price);
    cells[side + 3] = Cell(row.amount);
    return cells;
}

// The decimals the list shows each column with, the reference's own: on each side the quantity and the
// price to theirs, the amount to cents; the texts none.
std::vector<ShownDecimals> detailColumnDecimals(DetailDecimals decimals)
{
    std::vector<ShownDecimals> columns(DetailColumns);
    for (const size_t side : {size_t(DetailReceivedColumn), size_t(DetailIssuedColumn)}) {
        columns[side + 1] = std::max(0, decimals.quantity);
        columns[side + 2] = decimals.price > 0 ? decimals.price : 2;
        columns[side + 3] = 2;
    }
    return columns;
}

} // namespace

std::optional<StoredSetSettings> storedSetSettings(sqlite3 *db)
{
    constexpr sqlite3_int64 QuantityDecimalsRow = 8;
    constexpr sqlite3_int64 PriceDecimalsRow = 30;
    constexpr sqlite3_int64 ItemWordRow = 43;
    Plain::Statement row(db, "SELECT fvalue FROM tblSystemInfo WHERE ftypeid = ?");
    const auto text = [&](sqlite3_int64 id) -> std::optional<std::string> {
        if (!row.reset() || !row.bind(1, id) || !row.next()) {
            std::fprintf(stderr, "the set's settings: no tblSystemInfo row %lld\n", id);
            return std::nullopt;
        }
        return std::string(row.text(0));
    };
    const auto decimals = [&](sqlite3_int64 id, int *into) {
        const std::optional<std::string> value = text(id);
        if (!value)
            return false;
        std::string_view digits = *value;
        while (!digits.empty() && digits.front() == ' ')
            digits.remove_prefix(1);
        while (!digits.empty() && digits.back() == ' ')
            digits.remove_suffix(1);
        *into = 0;
        if (digits.empty())
            return true;
        const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), *into);
        if (error != std::errc() || end != digits.data() + digits.size()) {
            std::fprintf(stderr, "the set's settings: row %lld holds \"%s\", no whole number\n", id, value->c_str());
            return false;
        }
        return true;
    };
    StoredSetSettings stored;
    if (!row.ok() || !decimals(QuantityDecimalsRow, &stored.decimals.quantity)
        || !decimals(PriceDecimalsRow, &stored.decimals.price))
        return std::nullopt;
    std::optional<std::string> word = text(ItemWordRow);
    if (!word)
        return std::nullopt;
    stored.itemWord = std::move(*word);
    return stored;
}

bool detailSameCells(const QString &what, const Report::TableSource &list, sqlite3 *db, const Plain::DetailSelection &selection,
                     DetailDecimals decimals)
{
    const int priceDecimals = decimals.price;
    ReportComparison comparison({.what = what, .keyColumns = 3}, list, detailColumnDecimals(decimals));
    double sums[2][2] = {}; // received, issued: quantity, amount
    Plain::DetailFigures figures;
    if (!Plain::detailList(db, selection, &figures, [&](const Plain::DetailRow &row) {
            comparison.expect({Report::RowKind::Data, detailRowCells(row)});
            sums[row.issued ? 1 : 0][0] += row.qty;
            sums[row.issued ? 1 : 0][1] += row.amount;
        }))
        return false;
    if (figures.rows > 0) {
        // "合计" in the date's column, and on each side the sums and the average price, each empty where
        // it is none.
        CellRow total(DetailColumns);
        total[1] = textCell(QStringLiteral("合计"));
        for (const int side : {0, 1}) {
            const size_t at = size_t(side == 0 ? DetailReceivedColumn : DetailIssuedColumn) + 1;
            const double qty = sums[side][0];
            const double amount = sums[side][1];
            total[at] = shownFigure(qty);
            total[at + 1] = isZero(qty) ? Cell() : figureCell(roundedQuotient(amount, qty, priceDecimals, Halves::ToEven));
            total[at + 2] = shownFigure(amount);
        }
        comparison.expect({Report::RowKind::Total, std::move(total)});
    }
    return comparison.finish();
}

} // namespace Dovrak::Bench
