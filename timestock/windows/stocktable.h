#pragma once

#include "timestock/core/stockquery.h"

#include "common/report/table.h"

#include <QList>

#include <optional>

namespace Dovrak::TimeStock {

// The rows of a current-stock query (StockGrid, kept compactly) as the result windows, their print and
// their export read them: one header row of the grid's captions, the data rows and the total row
// "合计" (RowKind::Total), cells as the grid holds them (numbers as numbers, texts as texts, zeros
// empty where the grid blanks them). The result window's data rows keep their tint, the total row its
// own colour. Nothing leads anywhere: the current stock has no drill-down.
class StockTableSource final : public Report::TableSource
{
public:
    // Keeps the grid.
    explicit StockTableSource(StockGrid grid);
    // Reads a grid kept elsewhere (a browser's model), which must outlive this source.
    explicit StockTableSource(const StockGrid *grid);

    const StockGrid &grid() const { return *m_grid; }

    int columnCount() const override { return int(m_columns.size()); }
    const Report::Column &column(int c) const override { return m_columns.at(c); }
    int headerRows() const override { return 1; }
    const Report::HeaderSpan *spanAt(int, int) const override { return nullptr; }

    int rowCount() const override { return m_grid->rowCount(); }
    Report::RowKind rowKind(int r) const override;
    bool rowHidden(int) const override { return false; }
    Report::DrillKeys drillKeys(int) const override { return {}; }
    qint64 rowShade(int r) const override;

    QVariant value(int r, int c) const override;
    QString cellText(int r, int c) const override;
    QString displayText(int r, int c) const override;

private:
    void makeColumns();

    std::optional<StockGrid> m_owned;
    const StockGrid *m_grid = nullptr;
    QList<Report::Column> m_columns;
};

} // namespace Dovrak::TimeStock
