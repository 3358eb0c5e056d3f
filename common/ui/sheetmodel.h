#pragma once

#include "common/ui/sheetformula.h"

#include <QAbstractTableModel>
#include <QColor>
#include <QDate>
#include <QStringList>

#include <optional>
#include <vector>

namespace Dovrak {

// What a cell of the editable sheet holds and how it is typed into.
enum class CellKind { Text, Number, Date, Combo, CheckBox, Button };

struct CellType
{
    CellKind kind = CellKind::Text;
    int decimals = 2;              // Number: digits after the point, shown, typed and (unless keepsDigits) kept
    bool keepsDigits = false;      // Number: a value set by code (a cost, a loaded value) keeps all its digits;
                                   // `decimals` govern only how it is shown and what can be typed
    std::optional<double> minimum; // Number: lowest value typed
    std::optional<double> maximum; // Number: highest value typed
    QStringList items;             // Combo: the entries of the drop-down
    bool editableCombo = false;    // Combo: the user may also type a text that is not an entry
    QString buttonText;            // Button: the caption drawn on the button
    bool multiLine = false;        // Text: the cell wraps and holds several lines (Shift+Enter starts one)

    static CellType text(bool multiLine = false);
    static CellType number(int decimals, std::optional<double> minimum = {}, std::optional<double> maximum = {});
    // A number cell that keeps the value it is given (keepsDigits).
    static CellType fullNumber(int decimals, std::optional<double> minimum = {}, std::optional<double> maximum = {});
    static CellType date();
    static CellType combo(const QStringList &items, bool editable = false);
    static CellType checkBox();
    static CellType button(const QString &caption);
};

struct SheetColumn
{
    QString title;
    CellType type;
    bool locked = false;
    bool hidden = false;
};

// The data of the editable sheet (the spreadsheet grid of bill lines, totals, criteria and parameters):
// typed cells, each with a value and two hidden texts (the cell code and the cell id: for a look-up
// cell the code and the id of the record it names), locked and hidden cells and columns, and column
// formulas recomputed from the cells of the same row. Column numbers are the grid's: the formula
// letter "A" is column 1, so a window that keeps a row-header column 0 (hidden, holding the line id
// as its cell id) names its columns as the bill-window definitions do.
//
// A window fills it through setColumns and setValue/setCellCode/setCellId, and reads back value(),
// text(), cellCode() and cellId(). Values typed by the user arrive through setData, which takes only
// what checkTyped accepts, and raise cellEdited (the grid's change event); values set by code raise
// only dataChanged.
// With keepsBlankRow on, the last row is always empty, ready for the next line.
class SheetModel : public QAbstractTableModel
{
    Q_OBJECT
public:
    enum Role { CellCodeRole = Qt::UserRole + 1, CellIdRole, CellKindRole, ButtonTextRole };

    explicit SheetModel(QObject *parent = nullptr);

    // Columns: replaces all columns and empties every cell.
    void setColumns(const QList<SheetColumn> &columns);
    const SheetColumn &column(int column) const { return m_columns.at(column); }
    void setColumnTitle(int column, const QString &title);
    void setColumnType(int column, const CellType &type);
    void setColumnLocked(int column, bool locked);
    void setColumnHidden(int column, bool hidden);
    bool isColumnHidden(int column) const { return m_columns.at(column).hidden; }
    // The formula text of a column ("E#*F#"), or an empty text for none. A text that is not a
    // formula leaves the column as it was and says why. Formula cells cannot be typed into, unless
    // typing over formulas is allowed: then a value typed into a formula cell stays until one of
    // the formula's operands changes in that row.
    Status setColumnFormula(int column, const QString &formula);
    QString columnFormula(int column) const;
    void setTypingOverFormulas(bool allowed) { m_typingOverFormulas = allowed; }

    // Rows.
    void setRowCount(int rows);
    void insertRowAt(int row);
    void removeRowAt(int row);
    void clearRows();
    void setKeepsBlankRow(bool keep);
    bool isRowEmpty(int row) const;

    // Cells. Values by kind: Text and Combo a QString, Number a double (an invalid QVariant when
    // empty), Date a QDate (an invalid QVariant when empty; the set's blank date, Db::isBlankDate, is
    // no date), CheckBox a bool. setValue converts what it is given and recomputes the row's
    // formulas. A number set so is kept as the window worked it out or read it, also outside the
    // bounds the cell sets for typing (a save refuses what the cell cannot show, see checkStorable); only
    // a value that is no finite number, or no date, is refused (false).
    bool setValue(int row, int column, const QVariant &value);
    // Whether the cell takes `typed` from the keyboard (setData): a number cell a number within its
    // bounds and decimals (sheetnumbers.h); refused with the message the user sees.
    Status checkTyped(int row, int column, const QVariant &typed) const;
    // Whether every number cell holds a figure it shows (isHeldFigure at its decimals, which a stored
    // row may hold too); when not, refused for the first that does not, row by row (a figure worked
    // out past what the cell shows), naming its row, column and the bound in the words the cell
    // shows ("第3行金额数值超出范围：最大 999,999,999,999.99"), the cell as the refusal's place.
    Status checkStorable() const;
    QVariant value(int row, int column) const;
    double number(int row, int column) const; // 0 for an empty or non-numeric cell
    QString text(int row, int column) const;  // the text as shown
    void setCellCode(int row, int column, const QString &code);
    QString cellCode(int row, int column) const;
    void setCellId(int row, int column, const QString &id);
    QString cellId(int row, int column) const;
    // Text, code and id together, as a look-up cell is cleared.
    void clearCell(int row, int column);

    // A cell's own type and lock, overriding its column's.
    void setCellType(int row, int column, const CellType &type);
    CellType cellType(int row, int column) const;
    void setCellLocked(int row, int column, bool locked);
    bool isCellLocked(int row, int column) const;
    // Combo cells: the entry shown, -1 when the text is none of the entries.
    int comboIndex(int row, int column) const;
    void setComboIndex(int row, int column, int index);

    void setCellBackground(int row, int column, const QColor &color);
    void setRowBackground(int row, const QColor &color);
    // Locked cells are drawn in this colour unless a background of their own was set.
    static QColor lockedColor() { return QColor(244, 244, 217); }

    // QAbstractItemModel
    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex &index, const QVariant &value, int role = Qt::EditRole) override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

Q_SIGNALS:
    // The user changed a cell (typed, picked, ticked).
    void cellEdited(int row, int column);
    void columnHiddenChanged(int column, bool hidden);

private:
    struct Cell
    {
        QVariant value;
        QString code;
        QString id;
        std::optional<CellType> type;
        std::optional<bool> locked;
        QColor background;
    };
    using Row = std::vector<Cell>;

    const Cell &cell(int row, int column) const { return m_rows[size_t(row)][size_t(column)]; }
    Cell &cell(int row, int column) { return m_rows[size_t(row)][size_t(column)]; }
    std::optional<QVariant> convert(const QVariant &value, const CellType &type) const;
    QString displayText(const Cell &cell, const CellType &type) const;
    void emitCellChanged(int row, int column);
    // Recomputes the formulas of a row: those that read `changedColumn` (and, in turn, those that
    // read a formula recomputed), or all of them for -1.
    void recomputeFormulas(int row, int changedColumn = -1);
    void ensureBlankRow();
    Row blankRow() const { return Row(m_columns.size()); }

    QList<SheetColumn> m_columns;
    QList<std::optional<SheetFormula>> m_formulas;
    std::vector<Row> m_rows;
    bool m_keepsBlankRow = false;
    bool m_typingOverFormulas = false;
};

} // namespace Dovrak
