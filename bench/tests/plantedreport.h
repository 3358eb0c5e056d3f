#pragma once

#include "common/report/table.h"
#include "common/report/tablesource.h"

#include <functional>
#include <utility>

namespace Dovrak::Bench::Testing {

// A report over `table` that shows each cell as `shown` says, or as the table shows it where `shown` is
// empty: a program whose showing of its figures went wrong, set beside a benchmark's reference.
class PlantedReport final : public Report::TableSource
{
public:
    using Shown = std::function<QString(const Report::Table &table, int r, int c)>;

    explicit PlantedReport(Report::Table table, Shown shown = {}) : m_table(std::move(table)), m_shown(std::move(shown)) { }

    int columnCount() const override { return m_table.columnCount(); }
    const Report::Column &column(int c) const override { return m_table.column(c); }
    int headerRows() const override { return m_table.headerRows(); }
    const Report::HeaderSpan *spanAt(int headerRow, int c) const override { return m_table.spanAt(headerRow, c); }
    int rowCount() const override { return m_table.rowCount(); }
    Report::RowKind rowKind(int r) const override { return m_table.rowKind(r); }
    bool rowHidden(int r) const override { return m_table.rowHidden(r); }
    Report::DrillKeys drillKeys(int r) const override { return m_table.drillKeys(r); }
    QVariant value(int r, int c) const override { return m_table.value(r, c); }
    QString cellText(int r, int c) const override { return m_table.cellText(r, c); }
    QString displayText(int r, int c) const override { return m_shown ? m_shown(m_table, r, c) : m_table.displayText(r, c); }

private:
    Report::Table m_table;
    Shown m_shown;
};

} // namespace Dovrak::Bench::Testing
