// The rows of a summary followed by its total row: how many rows there are, what kind each is, which
// drill down and which row the summary's cells are asked for as its total row, on a summary of the
// test's own whose rows are their kinds.

#include "common/report/rowswithtotal.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using Dovrak::Report::RowKind;

struct KindsData
{
    Dovrak::Report::Table header{
        QList<Dovrak::Report::Column>{Dovrak::Report::textColumn({QStringLiteral("代码")}),
                                      Dovrak::Report::numberColumn({QStringLiteral("数量")}, QStringLiteral("#,###"))}};
    std::vector<RowKind> rows; // the kind of each listed row
};

// A listed row r holds its code "Cr" and the figure r; the total row "合计" and the figure 100.
class KindRows final : public Dovrak::Report::RowsWithTotal
{
public:
    explicit KindRows(std::shared_ptr<const KindsData> data) : RowsWithTotal(data), m_data(std::move(data)) { }

private:
    RowKind listedKind(int r) const override { return m_data->rows.at(size_t(r)); }
    Dovrak::Report::DrillKeys dataKeys(int r) const override { return {.code = QStringLiteral("C%1").arg(r)}; }
    std::optional<double> number(int r, int c) const override
    {
        if (c != 1)
            return std::nullopt;
        return isTotal(r) ? 100.0 : double(r);
    }
    QString text(int r, int c) const override
    {
        if (c != 0)
            return QString();
        return isTotal(r) ? QStringLiteral("合计") : QStringLiteral("C%1").arg(r);
    }

    std::shared_ptr<const KindsData> m_data;
};

KindRows kindRows(std::vector<RowKind> kinds)
{
    auto data = std::make_shared<KindsData>();
    data->rows = std::move(kinds);
    return KindRows(std::move(data));
}

TEST(RowsWithTotal, NoRowListedShowsNoTotalRow)
{
    const KindRows rows = kindRows({});
    EXPECT_EQ(rows.rowCount(), 0);
    EXPECT_EQ(rows.columnCount(), 2);
    EXPECT_EQ(rows.column(1).titles, QStringList{QStringLiteral("数量")});
}

TEST(RowsWithTotal, TheTotalRowFollowsTheListedRowsAndOnlyDataRowsDrillDown)
{
    const KindRows rows = kindRows({RowKind::Data, RowKind::Subtotal, RowKind::Data});
    ASSERT_EQ(rows.rowCount(), 4);
    const struct
    {
        RowKind kind;
        const char *code; // the drill-down key; empty for none
        const char *text;
        double figure;
    } expected[] = {
        {RowKind::Data, "C0", "C0", 0},
        {RowKind::Subtotal, "", "C1", 1},
        {RowKind::Data, "C2", "C2", 2},
        {RowKind::Total, "", "合计", 100},
    };
    for (int r = 0; r < rows.rowCount(); ++r) {
        SCOPED_TRACE(r);
        EXPECT_EQ(rows.rowKind(r), expected[r].kind);
        EXPECT_FALSE(rows.rowHidden(r));
        EXPECT_EQ(rows.drillKeys(r).code, QString::fromLatin1(expected[r].code));
        EXPECT_EQ(rows.cellText(r, 0), QString::fromUtf8(expected[r].text));
        EXPECT_EQ(rows.figure(r, 1), std::optional<double>(expected[r].figure));
    }

    // A copy (as the result window keeps) shows the same rows and columns.
    const KindRows copy = rows;
    EXPECT_EQ(copy.rowCount(), 4);
    EXPECT_EQ(copy.toTable().rowCount(), 4);
    EXPECT_EQ(copy.toTable().columnCount(), 2);
}

} // namespace
