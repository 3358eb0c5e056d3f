/*
 * Holds the rows and columns of a list in memory and serves them to views as raw values, formatted
 * texts, fonts and colours. Rows come in through setRows, appendRow or loadQuery and are padded to
 * the column count, which the index-based access elsewhere relies on. Display texts pass through
 * formatValue, which chooses between date, number and plain text by the column's pattern. Sorting
 * works on the raw values, reorders the stored rows themselves and carries the views' persistent
 * indexes along.
 */
#include "common/ui/listgridmodel.h"

#include "common/db/dates.h"
#include "common/db/numbers.h"
#include "common/io/modelexport.h"
#include "common/io/spreadsheetwriter.h"
#include "common/ui/columnkind.h"

#include <QDateTime>
#include <QFont>
#include <QSqlQuery>
#include <QSqlRecord>

#include <algorithm>
#include <numeric>

namespace Dovrak {

namespace {

// "yyyy-mm-dd" is a date pattern and "#,###0.00" a number pattern; one with only months or times
// counts as a number pattern as well.
bool isDateFormat(const QString &format)
{
    return format.contains(QLatin1String("yy"), Qt::CaseInsensitive) || format.contains(QLatin1String("dd"), Qt::CaseInsensitive);
}

// What a column is (ColumnKind), where its set-up says: codes where it holds them, else dates or numbers
// by its pattern; nothing for a column without either.
QVariant columnKind(const ListGridColumn &column)
{
    // Tested first, so a code column that also has a pattern still counts as codes.
    if (column.codes)
        return int(ColumnKind::Code);
    if (column.format.isEmpty())
        return {};
    return int(isDateFormat(column.format) ? ColumnKind::Date : ColumnKind::Number);
}

// The grid's date patterns write months as "mm" and minutes as "nn"; Qt writes "MM" and "mm".
QString qtDateFormat(const QString &format)
{
    QString result = format;
    // Months have to be done before minutes, or the new "mm" would be turned into months too:
    // "yyyy-mm-dd hh:nn" becomes "yyyy-MM-dd hh:nn", then "yyyy-MM-dd hh:mm".
    result.replace(u'm', u'M');
    result.replace(QLatin1String("nn"), QLatin1String("mm"), Qt::CaseInsensitive);
    result.replace(QLatin1String("YYYY"), QLatin1String("yyyy"));
    result.replace(QLatin1String("DD"), QLatin1String("dd"));
    return result;
}

// Also accepts a text that reads as a number, such as " 12.5 ", but not one with group separators
// such as "1,234". The number may be used only when the result is true.
bool isNumeric(const QVariant &value, double &number)
{
    bool ok = isSpreadsheetNumber(value);
    if (ok)
        number = value.toDouble();
    else if (value.typeId() == QMetaType::QString)
        number = value.toString().trimmed().toDouble(&ok);
    return ok;
}

// What a value sorts by: empty values first, then numbers by value, then texts by their characters.
struct SortKey
{
    int rank = 0; // 0 empty, 1 number, 2 text
    double number = 0;
    QString text;
};

SortKey sortKey(const QVariant &value)
{
    SortKey key;
    if (value.isNull() || !value.isValid())
        return key;
    // Texts are kept out although isNumeric would read them, so a column of text codes sorts by
    // characters: "10" comes before "9".
    if (value.typeId() != QMetaType::QString && isNumeric(value, key.number)) {
        key.rank = 1;
        return key;
    }
    key.rank = 2;
    key.text = value.toString();
    return key;
}

int compareKeys(const SortKey &a, const SortKey &b)
{
    // Values of different ranks never get compared by content. Descending order turns the ranks
    // round as well, so empty values come last.
    if (a.rank != b.rank)
        return a.rank < b.rank ? -1 : 1;
    if (a.rank == 1)
        return a.number < b.number ? -1 : (b.number < a.number ? 1 : 0);
    return a.text.compare(b.text);
}

} // namespace

ListGridModel::ListGridModel(QObject *parent) : QAbstractTableModel(parent) { }

QString ListGridModel::formatValue(const QVariant &value, const QString &format)
{
    if (!value.isValid() || value.isNull())
        return QString();
    if (format.isEmpty()) {
        if (value.typeId() == QMetaType::Double)
            return plainNumberText(value.toDouble());
        return value.toString();
    }
    if (isDateFormat(format)) {
        // A date without a time becomes midnight of that day.
        const QDateTime moment = value.typeId() == QMetaType::QDate ? QDateTime(value.toDate(), QTime()) : value.toDateTime();
        const QDateTime parsed = moment.isValid() ? moment : QDateTime::fromString(value.toString(), Qt::ISODate);
        // A text that cannot be read as a date is shown as it stands.
        if (!parsed.isValid())
            return value.toString();
        // The set's blank date stands for no date.
        return Db::isBlankDate(parsed.date()) ? QString() : parsed.toString(qtDateFormat(format));
    }
    double number = 0;
    // Number texts are formatted like numbers; other text under a number pattern is shown
    // unchanged.
    if (isNumeric(value, number))
        return heldFigureText(number, format);
    return value.toString();
}

void ListGridModel::setColumns(const QList<ListGridColumn> &columns)
{
    beginResetModel();
    m_columns = columns;
    // Existing rows are kept and padded inside the reset, so a view never meets a row shorter than
    // the columns.
    for (ListGridRow &row : m_rows)
        padRow(row);
    endResetModel();
    // Comes after the reset has ended, so that listeners work on a view that already knows the new
    // columns.
    Q_EMIT columnsReset();
}

void ListGridModel::setColumnTitle(int column, const QString &title)
{
    // The column has to exist, as here and in the next two setters the index is not checked.
    m_columns[column].title = title;
    Q_EMIT headerDataChanged(Qt::Horizontal, column, column);
}

void ListGridModel::setColumnFormat(int column, const QString &format)
{
    m_columns[column].format = format;
    // Without rows there is no cell to name in the signal.
    if (!m_rows.empty())
        Q_EMIT dataChanged(index(0, column), index(rowCount() - 1, column), {Qt::DisplayRole});
}

void ListGridModel::setColumnAlignment(int column, Qt::Alignment alignment)
{
    m_columns[column].alignment = alignment;
    if (!m_rows.empty())
        Q_EMIT dataChanged(index(0, column), index(rowCount() - 1, column), {Qt::TextAlignmentRole});
}

void ListGridModel::padRow(ListGridRow &row) const
{
    // Only lengthens: a row of 3 values under 5 columns gets two empty ones, while surplus values
    // stay in the row.
    while (row.values.size() < m_columns.size())
        row.values.append(QVariant());
}

void ListGridModel::setRows(std::vector<ListGridRow> rows)
{
    beginResetModel();
    m_rows = std::move(rows);
    for (ListGridRow &row : m_rows)
        padRow(row);
    endResetModel();
}

void ListGridModel::appendRow(ListGridRow row)
{
    padRow(row);
    // First and last are the same new row: with 5 rows present it is row 5. The announcement has
    // to come before the row is added.
    beginInsertRows({}, rowCount(), rowCount());
    m_rows.push_back(std::move(row));
    endInsertRows();
}

void ListGridModel::clearRows()
{
    setRows({});
}

void ListGridModel::setRowForeground(int row, const QVariant &color)
{
    m_rows[size_t(row)].foreground = color;
    Q_EMIT dataChanged(index(row, 0), index(row, columnCount() - 1), {Qt::ForegroundRole});
}

bool ListGridModel::removeRows(int row, int count, const QModelIndex &parent)
{
    // With 5 rows, row 3 and count 2 pass, but row 4 and count 2 are refused and nothing is
    // removed.
    if (parent.isValid() || row < 0 || count < 1 || size_t(row + count) > m_rows.size())
        return false;
    // The last row is inclusive here, while the end given to erase is one past it.
    beginRemoveRows({}, row, row + count - 1);
    m_rows.erase(m_rows.begin() + row, m_rows.begin() + row + count);
    endRemoveRows();
    return true;
}

void ListGridModel::loadQuery(QSqlQuery &query, const QString &idField)
{
    const QSqlRecord record = query.record();
    QList<ListGridColumn> columns = m_columns;
    // Starts after the columns already set: 2 columns and 5 fields add three, titled by their
    // field names.
    for (int field = int(columns.size()); field < record.count(); ++field) {
        ListGridColumn column;
        column.title = record.fieldName(field);
        columns.append(column);
    }
    // An unknown field name also gives -1, and the rows then have no id.
    const int idIndex = idField.isEmpty() ? -1 : record.indexOf(idField);

    std::vector<ListGridRow> rows;
    // Reads on from the query's present position, so records already fetched by the caller are not
    // loaded.
    while (query.next()) {
        ListGridRow row;
        row.values.reserve(record.count());
        for (int field = 0; field < record.count(); ++field)
            row.values.append(query.value(field));
        if (idIndex >= 0)
            row.id = row.values.at(idIndex);
        rows.push_back(std::move(row));
    }
    // The columns go in before the rows, so that setRows pads to the new count.
    if (columns.size() != m_columns.size())
        setColumns(columns);
    setRows(std::move(rows));
}

QVariant ListGridModel::value(int row, int column) const
{
    // A column out of range gives an empty value; the row has to exist.
    return m_rows[size_t(row)].values.value(column);
}

QString ListGridModel::text(int row, int column) const
{
    return formatValue(value(row, column), m_columns.at(column).format);
}

void ListGridModel::setValue(int row, int column, const QVariant &value)
{
    // Unlike value(), this needs both the row and the column to exist.
    m_rows[size_t(row)].values[column] = value;
    const QModelIndex changed = index(row, column);
    Q_EMIT dataChanged(changed, changed);
}

int ListGridModel::rowCount(const QModelIndex &parent) const
{
    // The table is flat, so a cell has no child rows.
    return parent.isValid() ? 0 : int(m_rows.size());
}

int ListGridModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_columns.size());
}

QVariant ListGridModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || !checkIndex(index))
        return {};
    const ListGridRow &row = m_rows[size_t(index.row())];
    switch (role) {
    case Qt::DisplayRole:
        return text(index.row(), index.column());
    case Qt::EditRole:
        // Editing and reading code gets the stored value, not the formatted text.
        return row.values.value(index.column());
    case Qt::TextAlignmentRole:
        return QVariant::fromValue(m_columns.at(index.column()).alignment);
    case Qt::FontRole:
        if (row.kind != ListRowKind::Data) {
            QFont bold;
            bold.setBold(true);
            return bold;
        }
        return {};
    case Qt::ForegroundRole:
        return row.foreground;
    case RowIdRole:
        return row.id;
    case RowKindRole:
        return int(row.kind);
    default:
        return {};
    }
}

QVariant ListGridModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Horizontal && section >= 0 && section < m_columns.size()) {
        if (role == Qt::DisplayRole)
            return m_columns.at(section).title;
        if (role == Qt::TextAlignmentRole)
            return QVariant::fromValue(Qt::AlignCenter);
        // A date pattern is held back here, so a reader of this role never takes it for a number
        // format.
        if (role == ColumnNumberFormatRole && !isDateFormat(m_columns.at(section).format))
            return m_columns.at(section).format;
        if (role == ColumnKindRole)
            return columnKind(m_columns.at(section));
        return {};
    }
    if (orientation == Qt::Vertical && role == Qt::DisplayRole)
        return section + 1;
    return {};
}

// Sorts the row numbers in order[begin, end) by one column. Keys and positions count from the
// start of the block, and an empty block is left as it is.
void ListGridModel::sortBlock(std::vector<int> &order, size_t begin, size_t end, int column, Qt::SortOrder sortOrder) const
{
    // Keys are taken once per row, not once per comparison.
    std::vector<SortKey> keys;
    keys.reserve(end - begin);
    for (size_t i = begin; i < end; ++i)
        keys.push_back(sortKey(m_rows[size_t(order[i])].values.value(column)));
    std::vector<size_t> positions(end - begin);
    std::iota(positions.begin(), positions.end(), size_t(0));
    // Each direction has its own strict comparison, so rows with equal keys keep their present
    // order in descending sorts too.
    std::stable_sort(positions.begin(), positions.end(), [&](size_t a, size_t b) {
        const int result = compareKeys(keys[a], keys[b]);
        return sortOrder == Qt::AscendingOrder ? result < 0 : result > 0;
    });
    // Collected separately, because order is still being read while the result is built.
    std::vector<int> sorted;
    sorted.reserve(positions.size());
    for (size_t position : positions)
        sorted.push_back(order[begin + position]);
    std::copy(sorted.begin(), sorted.end(), order.begin() + qsizetype(begin));
}

void ListGridModel::sort(int column, Qt::SortOrder order)
{
    if (column < 0 || column >= columnCount() || m_rows.empty())
        return;
    Q_EMIT layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);

    // Data rows are sorted within each run between subtotal or total rows; those rows keep their place.
    std::vector<int> newOrder(m_rows.size());
    std::iota(newOrder.begin(), newOrder.end(), 0);
    size_t blockStart = 0;
    // Runs one step past the last row to sort the final run; the size test comes first so that no
    // row is read there. For Data, Data, Subtotal, Data, Total the blocks are [0, 2), [3, 4) and
    // the empty [5, 5).
    for (size_t i = 0; i <= m_rows.size(); ++i) {
        if (i == m_rows.size() || m_rows[i].kind != ListRowKind::Data) {
            sortBlock(newOrder, blockStart, i, column, order);
            blockStart = i + 1;
        }
    }

    std::vector<ListGridRow> sorted;
    sorted.reserve(m_rows.size());
    // The inverse of newOrder, from old row to new: {2, 0, 1} gives {1, 2, 0}.
    std::vector<int> newPosition(m_rows.size());
    for (size_t i = 0; i < newOrder.size(); ++i) {
        // Each row number occurs once in newOrder, so no row is moved from twice.
        sorted.push_back(std::move(m_rows[size_t(newOrder[i])]));
        newPosition[size_t(newOrder[i])] = int(i);
    }
    m_rows = std::move(sorted);

    // Selections and the current cell rest on persistent indexes; remapping them keeps them on the
    // same records rather than the same row numbers.
    const QModelIndexList oldIndexes = persistentIndexList();
    QModelIndexList newIndexes;
    newIndexes.reserve(oldIndexes.size());
    for (const QModelIndex &old : oldIndexes)
        newIndexes.append(index(newPosition[size_t(old.row())], old.column()));
    changePersistentIndexList(oldIndexes, newIndexes);
    Q_EMIT layoutChanged({}, QAbstractItemModel::VerticalSortHint);
}

} // namespace Dovrak

#include "moc_listgridmodel.cpp"
