#pragma once

#include "common/ui/listgrid.h"

#include <QColor>

#include <vector>

namespace Dovrak::Bills {

// The grid of the bill list: a list grid whose rows are drawn as bill blocks. Lines of checked bills
// and of other bills have their own background, the totals row another; grey lines stand left and
// right of every cell, and above the first line of each bill and above the totals row, so that each
// bill shows as a block. Texts are drawn as in every list grid: a number too wide for its column
// shows as "###", never cut short.
class BillListGrid : public ListGrid
{
    Q_OBJECT
public:
    struct RowStyle
    {
        bool startsBill = false;
        bool checked = false;
        bool totals = false;
    };

    explicit BillListGrid(QWidget *parent = nullptr);

    void setRowStyles(std::vector<RowStyle> styles) { m_styles = std::move(styles); }
    RowStyle rowStyle(int row) const;
    QColor rowBackground(int row) const;
    // Whether a grey line is drawn above the row.
    bool hasTopLine(int row) const;

    static QColor checkedColor() { return QColor(255, 255, 240); }
    static QColor lineColor() { return QColor(240, 255, 255); }
    static QColor totalsColor() { return QColor(232, 232, 150); }
    static QColor borderColor() { return QColor(162, 162, 162); }

private:
    std::vector<RowStyle> m_styles;
};

} // namespace Dovrak::Bills
