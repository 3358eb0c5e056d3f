/*
 * Turns rows from a query, from memory or from a grid into records of a RecordSet. Query and
 * memory rows share one path: pairFields matches columns to fields once, then appendRow converts
 * each row's values by field type. Rows in memory are first split into pieces with record sets of
 * their own, joined in row order only when no stop was asked for. Grid rows take another path,
 * where a cell's position gives its field name and its text is stored, read as a date or left out.
 */
#include "common/print/recordfeed.h"

#include "common/db/dates.h"
#include "common/db/numbers.h"
#include "common/print/pieces.h"

#include <QDateTime>
#include <QSqlQuery>
#include <QSqlRecord>

#include <vector>

namespace Dovrak::Print {

namespace {

// Ties a position in the source row to a position in the template's fields, so that names are
// compared once per fetch and not once per row.
struct FieldPair
{
    int column;
    int field;
};

// For each template field, in field order, the first source column of the same name.
QList<FieldPair> pairFields(const RecordSet &records, const QStringList &columns)
{
    QList<FieldPair> pairs;
    for (int f = 0; f < records.fieldCount(); ++f) {
        const QString name = records.fields().at(f).name;
        for (int c = 0; c < columns.size(); ++c) {
            if (columns.at(c).compare(name, Qt::CaseInsensitive) == 0) {
                // Stopping at the first match gives a field at most one pair: with columns "Name"
                // and "NAME", the later one is ignored. A field without a match gets no pair and
                // stays unset in all records.
                pairs.append(FieldPair{c, f});
                break;
            }
        }
    }
    return pairs;
}

// Values that already are dates or times are taken directly; anything else is read as text, from
// the most specific form to a date alone, which becomes the start of that day. An invalid result
// means that no form matched.
QDateTime toDateTime(const QVariant &value)
{
    if (value.metaType().id() == QMetaType::QDateTime)
        return value.toDateTime();
    if (value.metaType().id() == QMetaType::QDate)
        return value.toDate().startOfDay();
    const QString text = value.toString().trimmed();
    QDateTime dt = QDateTime::fromString(text, Qt::ISODate);
    if (!dt.isValid())
        dt = QDateTime::fromString(text, QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    if (!dt.isValid()) {
        const QDate d = Db::parseDate(text);
        if (d.isValid())
            dt = d.startOfDay();
    }
    return dt;
}

// The slash and dot forms are tried only when Db::parseDate gives no valid date. Their single M
// and d accept one or two digits, so "2024/3/5" and "2024.11.20" are both read.
QDate parseCellDate(const QString &text)
{
    const QString t = text.trimmed();
    QDate d = Db::parseDate(t);
    if (!d.isValid())
        d = QDate::fromString(t, QStringLiteral("yyyy/M/d"));
    if (!d.isValid())
        d = QDate::fromString(t, QStringLiteral("yyyy.M.d"));
    return d;
}

void appendRow(RecordSet &records, const QList<FieldPair> &pairs, const QVariantList &row)
{
    // Starts with an invalid value for each field, so whatever the loop skips prints empty: an
    // unpaired field, a null, or a column beyond the end of a short row.
    QVector<QVariant> values(records.fieldCount());
    for (const FieldPair &pair : pairs) {
        if (pair.column >= row.size())
            continue;
        const QVariant &value = row.at(pair.column);
        if (!value.isNull())
            values[pair.field] = convertForField(records.fields().at(pair.field).type, value);
    }
    records.addRow(std::move(values));
}

} // namespace

QVariant convertForField(int typeCode, const QVariant &value)
{
    bool ok = true;
    switch (typeCode) {
    case 1:
        return value.toString();
    case 2: {
        // Whole numbers are tried first; a text such as "2.6" fails here, is read as a double and
        // rounded to 3.
        const qint64 n = value.toLongLong(&ok);
        if (!ok) {
            const double d = value.toDouble(&ok);
            return ok ? QVariant(int(Round(d))) : QVariant();
        }
        // A whole number outside the 32-bit range, such as 3000000000, leaves the field unset
        // instead of wrapping round to another figure.
        return ok && n >= INT32_MIN && n <= INT32_MAX ? QVariant(int(n)) : QVariant();
    }
    case 3: {
        const double d = value.toDouble(&ok);
        return ok ? QVariant(d) : QVariant();
    }
    case 5:
        // Texts are not left to QVariant::toBool, which takes nearly any non-empty text for true.
        // Here "0.0" is false, "2" is true and "yes" does not convert.
        if (value.metaType().id() == QMetaType::QString) {
            const QString t = value.toString().trimmed().toLower();
            if (t == u"true" || t == u"false")
                return t == u"true";
            const double d = t.toDouble(&ok);
            return ok ? QVariant(d != 0) : QVariant();
        }
        return value.toBool();
    case 6: {
        const QDateTime dt = toDateTime(value);
        return dt.isValid() ? QVariant(dt) : QVariant();
    }
    default:
        return value;
    }
}

int fetchRecordsFromQuery(RecordSet &records, QSqlQuery &query)
{
    const QSqlRecord header = query.record();
    QStringList columns;
    for (int c = 0; c < header.count(); ++c)
        columns.append(header.fieldName(c));
    const QList<FieldPair> pairs = pairFields(records, columns);
    int appended = 0;
    // One row buffer serves the whole query; appendRow stores values of its own, so overwriting
    // the buffer for the next record is harmless.
    QVariantList row(columns.size());
    while (query.next()) {
        for (int c = 0; c < columns.size(); ++c)
            row[c] = query.value(c);
        appendRow(records, pairs, row);
        ++appended;
    }
    return appended;
}

int fetchRecordsFromRows(RecordSet &records, const QStringList &columns, const QList<QVariantList> &rows)
{
    fetchRecordsFromRows(records, columns, rows, {});
    // The number of rows is also the number of records, since appendRow adds a record even for a
    // row that sets no field.
    return int(rows.size());
}

bool fetchRecordsFromRows(RecordSet &records, const QStringList &columns, const QList<QVariantList> &rows,
                          const StepProgress &progress)
{
    const QList<FieldPair> pairs = pairFields(records, columns);
    // The pairs and rows are captured by reference and only read, which lets the pieces share
    // them; both outlive the call that uses them.
    return appendRecordsInPieces(records, rows.size(), progress, [&pairs, &rows](RecordSet &piece) -> RowFeed {
        return [&piece, &pairs, &rows](qint64 row) { appendRow(piece, pairs, rows.at(row)); };
    });
}

bool appendRecordsInPieces(RecordSet &records, qint64 rows, const StepProgress &progress,
                           const std::function<RowFeed(RecordSet &piece)> &feedFor)
{
    const int pieceCount = piecesFor(rows, records.fieldCount());
    // All pieces exist before the first feed is made. Each feed may hold a reference to its piece,
    // and growing this vector later would leave those references dangling.
    std::vector<RecordSet> pieces(size_t(pieceCount), RecordSet(records.fields()));
    std::vector<RowFeed> feeds;
    for (RecordSet &piece : pieces)
        feeds.push_back(feedFor(piece));
    // On a stop the pieces are simply dropped; `records` has not been touched yet, so the caller
    // sees either all the rows or none.
    if (!readInPieces(rows, pieceCount, progress, [&feeds](int piece, qint64 row) { feeds[size_t(piece)](row); }))
        return false;
    for (RecordSet &piece : pieces)
        records.appendRecords(std::move(piece));
    return true;
}

void appendGridRecord(RecordSet &records, const QStringList &visibleCellTexts, const QList<int> &numericTypes)
{
    GridRecordFeed(records, numericTypes).append(visibleCellTexts);
}

GridRecordFeed::GridRecordFeed(RecordSet &records, QList<int> numericTypes)
    : m_records(records), m_numericTypes(std::move(numericTypes))
{ }

// Fills the list up to the column asked for, so asking for column 2 first also settles 0 and 1.
// Cell 0 looks for field "f1", cell 1 for "f2". Types 1 and 8 are tested before the numeric types,
// so listing them there changes nothing. The reference holds until the list grows again.
const GridRecordFeed::Cell &GridRecordFeed::cell(int column)
{
    while (m_cells.size() <= column) {
        Cell cell;
        cell.field = m_records.fieldIndex(u'f' + QString::number(m_cells.size() + 1));
        const int type = cell.field >= 0 ? m_records.fields().at(cell.field).type : 0;
        if (type == 1)
            cell.take = Take::Text;
        else if (type == 8)
            cell.take = Take::Date;
        else if (cell.field >= 0 && m_numericTypes.contains(type))
            cell.take = Take::Figure;
        m_cells.append(cell);
    }
    return m_cells.at(column);
}

void GridRecordFeed::append(const QStringList &visibleCellTexts)
{
    // The copy shares its data until the other overload changes a text, which detaches it, so the
    // caller's list keeps its texts.
    QStringList texts = visibleCellTexts;
    append(std::move(texts));
}

void GridRecordFeed::append(QStringList &&visibleCellTexts)
{
    m_records.append();
    for (int k = 0; k < visibleCellTexts.size(); ++k) {
        const Cell &taken = cell(k);
        QString &text = visibleCellTexts[k];
        switch (taken.take) {
        case Take::Text:
            m_records.setValue(taken.field, QVariant(std::move(text)));
            break;
        case Take::Date:
            // A text that is no date sets nothing, and the field keeps the invalid value that
            // append() gave it.
            if (const QDate date = parseCellDate(text); date.isValid())
                m_records.setValue(taken.field, date);
            break;
        case Take::Figure:
            if (!text.isEmpty())
                m_records.setValue(taken.field, QVariant(std::move(text)));
            break;
        case Take::Nothing:
            break;
        }
    }
    m_records.post();
}

double scaleDetailColumns(Table &table, const QList<int> &visibleGridWidths)
{
    qint64 gridTotal = 0;
    for (int w : visibleGridWidths)
        gridTotal += w;
    double reportTotal = 0;
    for (const Column &c : std::as_const(table.columns))
        reportTotal += c.width;
    // With detail columns of 20, 30 and 50 mm and grid widths 100 and 300, the ratio is 100 / 400
    // = 0.25: the first two columns become 25 and 75 mm, and the third stays at 50. The test for 0
    // avoids a division by zero.
    const double ratio = gridTotal != 0 ? Round(reportTotal / double(gridTotal), 8) : 0.0;
    const qsizetype mapped = std::min(table.columns.size(), visibleGridWidths.size());
    for (qsizetype k = 0; k < mapped; ++k)
        table.columns[k].width = std::max(0.0, ratio * visibleGridWidths.at(k));
    return ratio;
}

} // namespace Dovrak::Print
