#pragma once

#include "common/platform/result.h"

#include <QList>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

namespace Dovrak {

// A column formula of the editable sheet, in the grid's own notation: a column letter followed by "#"
// names the cell of that column in the row being computed ("E#*F#" is quantity times price). Letters
// count from column 1 ("A" = 1, "Z" = 26, "AA" = 27); column 0 is the row-header column and has no
// letter. Besides cell references a formula holds decimal numbers, + - * /, unary minus and
// parentheses. The text is parsed once into a small tree; evaluating it does arithmetic only.
//
// The sheet (SheetModel::setColumnFormula) parses the formula of a column and recomputes the column
// whenever a cell of its row changes; a window never evaluates formulas itself.
class SheetFormula
{
public:
    // The parsed formula, or why the text is not one.
    static Result<SheetFormula> parse(const QString &text);

    // The column numbers the formula reads, ascending, each once.
    const QList<int> &columns() const { return m_columns; }
    const QString &text() const { return m_text; }

    // The value for one row: `cellValue` gives the number in a column of that row. No value when the
    // division by zero happens or the result is not a finite number.
    using CellValue = std::function<double(int column)>;
    std::optional<double> evaluate(const CellValue &cellValue) const;

    struct Node;

private:
    SheetFormula() = default;
    std::shared_ptr<const Node> m_root;
    QList<int> m_columns;
    QString m_text;
};

} // namespace Dovrak
