#include "common/print/storedwidest.h"

#include "common/db/identifiers.h"
#include "common/db/numbers.h"
#include "common/db/query.h"
#include "common/db/sqlitestatement.h"
#include "common/platform/widesttexts.h"
#include "common/print/recordfeed.h"
#include "common/print/valueformat.h"

#include <QHash>
#include <QSqlRecord>

#include <algorithm>
#include <cmath>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace Dovrak::Print {

namespace {

// How often the reading tells its progress (and may be stopped): every so many lines.
constexpr int LinesPerStep = 512;

// How the fields of a template print: whether some use sums them, and whether every use prints its
// numbers with a fixed number of decimals (the width of such a number follows its sign and its whole
// digits alone: NumberLadder).
struct FieldUse
{
    QString name;
    bool summed = false;
    bool fixedDecimals = true;
};

bool hasFixedDecimals(const QString &format)
{
    if (!isNumberPattern(format))
        return false;
    const qsizetype point = format.indexOf(u'.');
    return point < 0 || !format.mid(point + 1).contains(u'#');
}

QList<FieldUse> fieldUses(const Template &tmpl)
{
    QList<FieldUse> uses;
    const auto use = [&uses](const QString &field, const QString &format, bool summed) {
        if (field.isEmpty())
            return;
        auto found = std::find_if(uses.begin(), uses.end(),
                                  [&field](const FieldUse &u) { return u.name.compare(field, Qt::CaseInsensitive) == 0; });
        if (found == uses.end())
            found = uses.insert(uses.end(), FieldUse{field, false, true});
        found->summed = found->summed || summed;
        found->fixedDecimals = found->fixedDecimals && hasFixedDecimals(format);
    };
    for (const Column &column : tmpl.table.columns)
        use(column.field, column.format, column.sum && tmpl.table.totalRow);
    for (const Band &band : tmpl.bands) {
        for (const Item &item : band.items) {
            if (item.kind == ItemKind::Field)
                use(item.field, item.format, false);
            else if (item.kind == ItemKind::Summary)
                use(item.field, item.format, item.function == SummaryFunction::Sum);
        }
    }
    return uses;
}

// Texts kept by their length in character cells (WidestTexts::cells) and by whether they are figures, a
// few of each length, as a printed column keeps the few of its longest: for any box, the widest texts of
// each length are at hand. Not only the longest: a text that would be cut short even in its box as
// designed counts for nothing (bandfit.h), and the widest text that fits it then decides the room.
class TextLadder
{
public:
    void offer(const QString &text)
    {
        if (text.isEmpty())
            return;
        const int cells = WidestTexts::cells(text);
        const qint64 rung = qint64(cells) * 2 + (isFigureText(text) ? 1 : 0);
        QStringList &kept = m_rungs[rung];
        if (kept.size() < TextsPerRung && !kept.contains(text))
            kept.append(text);
        // The shortest lengths go first where there are many: they decide no room.
        if (m_rungs.size() > MostRungs)
            m_rungs.erase(m_rungs.begin());
    }
    void addTo(QList<QVariant> &values) const
    {
        for (const auto &[rung, texts] : m_rungs) {
            for (const QString &text : texts)
                values.append(text);
        }
    }

private:
    static constexpr qsizetype TextsPerRung = 16;
    static constexpr qsizetype MostRungs = 256;
    std::map<qint64, QStringList> m_rungs;
};

// Numbers kept by their sign and their number of whole digits, the largest of each: printed with a
// fixed number of decimals, none of the others is wider, and none narrower than the next smaller kept.
class NumberLadder
{
public:
    void offer(double value, const QVariant &held)
    {
        if (!std::isfinite(value))
            return;
        const double size = std::abs(value);
        const int digits = size < 1 ? 0 : int(std::floor(std::log10(size))) + 1;
        const int rung = value < 0 ? -1 - digits : 1 + digits;
        auto kept = m_rungs.find(rung);
        if (kept == m_rungs.end())
            m_rungs.emplace(rung, Kept{size, held});
        else if (size > kept->second.size)
            kept->second = {size, held};
    }
    void offer(double value) { offer(value, cleanZero(value)); }
    bool isEmpty() const { return m_rungs.empty(); }
    void addTo(QList<QVariant> &values) const
    {
        for (const auto &[rung, kept] : m_rungs)
            values.append(kept.held);
    }

private:
    struct Kept
    {
        double size;
        QVariant held;
    };
    std::map<int, Kept> m_rungs;
};

// One field as the lines go by: its texts and numbers of every width, and where it is summed, its place
// among the sums each bill keeps.
struct FieldReading
{
    FieldUse use;
    int column = 0; // in the statement's row
    int sum = -1;
    TextLadder texts;
    NumberLadder numbers;
    std::string lastText; // the text offered last: a bill's lines repeat its header's

    void offerNumber(const Db::SqliteStatement &row, bool whole)
    {
        const double value = row.number(column);
        numbers.offer(value, whole ? QVariant(row.integer(column)) : QVariant(value));
        // A number printed without a fixed number of decimals is as wide as its digits.
        if (!whole && !use.fixedDecimals)
            offerText(row);
    }

    void offerText(const Db::SqliteStatement &row)
    {
        const std::string_view text = row.text(column);
        if (text == lastText)
            return;
        lastText.assign(text);
        texts.offer(QString::fromUtf8(text.data(), qsizetype(text.size())));
    }
};

// The sums of one bill's lines of a summed field: all of them, and its positive and its negative ones.
struct BillSums
{
    double total = 0;
    double positive = 0;
    double negative = 0;
};

// A summed field's value in a line, stored as `type`, read as a summary reads it (summary.h); nothing for
// a value that reads as no number.
std::optional<double> summedValue(const Db::SqliteStatement &row, int column, int type)
{
    switch (type) {
    case SQLITE_INTEGER:
    case SQLITE_FLOAT:
        return row.number(column);
    case SQLITE_TEXT: {
        bool ok = false;
        const double value = row.textOf(column).remove(u',').trimmed().toDouble(&ok);
        return ok ? std::optional<double>(value) : std::nullopt;
    }
    default:
        return std::nullopt;
    }
}

// The view's column of each field the template prints, found without regard to case.
QList<FieldReading> readingsOf(const Template &tmpl, const QSqlRecord &view)
{
    QList<FieldReading> readings;
    int sums = 0;
    for (const FieldUse &use : fieldUses(tmpl)) {
        const int index = view.indexOf(use.name);
        if (index < 0 || !Db::isValidIdentifier(view.fieldName(index)))
            continue;
        FieldReading reading;
        reading.use = use;
        reading.use.name = view.fieldName(index);
        reading.column = int(readings.size()) + 1;
        if (use.summed)
            reading.sum = sums++;
        readings.append(reading);
    }
    return readings;
}

QString linesStatement(const QString &view, const QList<FieldReading> &readings)
{
    QStringList columns{QStringLiteral("finterid")};
    for (const FieldReading &reading : readings)
        columns.append(Db::quoteIdentifier(reading.use.name));
    return QStringLiteral("SELECT %1 FROM %2 WHERE finterid IN (SELECT finterid FROM icstockbill WHERE ftrantype = ?)")
        .arg(columns.join(QStringLiteral(", ")), Db::quoteIdentifier(view));
}

} // namespace

const StoredFieldWidest *StoredWidest::field(const QString &name) const
{
    const auto found = std::find_if(fields.begin(), fields.end(), [&name](const StoredFieldWidest &f) {
        return f.field.compare(name, Qt::CaseInsensitive) == 0;
    });
    return found == fields.end() ? nullptr : &*found;
}

QList<int> StoredWidest::countsOfEveryWidth(int most)
{
    QList<int> counts;
    for (qint64 largest = 9; largest < most; largest = largest * 10 + 9)
        counts.append(int(largest));
    counts.append(most);
    return counts;
}

Result<StoredWidest> readStoredWidest(const QSqlDatabase &db, const Template &tmpl, const StoredBills &bills,
                                      const StepProgress &progress)
{
    if (!Db::isValidIdentifier(bills.viewName))
        return Result<StoredWidest>::failure(QStringLiteral("视图名称“%1”无效").arg(bills.viewName));
    const Result<QVariant> billCount = Db::scalar(db, QStringLiteral("SELECT count(*) FROM icstockbill WHERE ftrantype = ?"),
                                                  {bills.billType});
    if (!billCount)
        return Result<StoredWidest>::failure(billCount.error(), billCount.details());
    QList<FieldReading> readings = readingsOf(tmpl, db.record(bills.viewName));
    const int summed = int(std::count_if(readings.begin(), readings.end(), [](const FieldReading &r) { return r.sum >= 0; }));

    Db::SqliteStatement lines(db);
    if (Status prepared = lines.prepare(linesStatement(bills.viewName, readings)); !prepared)
        return Result<StoredWidest>::failure(prepared.error(), prepared.details());
    if (Status bound = lines.bind(0, qint64(bills.billType)); !bound)
        return Result<StoredWidest>::failure(bound.error(), bound.details());

    // Per bill its number of lines and the sums of its summed fields, in the order the bills come.
    QHash<qint64, qsizetype> billIndex;
    std::vector<int> billLines;
    std::vector<BillSums> billSums;
    const qint64 total = billCount->toLongLong();
    qint64 read = 0;
    int stepped = SQLITE_ROW;
    while ((stepped = lines.step()) == SQLITE_ROW) {
        if (++read % LinesPerStep == 0 && progress && !progress(std::min<qint64>(qint64(billLines.size()), total), total))
            return Result<StoredWidest>::cancelled();
        const qint64 bill = lines.integer(0);
        auto known = billIndex.constFind(bill);
        if (known == billIndex.cend()) {
            known = billIndex.insert(bill, qsizetype(billLines.size()));
            billLines.push_back(0);
            billSums.resize(billSums.size() + size_t(summed));
        }
        const qsizetype index = *known;
        ++billLines[size_t(index)];
        for (FieldReading &reading : readings) {
            // The stored type first: a number read as text is a text from then on.
            const int type = lines.type(reading.column);
            if (reading.sum >= 0) {
                if (const std::optional<double> value = summedValue(lines, reading.column, type)) {
                    BillSums &sums = billSums[size_t(index * summed + reading.sum)];
                    sums.total += *value;
                    (*value < 0 ? sums.negative : sums.positive) += *value;
                }
            }
            if (type == SQLITE_INTEGER || type == SQLITE_FLOAT)
                reading.offerNumber(lines, type == SQLITE_INTEGER);
            else if (type == SQLITE_TEXT)
                reading.offerText(lines);
        }
    }
    if (stepped != SQLITE_DONE) {
        const Status failed = lines.failure();
        return Result<StoredWidest>::failure(failed.error(), failed.details());
    }

    StoredWidest stored;
    stored.mostRecords = billLines.empty() ? 0 : *std::max_element(billLines.begin(), billLines.end());
    for (const FieldReading &reading : readings) {
        StoredFieldWidest field;
        field.field = reading.use.name;
        QList<QVariant> values;
        reading.texts.addTo(values);
        reading.numbers.addTo(values);
        // Each value as a record of the bill takes it (recordfeed.h): by the type of its template field.
        const auto declared = std::find_if(tmpl.fields.begin(), tmpl.fields.end(), [&](const FieldDef &f) {
            return f.name.compare(reading.use.name, Qt::CaseInsensitive) == 0;
        });
        for (const QVariant &value : std::as_const(values)) {
            const QVariant taken = declared == tmpl.fields.end() ? value : convertForField(declared->type, value);
            if (taken.isValid())
                field.values.append(taken);
        }
        if (reading.sum >= 0) {
            NumberLadder totals;
            NumberLadder parts;
            for (size_t bill = 0; bill < billLines.size(); ++bill) {
                const BillSums &sums = billSums[bill * size_t(summed) + size_t(reading.sum)];
                totals.offer(sums.total);
                parts.offer(sums.positive);
                parts.offer(sums.negative);
            }
            totals.addTo(field.totals);
            parts.addTo(field.partTotals);
        }
        stored.fields.append(field);
    }
    return stored;
}

} // namespace Dovrak::Print
