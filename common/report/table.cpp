/*
 * Keeps a report's cells in one flat array, row after row, and their texts in a separate list that
 * text cells point into by index. A row is appended with all its cells empty, and its cells are
 * set afterwards. Texts are only ever added behind those held, so an index stays good until the
 * rows are cleared. The readers choose by the cell's type, and only displayText applies the
 * column's format.
 */
#include "common/report/table.h"

#include "common/db/dates.h"
#include "common/db/numbers.h"

#include <QDateTime>

namespace Dovrak::Report {

namespace {

// A date pattern ("yyyy-mm-dd", letters of either case) rather than a number pattern.
bool isDatePattern(const QString &format)
{
    // "yyyy-mm-dd" counts by its y or d; "#,###.##" has neither and stays a number pattern.
    const QString lower = format.toLower();
    return lower.contains(u'y') || lower.contains(u'd');
}

} // namespace

Table::Table(QList<Column> columns, int headerRows) : m_columns(std::move(columns))
{
    setHeaderRows(headerRows);
}

void Table::setColumns(QList<Column> columns)
{
    m_columns = std::move(columns);
    // The column count is the width of a row in the cell array, so cells laid out for the old
    // columns cannot stay.
    clearRows();
}

const HeaderSpan *Table::spanAt(int headerRow, int column) const
{
    // The ends are exclusive: a span at column 10 with 4 columns covers 10 to 13. The first span
    // that covers the place wins.
    for (const HeaderSpan &span : m_spans) {
        if (headerRow >= span.row && headerRow < span.row + span.rowCount && column >= span.column
            && column < span.column + span.columnCount)
            return &span;
    }
    return nullptr;
}

int Table::appendRow(RowKind kind, DrillKeys drill)
{
    m_rows.push_back(RowInfo{kind, false, -1, std::move(drill)});
    // Keeps the array at rows × columns cells: with 18 columns, the third row starts at cell 36.
    m_cells.insert(m_cells.end(), size_t(columnCount()), Cell());
    return rowCount() - 1;
}

void Table::reserveRows(int count, int textsPerRow)
{
    m_rows.reserve(HugePageBlocks<RowInfo>::reservation(m_rows.size() + size_t(count)));
    m_cells.reserve(HugePageBlocks<Cell>::reservation(m_cells.size() + size_t(count) * size_t(columnCount())));
    if (textsPerRow > 0)
        m_texts.reserve(m_texts.size() + qsizetype(count) * textsPerRow);
}

void Table::clearRows()
{
    m_rows.clear();
    m_cells.clear();
    // The texts go together with the cells, whose indexes would otherwise point at nothing.
    m_texts.clear();
}

void Table::setNumber(int r, int c, double value)
{
    Cell &cell = cellRef(r, c);
    cell.m_type = Cell::Type::Number;
    cell.m_number = value;
    cell.m_text = -1;
}

void Table::setText(int r, int c, const QString &text)
{
    if (text.isEmpty()) {
        clear(r, c);
        return;
    }
    // Each call adds an entry, even for a text already held, and overwriting the cell later leaves
    // the entry in the list.
    m_texts.append(text);
    setSharedText(r, c, qint32(m_texts.size() - 1));
}

qint32 Table::addSharedTexts(const QStringList &texts)
{
    const auto first = qint32(m_texts.size());
    m_texts.append(texts);
    return first;
}

qint32 Table::addSharedTexts(QStringList &&texts)
{
    // Text i of the list passed gets index first + i: with 5 texts held, the third one added is 7.
    const auto first = qint32(m_texts.size());
    if (m_texts.isEmpty())
        m_texts = std::move(texts);
    else
        m_texts.append(std::move(texts));
    return first;
}

void Table::setSharedText(int r, int c, qint32 index)
{
    // The index must lie within the list. An empty text makes an empty cell, as in setText, so no
    // cell of type Text is left without characters.
    if (m_texts.at(index).isEmpty()) {
        clear(r, c);
        return;
    }
    Cell &cell = cellRef(r, c);
    cell.m_type = Cell::Type::Text;
    cell.m_number = 0;
    cell.m_text = index;
}

void Table::clear(int r, int c)
{
    cellRef(r, c) = Cell();
}

void Table::setValue(int r, int c, const QVariant &value)
{
    if (!value.isValid() || value.isNull()) {
        clear(r, c);
        return;
    }
    switch (value.typeId()) {
    case QMetaType::Double:
    case QMetaType::Float:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
        // Whole numbers beyond 2^53 lose digits as a double: 9007199254740993 is kept as
        // 9007199254740992.
        setNumber(r, c, value.toDouble());
        return;
    case QMetaType::QDate:
        setText(r, c, Db::shownDate(value.toDate()));
        return;
    default:
        setText(r, c, value.toString());
    }
}

double Table::number(int r, int c) const
{
    const Cell &cell = this->cell(r, c);
    // Texts and empty cells give 0 here; figure() tells them from a real zero.
    return cell.m_type == Cell::Type::Number ? cell.m_number : 0.0;
}

QString Table::cellText(int r, int c) const
{
    const Cell &cell = this->cell(r, c);
    switch (cell.m_type) {
    case Cell::Type::Number:
        // Fifteen significant digits drop the binary remainder of sums: 0.1 + 0.2 gives "0.3".
        return QString::number(cleanZero(cell.m_number), 'g', 15);
    case Cell::Type::Text:
        return m_texts.at(cell.m_text);
    case Cell::Type::Empty:
        break;
    }
    return QString();
}

QVariant Table::value(int r, int c) const
{
    const Cell &cell = this->cell(r, c);
    switch (cell.m_type) {
    case Cell::Type::Number:
        return cell.m_number;
    case Cell::Type::Text:
        return m_texts.at(cell.m_text);
    case Cell::Type::Empty:
        break;
    }
    return QVariant();
}

std::optional<double> Table::figure(int r, int c) const
{
    const Cell &cell = this->cell(r, c);
    return cell.m_type == Cell::Type::Number ? std::optional<double>(cell.m_number) : std::nullopt;
}

void Table::figures(int c, int first, std::span<double> into) const
{
    const size_t columns = size_t(columnCount());
    // Steps down one column by a whole row at a time: with 18 columns, first 2 and c 11 start at
    // cell 47, then 65. The caller must keep first + into.size() within the row count, as nothing
    // checks it here.
    const Cell *cell = m_cells.data() + size_t(first) * columns + size_t(c);
    for (size_t i = 0; i < into.size(); ++i, cell += columns)
        into[i] = cell->m_type == Cell::Type::Number ? cell->m_number : NoFigure;
}

QString Table::displayText(int r, int c) const
{
    const Cell &cell = this->cell(r, c);
    const QString &format = m_columns.at(c).format;
    // A number under a date pattern or no format shows as its plain digits.
    if (cell.m_type != Cell::Type::Number || format.isEmpty() || isDatePattern(format))
        return cellText(r, c);
    return heldFigureText(cleanZero(cell.m_number), format);
}

} // namespace Dovrak::Report
