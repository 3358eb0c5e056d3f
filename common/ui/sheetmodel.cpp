/*
 * Stores the cells of an editable sheet and keeps their types, formulas and trailing blank row
 * consistent. A value set by the program goes through setValue, which converts it to the cell's
 * type, stores and announces it, recomputes the formulas that depend on it and then sees to the
 * blank row. An edit made in a view enters at setData, which first applies locks and the check of
 * typed figures, then calls setValue and reports cellEdited. A cell's type and lock fall back to
 * its column's when it has none of its own. The formulas run parallel to the columns, so
 * setColumns must come before setColumnFormula.
 */
#include "common/ui/sheetmodel.h"

#include "common/db/dates.h"
#include "common/db/numbers.h"
#include "common/ui/sheetnumbers.h"

#include <cmath>

namespace Dovrak {

CellType CellType::text(bool multiLine)
{
    CellType type;
    type.multiLine = multiLine;
    return type;
}

CellType CellType::number(int decimals, std::optional<double> minimum, std::optional<double> maximum)
{
    CellType type;
    type.kind = CellKind::Number;
    type.decimals = qMax(0, decimals);
    type.minimum = minimum;
    type.maximum = maximum;
    return type;
}

// Differs from number() in what convert stores: 1.23456 in a two-decimal cell keeps all its digits
// for formulas that read it, while the cell shows two decimals.
CellType CellType::fullNumber(int decimals, std::optional<double> minimum, std::optional<double> maximum)
{
    CellType type = number(decimals, minimum, maximum);
    type.keepsDigits = true;
    return type;
}

CellType CellType::date()
{
    CellType type;
    type.kind = CellKind::Date;
    return type;
}

CellType CellType::combo(const QStringList &items, bool editable)
{
    CellType type;
    type.kind = CellKind::Combo;
    type.items = items;
    type.editableCombo = editable;
    return type;
}

CellType CellType::checkBox()
{
    CellType type;
    type.kind = CellKind::CheckBox;
    return type;
}

CellType CellType::button(const QString &caption)
{
    CellType type;
    type.kind = CellKind::Button;
    type.buttonText = caption;
    return type;
}

namespace {

// An unticked check box counts as empty, so a row of untouched boxes is still blank. A figure of 0
// does not.
bool isEmptyValue(const QVariant &value)
{
    if (!value.isValid() || value.isNull())
        return true;
    if (value.typeId() == QMetaType::Bool)
        return !value.toBool();
    return value.typeId() == QMetaType::QString && value.toString().isEmpty();
}

QString fixedDecimalsPattern(int decimals)
{
    return QStringLiteral("0.") + QString(decimals, u'0');
}

} // namespace

SheetModel::SheetModel(QObject *parent) : QAbstractTableModel(parent) { }

void SheetModel::setColumns(const QList<SheetColumn> &columns)
{
    // New columns drop all formulas and cell contents but keep the number of rows. The blank row
    // is seen to after endResetModel, because inserting a row sends its own begin and end signals,
    // which must not nest in a reset.
    beginResetModel();
    m_columns = columns;
    m_formulas = QList<std::optional<SheetFormula>>(columns.size());
    for (Row &row : m_rows)
        row = blankRow();
    endResetModel();
    ensureBlankRow();
}

void SheetModel::setColumnTitle(int column, const QString &title)
{
    m_columns[column].title = title;
    Q_EMIT headerDataChanged(Qt::Horizontal, column, column);
}

void SheetModel::setColumnType(int column, const CellType &type)
{
    // Values already stored are not converted; they stay as they are until set again. Cells with a
    // type of their own are not affected.
    m_columns[column].type = type;
    if (!m_rows.empty())
        Q_EMIT dataChanged(index(0, column), index(rowCount() - 1, column));
}

void SheetModel::setColumnLocked(int column, bool locked)
{
    m_columns[column].locked = locked;
    if (!m_rows.empty())
        Q_EMIT dataChanged(index(0, column), index(rowCount() - 1, column));
}

void SheetModel::setColumnHidden(int column, bool hidden)
{
    // The model records the state and signals it; a hidden column still counts in columnCount and
    // can be read by formulas.
    m_columns[column].hidden = hidden;
    Q_EMIT columnHiddenChanged(column, hidden);
}

Status SheetModel::setColumnFormula(int column, const QString &formula)
{
    // Removing a formula leaves its last results in the cells as plain values.
    if (formula.trimmed().isEmpty()) {
        m_formulas[column].reset();
        return {};
    }
    auto parsed = SheetFormula::parse(formula);
    if (!parsed)
        return Status::failure(parsed.error());
    // Letters count from 1 and the row header takes index 0, so "D#" needs at least five columns.
    // Every check comes before the assignment below, so a refused text leaves the earlier formula
    // in force.
    for (int operand : parsed->columns()) {
        if (operand >= columnCount())
            return Status::failure(QStringLiteral("公式引用的列不存在: ") + formula);
    }
    m_formulas[column] = *parsed;
    for (int row = 0; row < rowCount(); ++row)
        recomputeFormulas(row);
    return {};
}

QString SheetModel::columnFormula(int column) const
{
    return m_formulas.at(column) ? m_formulas.at(column)->text() : QString();
}

// With the blank row kept, shrinking may end one row above the number asked for: cutting 5 rows to
// 3 with the third filled gives 4. Growing needs no such step, since the last row is then a new
// blank one.
void SheetModel::setRowCount(int rows)
{
    rows = qMax(0, rows);
    if (rows > rowCount()) {
        beginInsertRows({}, rowCount(), rows - 1);
        m_rows.resize(size_t(rows), blankRow());
        endInsertRows();
    } else if (rows < rowCount()) {
        beginRemoveRows({}, rows, rowCount() - 1);
        m_rows.resize(size_t(rows));
        endRemoveRows();
        ensureBlankRow();
    }
}

void SheetModel::insertRowAt(int row)
{
    // A position past the end appends. The last row is then either the one that was last before or
    // the new blank one, so ensureBlankRow has nothing to do.
    row = qBound(0, row, rowCount());
    beginInsertRows({}, row, row);
    m_rows.insert(m_rows.begin() + row, blankRow());
    endInsertRows();
}

void SheetModel::removeRowAt(int row)
{
    if (row < 0 || row >= rowCount())
        return;
    beginRemoveRows({}, row, row);
    m_rows.erase(m_rows.begin() + row);
    endRemoveRows();
    // Removing the blank last row brings a new one back if the row before it is filled.
    ensureBlankRow();
}

void SheetModel::clearRows()
{
    setRowCount(0);
    // Needed for a sheet that has no rows yet: setRowCount(0) then changes nothing and does not
    // reach its own ensureBlankRow.
    ensureBlankRow();
}

void SheetModel::setKeepsBlankRow(bool keep)
{
    // Switching this off does not remove a blank row that is already there.
    m_keepsBlankRow = keep;
    ensureBlankRow();
}

bool SheetModel::isRowEmpty(int row) const
{
    for (int column = 0; column < columnCount(); ++column) {
        // Formula results do not count as content: a blank row with "E#*F#" holds a computed 0 and
        // would otherwise look filled, so that another row would be added below it.
        if (m_formulas.at(column))
            continue;
        const Cell &c = cell(row, column);
        if (!isEmptyValue(c.value) || !c.code.isEmpty() || !c.id.isEmpty())
            return false;
    }
    return true;
}

void SheetModel::ensureBlankRow()
{
    if (!m_keepsBlankRow || m_columns.isEmpty())
        return;
    // Adds at most one row a call. setRowCount does not call back here when it grows, so the two
    // cannot recurse.
    if (m_rows.empty() || !isRowEmpty(rowCount() - 1))
        setRowCount(rowCount() + 1);
}

// Two kinds of nothing are told apart: no value at all means the input is refused, an invalid
// QVariant means the cell becomes empty.
std::optional<QVariant> SheetModel::convert(const QVariant &value, const CellType &type) const
{
    switch (type.kind) {
    case CellKind::Number: {
        // isEmptyValue counts a false bool as empty; here it is passed on to readFigure instead of
        // emptying the cell.
        if (isEmptyValue(value) && value.typeId() != QMetaType::Bool)
            return QVariant();
        // A figure set by the window is kept as worked out or read: the cell's bounds are what it
        // takes from the keyboard, and the save refuses what no row may store. Rounded to the
        // cell's decimals, it is the figure shown (halves away from zero).
        const auto number = readFigure(value);
        if (!number || !std::isfinite(*number))
            return std::nullopt;
        return QVariant(cleanZero(type.keepsDigits ? *number : roundShown(*number, type.decimals)));
    }
    case CellKind::Date: {
        if (isEmptyValue(value))
            return QVariant();
        const QDate date = value.typeId() == QMetaType::QDate ? value.toDate() : Db::parseDate(value.toString());
        if (!date.isValid())
            return std::nullopt;
        // The date a stored record holds for a date nobody entered shows as no date.
        return Db::isBlankDate(date) ? QVariant() : QVariant(date);
    }
    // An invalid value becomes false, so a box that was set holds a bool.
    case CellKind::CheckBox:
        return QVariant(value.toBool());
    case CellKind::Button:
        return QVariant();
    case CellKind::Text:
    case CellKind::Combo:
        break;
    }
    // A combo's text is not compared with its items; one outside the list is stored, and
    // comboIndex then gives -1.
    return QVariant(value.isValid() ? value.toString() : QString());
}

// Neither locks nor the bounds of typed figures are applied here, so the program can fill locked
// cells. False means the value could not be converted and the cell is unchanged; true also covers
// a value that was there already, for which no signal is sent.
bool SheetModel::setValue(int row, int column, const QVariant &value)
{
    const auto converted = convert(value, cellType(row, column));
    if (!converted)
        return false;
    Cell &c = cell(row, column);
    // The types are compared as well because QVariant calls numeric values of different types
    // equal: true equals 1.0, yet after a change of type the cell must hold the new one.
    if (c.value == *converted && c.value.typeId() == converted->typeId())
        return true;
    c.value = *converted;
    emitCellChanged(row, column);
    recomputeFormulas(row, column);
    ensureBlankRow();
    return true;
}

Status SheetModel::checkTyped(int row, int column, const QVariant &typed) const
{
    const CellType type = cellType(row, column);
    // Other kinds pass here; an unreadable date is refused later, by convert in setValue.
    if (type.kind != CellKind::Number)
        return {};
    return typedNumber(typed, type).status();
}

// Goes row by row, left to right, and stops at the first number cell that cannot be stored;
// formula cells and hidden columns are included. The message counts rows from 1, while the Place
// carries the model's own row and column.
Status SheetModel::checkStorable() const
{
    for (int row = 0; row < rowCount(); ++row) {
        for (int column = 0; column < columnCount(); ++column) {
            const CellType type = cellType(row, column);
            const QVariant &value = cell(row, column).value;
            if (type.kind != CellKind::Number || isEmptyValue(value))
                continue;
            // The bound of what is stored is the one of what the cell shows, as for a figure typed:
            // a figure shown as the bound's words is not stored as a figure.
            const std::optional<double> number = readFigure(value);
            if (number && isHeldFigure(*number, type.decimals))
                continue;
            const QString why = number ? unheldFigureMessage(*number, type.decimals) : MsgEnterNumber;
            const QString message = cellRefusalMessage(row + 1, m_columns.at(column).title, why);
            return Problem{Failure::Refused, message, {}, 0, Place{-1, row, column}};
        }
    }
    return {};
}

QVariant SheetModel::value(int row, int column) const
{
    return cell(row, column).value;
}

// An empty or unreadable cell counts as 0, so a formula multiplying by it gives 0 and one dividing
// by it gives no value.
double SheetModel::number(int row, int column) const
{
    return readFigure(cell(row, column).value).value_or(0.0);
}

QString SheetModel::text(int row, int column) const
{
    return displayText(cell(row, column), cellType(row, column));
}

QString SheetModel::displayText(const Cell &c, const CellType &type) const
{
    switch (type.kind) {
    case CellKind::Number: {
        if (isEmptyValue(c.value))
            return QString();
        // A typed figure past what a cell holds is refused as it is typed; one the program worked out
        // (an amount from a quantity and a price) shows the bound's words, never a wrong last digit.
        const auto number = readFigure(c.value);
        // Text that is not a figure, such as one stored before the column became a number column,
        // is shown as it stands.
        return number ? heldFigureText(*number, fixedDecimalsPattern(type.decimals)) : c.value.toString();
    }
    case CellKind::Date:
        return c.value.typeId() == QMetaType::QDate ? Db::shownDate(c.value.toDate()) : c.value.toString();
    case CellKind::CheckBox:
        // The tick is reported through Qt::CheckStateRole; text here would be drawn beside the
        // box.
        return QString();
    case CellKind::Button:
        return type.buttonText;
    case CellKind::Text:
    case CellKind::Combo:
        break;
    }
    return c.value.toString();
}

// A code is stored beside the value without conversion or recomputing. It does count as content in
// isRowEmpty, so setting one in the last row can add a row below.
void SheetModel::setCellCode(int row, int column, const QString &code)
{
    cell(row, column).code = code;
    emitCellChanged(row, column);
    ensureBlankRow();
}

QString SheetModel::cellCode(int row, int column) const
{
    return cell(row, column).code;
}

void SheetModel::setCellId(int row, int column, const QString &id)
{
    cell(row, column).id = id;
    emitCellChanged(row, column);
    ensureBlankRow();
}

QString SheetModel::cellId(int row, int column) const
{
    return cell(row, column).id;
}

// Type, lock and background of the cell stay. No ensureBlankRow is needed, since clearing cannot
// fill the last row.
void SheetModel::clearCell(int row, int column)
{
    Cell &c = cell(row, column);
    c.value = QVariant();
    c.code.clear();
    c.id.clear();
    emitCellChanged(row, column);
    recomputeFormulas(row, column);
}

void SheetModel::setCellType(int row, int column, const CellType &type)
{
    // As with setColumnType, the stored value is not converted to the new type.
    cell(row, column).type = type;
    emitCellChanged(row, column);
}

CellType SheetModel::cellType(int row, int column) const
{
    const auto &own = cell(row, column).type;
    return own ? *own : m_columns.at(column).type;
}

void SheetModel::setCellLocked(int row, int column, bool locked)
{
    cell(row, column).locked = locked;
    emitCellChanged(row, column);
}

bool SheetModel::isCellLocked(int row, int column) const
{
    // The formula's lock is tested first, so setCellLocked(false) does not open a formula cell;
    // m_typingOverFormulas does.
    if (m_formulas.at(column) && !m_typingOverFormulas)
        return true;
    const auto &own = cell(row, column).locked;
    return own ? *own : m_columns.at(column).locked;
}

int SheetModel::comboIndex(int row, int column) const
{
    return int(cellType(row, column).items.indexOf(cell(row, column).value.toString()));
}

void SheetModel::setComboIndex(int row, int column, int index)
{
    const QStringList items = cellType(row, column).items;
    // An index outside the list, such as -1, empties the cell.
    setValue(row, column, index >= 0 && index < items.size() ? items.at(index) : QString());
}

void SheetModel::setCellBackground(int row, int column, const QColor &color)
{
    cell(row, column).background = color;
    emitCellChanged(row, column);
}

void SheetModel::setRowBackground(int row, const QColor &color)
{
    for (Cell &c : m_rows[size_t(row)])
        c.background = color;
    // One signal covers the whole row, and naming the role lets listeners skip the work a new
    // value would cause; SheetFigureWidths measures nothing for it.
    Q_EMIT dataChanged(index(row, 0), index(row, columnCount() - 1), {Qt::BackgroundRole});
}

void SheetModel::emitCellChanged(int row, int column)
{
    const QModelIndex changed = index(row, column);
    Q_EMIT dataChanged(changed, changed);
}

// A negative `changedColumn` recomputes every formula of the row; otherwise a formula runs when
// one of its operands changed, directly or through another formula. With G = E#*F# and H = G#+1, a
// change of E updates G, which joins changedColumns, and so H follows in the same pass. If H stood
// left of G, it would follow in the next pass.
void SheetModel::recomputeFormulas(int row, int changedColumn)
{
    const auto operand = [this, row](int column) { return column < columnCount() ? number(row, column) : 0.0; };
    QList<int> changedColumns;
    if (changedColumn >= 0)
        changedColumns.append(changedColumn);
    const auto reads = [&changedColumns](const SheetFormula &formula) {
        for (int operandColumn : formula.columns()) {
            if (changedColumns.contains(operandColumn))
                return true;
        }
        return false;
    };
    // A formula may read another formula column: a few passes settle every chain, and a circle
    // cannot keep the sheet busy for longer than that.
    for (int pass = 0; pass < int(m_formulas.size()); ++pass) {
        bool changed = false;
        for (int column = 0; column < columnCount(); ++column) {
            if (!m_formulas.at(column))
                continue;
            // A formula cell that was itself set keeps its value until an operand changes.
            if (changedColumn >= 0 && (column == changedColumn || !reads(*m_formulas.at(column))))
                continue;
            const auto result = m_formulas.at(column)->evaluate(operand);
            const CellType type = cellType(row, column);
            // A figure worked out is kept as it is shown: halves away from zero.
            QVariant value;
            // Without a result, as after a division by zero, the value stays invalid and the cell
            // becomes empty.
            if (result)
                value = type.kind == CellKind::Number ? cleanZero(roundShown(*result, type.decimals)) : *result;
            Cell &c = cell(row, column);
            if (c.value == value && c.value.isValid() == value.isValid())
                continue;
            // Stored directly and not through setValue, which would call this method again from
            // within its own loop.
            c.value = value;
            changed = true;
            if (!changedColumns.contains(column))
                changedColumns.append(column);
            emitCellChanged(row, column);
        }
        // A pass that changes nothing ends the work; a chain running left to right is settled by
        // the first pass, and the second confirms it.
        if (!changed)
            break;
    }
}

int SheetModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_rows.size());
}

int SheetModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_columns.size());
}

QVariant SheetModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || !checkIndex(index))
        return {};
    const Cell &c = cell(index.row(), index.column());
    const CellType type = cellType(index.row(), index.column());
    switch (role) {
    case Qt::DisplayRole:
        return displayText(c, type);
    case Qt::EditRole:
        return c.value;
    case Qt::CheckStateRole:
        if (type.kind == CellKind::CheckBox)
            return c.value.toBool() ? Qt::Checked : Qt::Unchecked;
        // Kinds without a box must return an invalid value here, as Qt's views draw a check box
        // for any valid state.
        return {};
    case Qt::TextAlignmentRole:
        if (type.kind == CellKind::Number)
            return QVariant::fromValue(Qt::AlignRight | Qt::AlignVCenter);
        if (type.kind == CellKind::CheckBox || type.kind == CellKind::Button)
            return QVariant::fromValue(Qt::AlignCenter);
        return QVariant::fromValue(Qt::AlignLeft | (type.multiLine ? Qt::AlignTop : Qt::AlignVCenter));
    case Qt::BackgroundRole:
        // A colour set on the cell wins over the shade of locked cells.
        if (c.background.isValid())
            return c.background;
        if (isCellLocked(index.row(), index.column()))
            return lockedColor();
        return {};
    case CellCodeRole:
        return c.code;
    case CellIdRole:
        return c.id;
    case CellKindRole:
        return int(type.kind);
    case ButtonTextRole:
        return type.buttonText;
    default:
        return {};
    }
}

// The way in for edits from views and delegates. Codes and ids are taken even on locked cells and
// do not emit cellEdited; a value must pass the flags, checkTyped and setValue in turn, and a
// failure at any of them leaves the cell as it was.
bool SheetModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
    if (!index.isValid() || !checkIndex(index))
        return false;
    const int row = index.row();
    const int column = index.column();
    switch (role) {
    case CellCodeRole:
        setCellCode(row, column, value.toString());
        return true;
    case CellIdRole:
        setCellId(row, column, value.toString());
        return true;
    case Qt::CheckStateRole:
    case Qt::EditRole:
        break;
    default:
        return false;
    }
    if (!(flags(index) & (Qt::ItemIsEditable | Qt::ItemIsUserCheckable)))
        return false;
    // A check state arrives as a number, so it is turned into the bool a check box cell stores; a
    // partial check counts as unticked.
    const QVariant typed = role == Qt::CheckStateRole ? QVariant(value.toInt() == Qt::Checked) : value;
    if (!checkTyped(row, column, typed) || !setValue(row, column, typed))
        return false;
    // Also sent when the edit left the same value, since setValue reports success for that.
    Q_EMIT cellEdited(row, column);
    return true;
}

Qt::ItemFlags SheetModel::flags(const QModelIndex &index) const
{
    if (!index.isValid() || !checkIndex(index))
        return Qt::NoItemFlags;
    Qt::ItemFlags result = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    // A locked cell can still be selected and read.
    if (isCellLocked(index.row(), index.column()))
        return result;
    switch (cellType(index.row(), index.column()).kind) {
    case CellKind::CheckBox:
        // Without ItemIsEditable the views open no editor for a check box; setData accepts either
        // flag.
        return result | Qt::ItemIsUserCheckable;
    case CellKind::Button:
        return result;
    default:
        return result | Qt::ItemIsEditable;
    }
}

QVariant SheetModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (role != Qt::DisplayRole)
        return {};
    // Rows are numbered from 1, matching the row named in checkStorable's message.
    if (orientation == Qt::Vertical)
        return section + 1;
    return section >= 0 && section < m_columns.size() ? QVariant(m_columns.at(section).title) : QVariant();
}

} // namespace Dovrak

#include "moc_sheetmodel.cpp"
