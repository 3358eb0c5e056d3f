#include "bills/core/storedcomparison.h"

#include "common/db/dates.h"
#include "common/db/sqlitestatement.h"

#include <QDate>

#include <algorithm>
#include <cmath>

namespace Dovrak::Bills {

namespace {

// A null text written into a column of texts, which keeps '' for "no text".
bool isNullTextInto(const QVariant &value, Db::Affinity affinity)
{
    return affinity == Db::Affinity::Text && value.typeId() == QMetaType::QString && value.toString().isNull();
}

// A bound value as a column of `affinity` receives it: an empty text goes into a column of texts as ''
// and anywhere else as NULL, as the statements apply it to the writes of a save but not to a value
// compared in a query.
QVariant asWritten(const QVariant &value, Db::Affinity affinity)
{
    return isNullTextInto(value, affinity) ? QVariant(QStringLiteral("")) : value;
}

// Whether stored `stored` is `written` exactly: a value of the same kind and equal.
bool holdsExactly(const StoredValue &stored, const QVariant &written)
{
    switch (stored.kind) {
    case StoredValue::Kind::Null:
        return written.isNull();
    case StoredValue::Kind::Whole:
        return written.typeId() == QMetaType::LongLong && written.toLongLong() == stored.whole;
    case StoredValue::Kind::Figure:
        return written.typeId() == QMetaType::Double && written.toDouble() == stored.figure;
    case StoredValue::Kind::Text: {
        // A null text is written as NULL where it is written as it is (into a column that keeps no texts).
        if (written.typeId() != QMetaType::QString || written.toString().isNull())
            return false;
        // Text of ASCII alone reads the same as Latin-1 and as UTF-8: compared without a copy.
        const std::string_view bytes = stored.text;
        if (std::all_of(bytes.cbegin(), bytes.cend(), [](char c) { return static_cast<unsigned char>(c) < 0x80; }))
            return written.toString() == QLatin1StringView(bytes.data(), qsizetype(bytes.size()));
        return written.toString() == QString::fromUtf8(bytes.data(), qsizetype(bytes.size()));
    }
    case StoredValue::Kind::Other:
        return false;
    }
    return false;
}

// Whether whole number `whole` and figure `figure` are the same number, exactly (as SQLite compares
// an INTEGER with a REAL).
bool sameStoredNumber(qint64 whole, double figure)
{
    if (!(figure >= -9223372036854775808.0 && figure < 9223372036854775808.0))
        return false;
    const auto truncated = qint64(figure);
    return truncated == whole && double(truncated) == figure;
}

// Whether writing `written` into a column of `affinity` holding `stored` surely stores something
// else (compareStored's Differs).
bool surelyDiffers(const StoredValue &stored, const QVariant &written, Db::Affinity affinity)
{
    if (affinity == Db::Affinity::Text || written.isNull())
        return false;
    const int kind = written.typeId();
    if (kind != QMetaType::LongLong && kind != QMetaType::Int && kind != QMetaType::Double)
        return false;
    const bool whole = kind != QMetaType::Double;
    const double figure = whole ? 0.0 : written.toDouble();
    if (!whole && !std::isfinite(figure))
        return false;
    switch (stored.kind) {
    case StoredValue::Kind::Null:
        return true;
    case StoredValue::Kind::Whole:
        return whole ? written.toLongLong() != stored.whole : !sameStoredNumber(stored.whole, figure);
    case StoredValue::Kind::Figure:
        return whole ? !sameStoredNumber(written.toLongLong(), stored.figure) : figure != stored.figure;
    default:
        return false;
    }
}

} // namespace

QVariantList boundValues(const QVariantList &values)
{
    // Most lists hold no date: they are bound as they are, shared rather than copied.
    if (std::none_of(values.cbegin(), values.cend(), [](const QVariant &value) { return value.typeId() == QMetaType::QDate; }))
        return values;
    QVariantList bound;
    bound.reserve(values.size());
    for (const QVariant &value : values) {
        if (value.typeId() != QMetaType::QDate)
            bound.append(value);
        else if (const QDate date = value.toDate(); Db::isBlankDate(date))
            bound.append(Db::storedBlankDate());
        else
            bound.append(Db::isoDate(date));
    }
    return bound;
}

StoredValue StoredValue::of(const Db::SqliteStatement &row, int column)
{
    switch (row.type(column)) {
    case SQLITE_NULL:
        return {};
    case SQLITE_INTEGER:
        return {Kind::Whole, row.integer(column), 0, {}};
    case SQLITE_FLOAT:
        return {Kind::Figure, 0, row.number(column), {}};
    case SQLITE_TEXT:
        return {Kind::Text, 0, 0, row.text(column)};
    default:
        return {Kind::Other, 0, 0, {}};
    }
}

StoredVerdict compareStored(const StoredValue &stored, const QVariant &written, Db::Affinity affinity)
{
    if (holdsExactly(stored, written))
        return StoredVerdict::Holds;
    return surelyDiffers(stored, written, affinity) ? StoredVerdict::Differs : StoredVerdict::AskSqlite;
}

ColumnComparison::ColumnComparison(QList<Db::Affinity> affinities) : m_affinities(std::move(affinities)) { }

bool ColumnComparison::writtenAsGiven(const QVariantList &values) const
{
    for (qsizetype k = 0; k < values.size(); ++k) {
        if (values.at(k).typeId() == QMetaType::QDate || isNullTextInto(values.at(k), m_affinities.at(k)))
            return false;
    }
    return true;
}

QVariantList ColumnComparison::written(const QVariantList &values) const
{
    if (writtenAsGiven(values))
        return values;
    QVariantList bound = boundValues(values);
    for (qsizetype k = 0; k < bound.size(); ++k)
        bound[k] = asWritten(bound.at(k), m_affinities.at(k));
    return bound;
}

ColumnComparison::Differences ColumnComparison::differences(const Db::SqliteStatement &row, int first,
                                                            const QVariantList &written) const
{
    Differences found;
    for (qsizetype k = 0; k < written.size(); ++k) {
        const StoredVerdict verdict = compareStored(StoredValue::of(row, first + int(k)), written.at(k), m_affinities.at(k));
        if (verdict == StoredVerdict::Holds)
            continue;
        found.places.append(int(k));
        found.askSqlite = found.askSqlite || verdict == StoredVerdict::AskSqlite;
    }
    return found;
}

QString sameAsStoredSql(const QString &quoted, Db::Affinity affinity)
{
    if (affinity == Db::Affinity::Blob)
        return QStringLiteral("(%1 IS ? COLLATE BINARY AND typeof(%1) = typeof(?))").arg(quoted);
    return QStringLiteral("%1 IS ? COLLATE BINARY").arg(quoted);
}

QString ColumnComparison::sameAsStoredList(const QStringList &quoted) const
{
    QStringList comparisons;
    for (qsizetype k = 0; k < quoted.size(); ++k)
        comparisons.append(sameAsStoredSql(quoted.at(k), m_affinities.at(k)));
    return comparisons.join(QStringLiteral(", "));
}

QVariantList ColumnComparison::sameAsStoredValues(const QVariantList &written) const
{
    QVariantList bound;
    for (qsizetype k = 0; k < written.size(); ++k) {
        const QVariant value = asWritten(written.at(k), m_affinities.at(k));
        bound.append(value);
        if (m_affinities.at(k) == Db::Affinity::Blob)
            bound.append(value);
    }
    return bound;
}

QList<int> differingPlaces(const Db::SqliteStatement &row, int first, qsizetype count)
{
    QList<int> changed;
    for (int k = 0; k < int(count); ++k) {
        if (row.integer(first + k) == 0)
            changed.append(k);
    }
    return changed;
}

WrittenLines::WrittenLines(const QList<BillLine> &lines, const ColumnComparison &comparison)
    : m_lines(lines), m_comparison(comparison), m_values(size_t(lines.size()), nullptr)
{ }

const QVariantList &WrittenLines::of(qsizetype line)
{
    const QVariantList *&values = m_values[size_t(line)];
    if (!values) {
        const QVariantList &given = m_lines.at(line).values;
        values = m_comparison.writtenAsGiven(given) ? &given : &m_converted.emplace_back(m_comparison.written(given));
    }
    return *values;
}

} // namespace Dovrak::Bills
