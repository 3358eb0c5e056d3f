#pragma once

#include <QAbstractTableModel>
#include <QStringList>

#include <vector>

class QSqlQuery;

namespace Dovrak {

// The members have initialisers, so that a column or row written as {title} or {values, id} leaves
// the rest at its default without a missing-initialiser warning.
struct ListGridColumn
{
    QString title;
    // Display format: a number pattern of formatNumber ("#,###0.00"), a date pattern ("yyyy-mm-dd",
    // letters of either case; the set's blank date and a missing date show empty), or empty to show
    // the value as it is.
    QString format{};
    Qt::Alignment alignment = Qt::AlignLeft | Qt::AlignVCenter;
    bool hidden = false;
    // Its values are codes (a record's code, its category's, a looked-up record's): printed whole,
    // whatever their characters.
    bool codes = false;
};

// The format a list column shows its values in: the one its set-up gives it, or for a column of
// dates without one the plain date pattern, so that a date nobody entered shows empty there too.
inline QString listColumnFormat(const QString &setUpFormat, bool holdsDates)
{
    return setUpFormat.isEmpty() && holdsDates ? QStringLiteral("yyyy-mm-dd") : setUpFormat;
}

// The kind of a row: subtotal and total rows are drawn bold and stay where they are when the grid
// is sorted.
enum class ListRowKind { Data, Subtotal, Total };

struct ListGridRow
{
    QVariantList values;
    QVariant id; // the record behind the row (bill id, item id …)
    ListRowKind kind = ListRowKind::Data;
    int mergeFrom = -1;    // merged cells: columns mergeFrom … mergeFrom + mergeCount − 1
    int mergeCount = 0;    // show the value of column mergeFrom across them
    QVariant foreground{}; // text colour of the whole row (QColor); none = the view's
};

// The rows of a list grid (the flex grid of lists and results), held in memory. A window sets the
// columns, then fills the rows from a query (loadQuery) or from rows it built (setRows), and reads
// back values, shown texts and row ids. Sorting by a column sorts the data rows between subtotal
// and total rows and leaves those rows in place. Display texts are made on demand for the rows in
// view, so fifty thousand rows cost only their values.
class ListGridModel : public QAbstractTableModel
{
    Q_OBJECT
public:
    enum Role { RowIdRole = Qt::UserRole + 1, RowKindRole };

    explicit ListGridModel(QObject *parent = nullptr);

    void setColumns(const QList<ListGridColumn> &columns);
    const QList<ListGridColumn> &columns() const { return m_columns; }
    const ListGridColumn &column(int column) const { return m_columns.at(column); }
    void setColumnTitle(int column, const QString &title);
    void setColumnFormat(int column, const QString &format);
    void setColumnAlignment(int column, Qt::Alignment alignment);

    void setRows(std::vector<ListGridRow> rows);
    void appendRow(ListGridRow row);
    void clearRows();
    // Replaces the rows by those of an executed query: one column per field, in field order (the
    // columns set earlier keep their titles and formats; missing ones are added with the field name).
    // `idField` names the field whose value becomes the row id (empty: none).
    void loadQuery(QSqlQuery &query, const QString &idField = QString());

    const ListGridRow &row(int row) const { return m_rows[size_t(row)]; }
    QVariant value(int row, int column) const;
    QString text(int row, int column) const;
    QVariant rowId(int row) const { return m_rows[size_t(row)].id; }
    void setValue(int row, int column, const QVariant &value);
    // The text colour of a whole row (a QColor), or an invalid QVariant for the view's own colour.
    void setRowForeground(int row, const QVariant &color);
    bool removeRows(int row, int count, const QModelIndex &parent = {}) override;

    // The text shown for a value under a format (also used by printing and export). A figure that no
    // cell holds at the format's decimals, of any row, shows the words for it (heldFigureText), never
    // the figure.
    static QString formatValue(const QVariant &value, const QString &format);

    // QAbstractItemModel
    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    // Horizontally also the column's number pattern (ColumnNumberFormatRole) and, for a column of codes
    // or with a pattern, its kind (ColumnKindRole): codes, else dates or numbers by the pattern.
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    void sort(int column, Qt::SortOrder order = Qt::AscendingOrder) override;

Q_SIGNALS:
    void columnsReset();

private:
    void padRow(ListGridRow &row) const;
    void sortBlock(std::vector<int> &order, size_t begin, size_t end, int column, Qt::SortOrder sortOrder) const;

    QList<ListGridColumn> m_columns;
    std::vector<ListGridRow> m_rows;
};

} // namespace Dovrak
