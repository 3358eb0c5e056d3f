#include "bills/core/billengine.h"

#include "bills/core/billdatecheck.h"
#include "bills/core/billkind.h"
#include "bills/core/billmessages.h"
#include "bills/core/freedserials.h"
#include "common/db/counters.h"
#include "common/db/dates.h"
#include "common/db/identifiers.h"
#include "common/db/numbers.h"
#include "common/db/statements.h"
#include "common/db/transaction.h"
#include "common/stock/stockposting.h"

#include <QSet>
#include <QSqlQuery>

#include <algorithm>
#include <cmath>

namespace Dovrak::Bills {

namespace {

// Columns that the save writes itself; a layout may not name them as fields.
const QStringList HeaderColumnsOfTheSave = {
    QStringLiteral("finterid"),    QStringLiteral("fstatus"),     QStringLiteral("fcancellation"), QStringLiteral("fdate"),
    QStringLiteral("fOperator"),   QStringLiteral("ftrantype"),   QStringLiteral("fyear"),         QStringLiteral("fperiod"),
    QStringLiteral("frob"),        QStringLiteral("fBillNumber"), QStringLiteral("fbillno"),       QStringLiteral("fchecker"),
    QStringLiteral("fChangeStamp")};
const QStringList LineColumnsOfTheSave = {QStringLiteral("finterid"), QStringLiteral("forderid"), QStringLiteral("fentryid")};

QString placeholders(qsizetype count)
{
    QString marks;
    for (qsizetype i = 0; i < count; ++i)
        marks += QStringLiteral(", ?");
    return marks;
}

// A database error of a bill operation: the cause as its text.
Problem failed(const QString &error)
{
    return Status::failure(error).problem();
}

// Whether two negative-stock lists name the same items and warehouses with the same quantities: the
// list the user agreed to and the one a save would leave now.
bool sameRows(QList<Stock::NegativeStockRow> agreed, QList<Stock::NegativeStockRow> now)
{
    if (agreed.size() != now.size())
        return false;
    const auto byPlace = [](const Stock::NegativeStockRow &a, const Stock::NegativeStockRow &b) {
        if (a.itemId != b.itemId)
            return a.itemId < b.itemId;
        return a.stockId.toString() < b.stockId.toString();
    };
    std::sort(agreed.begin(), agreed.end(), byPlace);
    std::sort(now.begin(), now.end(), byPlace);
    const auto same = [](double a, double b) { return std::fabs(a - b) <= 1e-9 * std::max({1.0, std::fabs(a), std::fabs(b)}); };
    for (qsizetype i = 0; i < agreed.size(); ++i) {
        const Stock::NegativeStockRow &a = agreed.at(i);
        const Stock::NegativeStockRow &b = now.at(i);
        if (a.itemId != b.itemId || a.stockId.isNull() != b.stockId.isNull() || a.stockId.toString() != b.stockId.toString()
            || !same(a.billQty, b.billQty) || !same(a.stockQty, b.stockQty))
            return false;
    }
    return true;
}

// Why a value may not go into a number column: it is, or reads as, a number that is not finite or
// reaches StoredNumberLimit; empty when it may. A whole number handed over as one (a record's
// 64-bit id) is stored exactly as it is: the bound is for figures.
QString numberRefusal(const QVariant &value)
{
    if (value.isNull() || value.typeId() == QMetaType::LongLong)
        return QString();
    bool ok = false;
    const double number = value.toDouble(&ok);
    // Text too large for a double reads as an infinity that is not ok: SQLite would store it as one.
    if ((ok || std::isinf(number)) && !isStorableNumber(number))
        return numberOutOfRangeMessage(value.toString().trimmed());
    return QString();
}

// The draft's values of number columns, before anything is written: a caller that builds its own
// draft is held to the bound of the entry window's cells, so that no stock sum becomes infinite.
// A line value is refused naming its line (Place::row).
Status checkNumbers(const BillDraft &draft, const QList<bool> &numericHeader, const QList<bool> &numericLines)
{
    for (qsizetype k = 0; k < draft.headerFields.size(); ++k) {
        const QString refusal = numericHeader.at(k) ? numberRefusal(draft.headerFields.at(k).second) : QString();
        if (!refusal.isEmpty())
            return Status::refused(BillRefusal::InvalidCell, refusal);
    }
    for (qsizetype i = 0; i < draft.lines.size(); ++i) {
        const QVariantList &values = draft.lines.at(i).values;
        for (qsizetype k = 0; k < values.size(); ++k) {
            const QString refusal = numericLines.at(k) ? numberRefusal(values.at(k)) : QString();
            if (!refusal.isEmpty())
                return Status::refused(BillRefusal::InvalidCell, refusal, Place{-1, int(i), -1});
        }
    }
    return {};
}

// Draft values as the bill tables keep them: a date as its ISO text, and an empty date (an invalid
// QDate, or the set's blank date) as the blank date, which the date columns hold for "no date";
// figures, texts and ids as they are.
QVariantList boundValues(const QVariantList &values)
{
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

// A line column that belongs to the line's item, and the item's column it is taken from.
struct ItemColumnOfALine
{
    const char *line;
    const char *item;
};

// The line columns that belong to the line's item: the unit a line's quantity is kept in (reports turn
// it into the item's own unit by the units' factors). A line written with an item new to it — a new
// line, or a stored line whose item changed — takes each from its item where the draft does not name
// it (0 where the item keeps none); a stored line that keeps its item keeps them.
constexpr ItemColumnOfALine ItemColumnsOfALine[] = {{"funitid", "funitid"}};

// Whether SQLite keeps `text` as a text in a column that keeps numbers, rather than reading it as a
// number: it holds no digit, a character no number has, or a sign right after a digit or a point
// (as a date has). Other texts may or may not read as numbers.
bool keptAsText(const QString &text)
{
    bool digit = false;
    char16_t previous = 0;
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        if (u >= u'0' && u <= u'9') {
            digit = true;
        } else if (u == u'+' || u == u'-') {
            if ((previous >= u'0' && previous <= u'9') || previous == u'.')
                return true;
        } else if (u != u'.' && u != u'e' && u != u'E' && u != u' ' && !(u >= u'\t' && u <= u'\r')) {
            return true;
        }
        previous = u;
    }
    return !digit;
}

// Whether column `column` of `row` (a stored line) already holds what binding `value` (a draft's value
// as boundValues gives it) to a column of `affinity` would store there, its kind and its value. It is
// judged only where that is certain: an empty value, a figure in a column that keeps numbers or takes
// any kind, a text in a column of texts or of any kind, or a text that a column of numbers keeps as a
// text. Anything else counts as changed and is written again, which stores what it would store.
bool storedAsBound(const Db::SqliteStatement &row, int column, const QVariant &value, Db::Affinity affinity)
{
    const int stored = row.type(column);
    const auto holdsInteger = [&](qint64 number) { return stored == SQLITE_INTEGER && row.integer(column) == number; };
    const auto holdsReal = [&](double number) { return stored == SQLITE_FLOAT && row.number(column) == number; };
    const auto holdsText = [&](const QString &text) { return stored == SQLITE_TEXT && row.textOf(column) == text; };
    if (value.typeId() == QMetaType::QString) {
        // An empty text goes into a column of texts as '' and anywhere else as NULL (emptytext.h).
        const QString text = value.toString();
        if (text.isNull())
            return affinity == Db::Affinity::Text ? holdsText(QStringLiteral("")) : stored == SQLITE_NULL;
        if (affinity == Db::Affinity::Text || affinity == Db::Affinity::Blob || keptAsText(text))
            return holdsText(text);
        return false;
    }
    if (!value.isValid() || value.isNull())
        return stored == SQLITE_NULL;
    switch (value.typeId()) {
    case QMetaType::Double:
    case QMetaType::Float: {
        const double number = value.toDouble();
        switch (affinity) {
        case Db::Affinity::Real:
        case Db::Affinity::Blob:
            return holdsReal(number);
        case Db::Affinity::Integer:
        case Db::Affinity::Numeric:
            // A whole figure is kept as an integer there.
            if (std::trunc(number) == number && std::fabs(number) < 9e18)
                return holdsInteger(qint64(number));
            return holdsReal(number);
        case Db::Affinity::Text:
            return false;
        }
        return false;
    }
    case QMetaType::Int:
    case QMetaType::Bool:
    case QMetaType::UInt:
    case QMetaType::LongLong: {
        const qint64 number = value.toLongLong();
        switch (affinity) {
        case Db::Affinity::Real:
            return holdsReal(double(number));
        case Db::Affinity::Integer:
        case Db::Affinity::Numeric:
        case Db::Affinity::Blob:
            return holdsInteger(number);
        case Db::Affinity::Text:
            return false;
        }
        return false;
    }
    default:
        return false;
    }
}

// The places of `values` (boundValues) whose columns, from column `first` of `row` on, may not hold
// them already (storedAsBound): what a rewrite of the row must write.
QList<int> changedPlaces(const Db::SqliteStatement &row, int first, const QVariantList &values,
                         const QList<Db::Affinity> &affinities)
{
    QList<int> changed;
    for (qsizetype k = 0; k < values.size(); ++k) {
        if (!storedAsBound(row, first + int(k), values.at(k), affinities.at(k)))
            changed.append(int(k));
    }
    return changed;
}

enum class StateChange { Check, UnCheck, Delete, Cancel, UnCancel };

struct StoredBill
{
    qint64 interId = 0;
    int billType = 0;
    QString billNo;
    QString serial;
    bool checked = false;
    bool cancelled = false;
};

// Why a bill may not take a state change, or nothing when it may.
QString stateRefusal(StateChange change, const StoredBill &bill)
{
    switch (change) {
    case StateChange::Check:
        return bill.checked ? MsgIsChecked : bill.cancelled ? MsgIsCancelled : QString();
    case StateChange::UnCheck:
        return !bill.checked ? MsgNotChecked : bill.cancelled ? MsgIsCancelled : QString();
    case StateChange::Delete:
        return bill.checked ? MsgIsChecked : bill.cancelled ? MsgDeleteCancelled : QString();
    case StateChange::Cancel:
        return bill.checked ? MsgIsChecked : bill.cancelled ? MsgIsCancelled : QString();
    case StateChange::UnCancel:
        return bill.checked ? MsgIsChecked : !bill.cancelled ? MsgNotCancelled : QString();
    }
    return QString();
}

} // namespace

struct BillEngine::Private
{
    explicit Private(const QSqlDatabase &database) : db(database), statements(database), poster(database) { }

    QSqlDatabase db;
    Db::Statements statements;
    Stock::StockPoster poster;

    // What one attempt at a save wrote inside its transaction: the bill as it would be stored, the
    // movements of the bill where the negative-stock check looks (every one of a new bill; of a change
    // those where it lowers stock), whether its kind checks negative stock and the zero rule it read.
    struct Written
    {
        SavedBill saved;
        QList<Stock::StockMovement> movements;
        bool checksNegativeStock = false;
        Stock::ZeroRule rule;
    };

    // Columns of a bill table that a draft names: quoted, whether each keeps numbers, and its affinity.
    struct Columns
    {
        QStringList quoted;
        QList<bool> numeric;
        QList<Db::Affinity> affinities;
    };

    // The quoted names of `columns`: plain identifiers, columns of `table` and none of `reserved`.
    Result<Columns> checkedColumns(const QString &table, const QStringList &columns, const QStringList &reserved)
    {
        Columns checked;
        for (const QString &column : columns) {
            if (!Db::isValidIdentifier(column) || reserved.contains(column, Qt::CaseInsensitive))
                return Result<Columns>::failure(QStringLiteral("字段无效: %1.%2").arg(table, column));
            const Result<std::optional<Db::Affinity>> affinity = statements.columnAffinity(table, column);
            if (!affinity)
                return affinity.problem();
            if (!affinity->has_value())
                return Result<Columns>::failure(QStringLiteral("字段无效: %1.%2").arg(table, column));
            checked.quoted.append(Db::quoteIdentifier(column));
            checked.numeric.append(Db::holdsNumbers(**affinity));
            checked.affinities.append(**affinity);
        }
        return checked;
    }

    Result<Columns> headerColumns(const BillDraft &draft)
    {
        QStringList names;
        for (const auto &field : draft.headerFields)
            names.append(field.first);
        return checkedColumns(QStringLiteral("icstockbill"), names, HeaderColumnsOfTheSave);
    }

    static QVariantList headerValues(const BillDraft &draft)
    {
        QVariantList values;
        for (const auto &field : draft.headerFields)
            values.append(field.second);
        return boundValues(values);
    }

    // The line columns of `draft`, checked, each line holding a value for each.
    Result<Columns> lineColumns(const BillDraft &draft)
    {
        const Result<Columns> columns = checkedColumns(QStringLiteral("icstockbillentry"), draft.lineColumns,
                                                       LineColumnsOfTheSave);
        if (!columns)
            return columns;
        for (qsizetype i = 0; i < draft.lines.size(); ++i) {
            if (draft.lines.at(i).values.size() != draft.lineColumns.size())
                return Result<Columns>::failure(QStringLiteral("第%1行的数据与列数不符").arg(i + 1));
        }
        return columns;
    }

    // The line columns taken from the item (ItemColumnsOfALine) and what a line is written with: the
    // draft's columns, the place of the item among them and the columns taken from it.
    struct LineColumns
    {
        Columns columns;
        int itemPlace = -1; // of fitemid in the draft's columns; -1: the draft names no item
        QList<ItemColumnOfALine> fromItem;
    };

    // The value a line's column takes from its item, the item bound to the place in it.
    static QString fromItemSql(const ItemColumnOfALine &column)
    {
        return QStringLiteral("ifnull((SELECT i.%1 FROM icitem AS i WHERE i.fitemid = ?), 0)").arg(QLatin1String(column.item));
    }

    // The statement that inserts a line: the bill, the order and the line id, the draft's columns, and
    // each column taken from the item (the item bound once for each).
    static QString lineInsertSql(const LineColumns &line)
    {
        QString names;
        QString values = placeholders(line.columns.quoted.size());
        for (const QString &column : line.columns.quoted)
            names += QStringLiteral(", ") + column;
        for (const ItemColumnOfALine &column : line.fromItem) {
            names += QStringLiteral(", ") + QLatin1String(column.line);
            values += QStringLiteral(", ") + fromItemSql(column);
        }
        return QStringLiteral("INSERT INTO icstockbillentry (finterid, forderid, fentryid%1) VALUES (?, ?, ?%2)")
            .arg(names, values);
    }

    // The stored lines of a bill as a change compares them with its draft: the line id, the order,
    // then the draft's columns.
    static QString storedLinesSql(const Columns &columns)
    {
        return QStringLiteral("SELECT fentryid, forderid%1 FROM icstockbillentry WHERE finterid = ?")
            .arg(columns.quoted.isEmpty() ? QString() : QStringLiteral(", ") + columns.quoted.join(QStringLiteral(", ")));
    }

    // What a save needs of a draft before its transaction: the header columns the draft names (for
    // a change with the date, the number and the operator before them), the line columns, and the
    // statements of the lines. Refused when a column is unknown or a number out of bounds.
    struct CheckedDraft
    {
        Columns header;
        Columns changedHeader; // fdate, fbillno, fOperator, then the header columns
        LineColumns line;
        QString lineSql;
        QString storedLinesSql;

        // The values of the insert of a line of `values` (boundValues).
        QVariantList insertValues(qint64 interId, int order, int entryId, const QVariantList &values) const
        {
            QVariantList all{interId, order, entryId};
            all += values;
            for (qsizetype k = 0; k < line.fromItem.size(); ++k)
                all.append(values.at(line.itemPlace));
            return all;
        }
        // The statement that rewrites stored line `entryId` with `values` (boundValues) in place, and
        // its values: its order `order` when `newOrder`, the draft's columns at `places` (changedPlaces),
        // and when the item is among them each column taken from the item, which stays as stored while
        // the line keeps its item.
        std::pair<QString, QVariantList> lineRewrite(qint64 interId, int entryId, std::optional<int> newOrder,
                                                     const QList<int> &places, const QVariantList &values) const
        {
            QStringList assignments;
            QVariantList bound;
            if (newOrder) {
                assignments.append(QStringLiteral("forderid = ?"));
                bound.append(*newOrder);
            }
            for (const int k : places) {
                assignments.append(QStringLiteral("%1 = ?").arg(line.columns.quoted.at(k)));
                bound.append(values.at(k));
            }
            if (places.contains(line.itemPlace)) {
                for (const ItemColumnOfALine &column : line.fromItem) {
                    assignments.append(QStringLiteral("%1 = CASE WHEN fitemid IS ? THEN %1 ELSE %2 END")
                                           .arg(QLatin1String(column.line), fromItemSql(column)));
                    bound += QVariantList{values.at(line.itemPlace), values.at(line.itemPlace)};
                }
            }
            bound += QVariantList{interId, entryId};
            return {QStringLiteral("UPDATE icstockbillentry SET %1 WHERE finterid = ? AND fentryid = ?")
                        .arg(assignments.join(QStringLiteral(", "))),
                    bound};
        }
    };

    Result<CheckedDraft> checkDraft(const BillDraft &draft)
    {
        // The set's blank date is its "no date": a bill so dated would be listed and reported as
        // having none.
        if (Db::isBlankDate(draft.date))
            return Result<CheckedDraft>::refused(BillRefusal::NoDate, MsgNoBillDate);
        const Result<Columns> header = headerColumns(draft);
        if (!header)
            return header.problem();
        Result<Columns> changedHeader = checkedColumns(
            QStringLiteral("icstockbill"), {QStringLiteral("fdate"), QStringLiteral("fbillno"), QStringLiteral("fOperator")}, {});
        if (!changedHeader)
            return changedHeader.problem();
        changedHeader->quoted += header->quoted;
        changedHeader->numeric += header->numeric;
        changedHeader->affinities += header->affinities;
        const Result<Columns> lines = lineColumns(draft);
        if (!lines)
            return lines.problem();
        if (const Status numbers = checkNumbers(draft, header->numeric, lines->numeric); !numbers)
            return numbers.problem();
        LineColumns line{*lines, -1, {}};
        for (qsizetype k = 0; k < draft.lineColumns.size() && line.itemPlace < 0; ++k) {
            if (draft.lineColumns.at(k).compare(QStringLiteral("fitemid"), Qt::CaseInsensitive) == 0)
                line.itemPlace = int(k);
        }
        if (line.itemPlace >= 0) {
            for (const ItemColumnOfALine &column : ItemColumnsOfALine) {
                const QString name = QLatin1String(column.line);
                if (draft.lineColumns.contains(name, Qt::CaseInsensitive))
                    continue;
                const Result<bool> kept = statements.hasColumn(QStringLiteral("icstockbillentry"), name);
                if (!kept)
                    return kept.problem();
                if (*kept)
                    line.fromItem.append(column);
            }
        }
        return CheckedDraft{*header, *changedHeader, line, lineInsertSql(line), storedLinesSql(line.columns)};
    }

    // Inserts the lines of a new bill's `draft` (forderid and fentryid 1, 2, …) and returns the line
    // ids they took.
    Result<QList<int>> insertLines(const CheckedDraft &checked, qint64 interId, const BillDraft &draft)
    {
        QList<int> entryIds;
        for (qsizetype i = 0; i < draft.lines.size(); ++i) {
            const int entryId = int(i + 1);
            const Status inserted = statements.execute(
                checked.lineSql, checked.insertValues(interId, entryId, entryId, boundValues(draft.lines.at(i).values)));
            if (!inserted)
                return inserted.problem();
            entryIds.append(entryId);
        }
        return entryIds;
    }

    // Replaces the stored lines of bill `interId` by the lines of `draft` (forderid 1, 2, …) and
    // returns the line ids they took. This is where a change decides what each line stores:
    // - a loaded line (its stored id in the draft, the first line naming it) is rewritten in place, so
    //   that the columns the draft does not name (a column the layout no longer shows) stay as they
    //   were; the draft's columns hold what the window shows, the stored values of cells left as loaded;
    // - of a loaded line only the columns (and the order) that do not hold the draft's values already
    //   are written, and a line that holds them all is not written at all;
    // - the columns that belong to the item (ItemColumnsOfALine) are taken from the item by a line
    //   whose item changed and by every new line, where the draft does not name them;
    // - every other line is inserted with the next id after the highest stored one, and the stored
    //   lines the draft no longer holds are deleted.
    Result<QList<int>> replaceLines(const CheckedDraft &checked, qint64 interId, const BillDraft &draft)
    {
        // The draft line that keeps each stored id: the first that names it.
        QHash<int, qsizetype> claims;
        QList<QVariantList> values;
        values.reserve(draft.lines.size());
        for (qsizetype i = 0; i < draft.lines.size(); ++i) {
            if (const int id = draft.lines.at(i).entryId; id > 0 && !claims.contains(id))
                claims.insert(id, i);
            values.append(boundValues(draft.lines.at(i).values));
        }
        // Of each stored line that a draft line keeps, whether its order changes and which columns.
        struct Kept
        {
            bool newOrder = false;
            QList<int> places;
        };
        QSet<int> storedIds;
        QHash<int, Kept> keptLines;
        int nextId = 1;
        const Status read = statements.forEachRow(checked.storedLinesSql, {interId}, [&](const Db::SqliteStatement &row) {
            const int id = int(row.integer(0));
            storedIds.insert(id);
            nextId = qMax(nextId, id + 1);
            if (const auto claim = claims.constFind(id); claim != claims.cend()) {
                const bool sameOrder = row.type(1) == SQLITE_INTEGER && row.integer(1) == *claim + 1;
                keptLines.insert(id, {!sameOrder, changedPlaces(row, 2, values.at(*claim), checked.line.columns.affinities)});
            }
            return true;
        });
        if (!read)
            return read.problem();
        QList<int> entryIds;
        QSet<int> kept;
        for (const BillLine &line : draft.lines) {
            const bool keeps = line.entryId > 0 && storedIds.contains(line.entryId) && !kept.contains(line.entryId);
            entryIds.append(keeps ? line.entryId : nextId++);
            if (keeps)
                kept.insert(line.entryId);
        }
        for (const int id : std::as_const(storedIds)) {
            if (kept.contains(id))
                continue;
            const Status deleted = statements.execute(
                QStringLiteral("DELETE FROM icstockbillentry WHERE finterid = ? AND fentryid = ?"), {interId, id});
            if (!deleted)
                return deleted.problem();
        }
        for (qsizetype i = 0; i < draft.lines.size(); ++i) {
            const int entryId = entryIds.at(i);
            const int order = int(i + 1);
            if (!kept.contains(entryId)) {
                if (const Status inserted = statements.execute(checked.lineSql,
                                                               checked.insertValues(interId, order, entryId, values.at(i)));
                    !inserted)
                    return inserted.problem();
                continue;
            }
            const Kept &line = keptLines[entryId];
            if (!line.newOrder && line.places.isEmpty())
                continue;
            const auto [sql, bound] = checked.lineRewrite(
                interId, entryId, line.newOrder ? std::optional<int>(order) : std::nullopt, line.places, values.at(i));
            if (const Status rewritten = statements.execute(sql, bound); !rewritten)
                return rewritten.problem();
        }
        return entryIds;
    }

    // Applies the stored lines of a bill to current stock and removes the rows left empty under
    // `rule`; the movements it made.
    Result<QList<Stock::StockMovement>> postSaved(qint64 interId, const Stock::ZeroRule &rule)
    {
        const Result<QList<Stock::StockMovement>> movements = poster.billMovements(interId, Stock::Posting::Apply);
        if (!movements)
            return movements.problem();
        if (const Status posted = poster.post(*movements); !posted)
            return posted.problem();
        if (const Status cleaned = poster.removeZeroRows(rule); !cleaned)
            return cleaned.problem();
        return *movements;
    }

    // Posts what a change of bill `interId` moves: what its stored lines move now less what they
    // moved before (`before`, read before the change was written), per item and warehouse, leaving
    // alone every item and warehouse the change does not move; then removes the rows left empty
    // under `rule`. Of what the lines move now, those at the items and warehouses whose stock the
    // change lowers: there alone the change can take stock below zero.
    Result<QList<Stock::StockMovement>> postChange(qint64 interId, const QList<Stock::StockMovement> &before,
                                                   const Stock::ZeroRule &rule)
    {
        const Result<QList<Stock::StockMovement>> after = poster.billMovements(interId, Stock::Posting::Apply);
        if (!after)
            return after.problem();
        const QList<Stock::StockMovement> changes = Stock::postingChanges(before, *after);
        if (changes.isEmpty())
            return QList<Stock::StockMovement>();
        if (const Status posted = poster.post(changes); !posted)
            return posted.problem();
        if (const Status cleaned = poster.removeZeroRows(rule); !cleaned)
            return cleaned.problem();
        QList<Stock::StockMovement> lowered;
        for (const Stock::StockMovement &now : *after) {
            const bool lowers = std::any_of(changes.cbegin(), changes.cend(), [&now](const Stock::StockMovement &change) {
                return change.qty < 0 && change.itemId == now.itemId && change.stockId == now.stockId;
            });
            if (lowers)
                lowered.append(now);
        }
        return lowered;
    }

    // Runs `write` (one attempt at a save) in a transaction of its own and commits it, unless the
    // save drives stock below zero: then it is rolled back before the list is put to `handler`, so
    // that no other program waits while the user reads it. On 继续 the save is written again in a
    // new transaction (numbers, states and stock may have changed meanwhile) and commits only when
    // the rows below zero are the ones agreed to, or there are none; another list is asked again.
    template<typename Write>
    Result<SavedBill> saveAsking(Write &&write, const SaveOptions &options, const NegativeStockHandler &handler)
    {
        std::optional<QList<Stock::NegativeStockRow>> agreed;
        for (;;) {
            QList<Stock::NegativeStockRow> below;
            {
                Db::Transaction transaction(db);
                if (!transaction.isActive())
                    return failed(transaction.error());
                const Result<Written> written = write();
                if (!written)
                    return written.problem();
                if (written->checksNegativeStock) {
                    Result<QList<Stock::NegativeStockRow>> rows = poster.negativeStock(written->movements, written->rule);
                    if (!rows)
                        return rows.problem();
                    below = std::move(*rows);
                }
                if (below.isEmpty() || (agreed && sameRows(*agreed, below))) {
                    if (const Status committed = transaction.commit(); !committed)
                        return committed.problem();
                    return written->saved;
                }
                transaction.rollback();
            }
            NegativeStockWarning warning;
            warning.rows = below;
            warning.continueOffered = !options.negativeStockRefused;
            const bool keep = handler ? handler(warning) : false;
            if (!warning.continueOffered)
                return Result<SavedBill>::refused(BillRefusal::NegativeStock);
            if (!keep)
                return Result<SavedBill>::cancelled(BillRefusal::NegativeStock);
            agreed = below;
        }
    }

    Status postStored(qint64 interId, Stock::Posting posting)
    {
        const Result<QList<Stock::StockMovement>> movements = poster.billMovements(interId, posting);
        if (!movements)
            return movements.problem();
        return poster.post(*movements);
    }

    // The stored bills of `interIds` in id order, each once; the ids without a bill go to `missing`.
    Result<QList<StoredBill>> readBills(const QList<qint64> &interIds, QList<qint64> &missing)
    {
        QList<qint64> ids = interIds;
        std::sort(ids.begin(), ids.end());
        ids.erase(std::unique(ids.begin(), ids.end()), ids.end());
        QList<StoredBill> bills;
        for (const qint64 interId : std::as_const(ids)) {
            Result<QSqlQuery *> query = statements.select(
                QStringLiteral("SELECT ftrantype, fbillno, fBillNumber, ifnull(fstatus, 0), ifnull(fcancellation, 0) "
                               "FROM icstockbill WHERE finterid = ?"),
                {interId});
            if (!query)
                return query.problem();
            QSqlQuery &row = **query;
            if (row.next())
                bills.append({interId, row.value(0).toInt(), row.value(1).toString(), row.value(2).toString().trimmed(),
                              row.value(3).toInt() == 1, row.value(4).toInt() != 0});
            else
                missing.append(interId);
            row.finish();
        }
        return bills;
    }

    Status changeStates(const QList<qint64> &interIds, StateChange change, qint64 checkerId, QList<qint64> *missing)
    {
        QList<qint64> gone;
        const Status changed = Db::inTransaction(db, [&]() -> Status {
            gone.clear();
            const Result<QList<StoredBill>> bills = readBills(interIds, gone);
            if (!bills)
                return bills.problem();
            if (bills->isEmpty())
                return Status::refused(BillRefusal::NotFound, MsgNoBillRead);
            for (const StoredBill &bill : *bills) {
                const QString refusal = stateRefusal(change, bill);
                if (!refusal.isEmpty())
                    return Status::refused(BillRefusal::WrongState, MsgBillPrefix + bill.billNo + refusal);
            }
            for (const StoredBill &bill : *bills) {
                if (const Status done = changeState(bill, change, checkerId); !done)
                    return done;
            }
            if (change == StateChange::Delete || change == StateChange::Cancel || change == StateChange::UnCancel)
                return poster.removeZeroRows();
            return {};
        });
        if (changed && missing)
            *missing = gone;
        return changed;
    }

    Status changeState(const StoredBill &bill, StateChange change, qint64 checkerId)
    {
        switch (change) {
        case StateChange::Check:
            return statements.execute(
                QStringLiteral(
                    "UPDATE icstockbill SET fchecker = ?, fstatus = 1, fChangeStamp = fChangeStamp + 1 WHERE finterid = ?"),
                {checkerId, bill.interId});
        case StateChange::UnCheck:
            return statements.execute(
                QStringLiteral(
                    "UPDATE icstockbill SET fchecker = 0, fstatus = 0, fChangeStamp = fChangeStamp + 1 WHERE finterid = ?"),
                {bill.interId});
        case StateChange::Delete: {
            Status done = postStored(bill.interId, Stock::Posting::Reverse);
            if (done)
                done = freeBillSerial(db, bill.billType, bill.serial, bill.billNo);
            if (done)
                done = statements.execute(QStringLiteral("DELETE FROM icstockbill WHERE finterid = ?"), {bill.interId});
            if (done)
                done = statements.execute(QStringLiteral("DELETE FROM icstockbillentry WHERE finterid = ?"), {bill.interId});
            return done;
        }
        case StateChange::Cancel: {
            const Status reversed = postStored(bill.interId, Stock::Posting::Reverse);
            if (!reversed)
                return reversed;
            return statements.execute(
                QStringLiteral("UPDATE icstockbill SET fcancellation = 1, fChangeStamp = fChangeStamp + 1 WHERE finterid = ?"),
                {bill.interId});
        }
        case StateChange::UnCancel: {
            const Status applied = postStored(bill.interId, Stock::Posting::Apply);
            if (!applied)
                return applied;
            return statements.execute(
                QStringLiteral("UPDATE icstockbill SET fcancellation = 0, fChangeStamp = fChangeStamp + 1 WHERE finterid = ?"),
                {bill.interId});
        }
        }
        return {};
    }

    // One attempt at saving a new bill, inside the caller's transaction.
    Result<Written> writeNew(const BillDraft &draft, const BillKind &kind, const CheckedDraft &checked, const QString &typedNo,
                             const SaveOptions &options)
    {
        if (const Status dated = checkBillDate(statements, draft.date); !dated)
            return dated.problem();
        const QStringList &columns = checked.header.quoted;
        if (options.typedNumbers) {
            const Result<bool> taken = billNumberExists(statements, typedNo);
            if (!taken)
                return taken.problem();
            if (*taken)
                return Result<Written>::refused(BillRefusal::DuplicateNumber, MsgNewNumberTaken);
        }
        const Result<qint64> interId = Db::nextId(statements, Db::CounterBills);
        if (!interId)
            return interId.problem();
        const Result<std::optional<BillNumber>> number = takeBillNumber(statements, draft.billType, draft.date,
                                                                        options.reuseFreedSerials, typedNo);
        if (!number)
            return number.problem();
        if (!number->has_value())
            return Result<Written>::refused(BillRefusal::NoNumberingRule, MsgNoNumberingRule);

        QString names;
        for (const QString &column : columns)
            names += QStringLiteral(", ") + column;
        const QString headerSql = QStringLiteral(
                                      "INSERT INTO icstockbill (finterid, fstatus, fcancellation, fChangeStamp%1, fdate, "
                                      "fOperator, ftrantype, fyear, fperiod, frob, fBillNumber, fbillno) "
                                      "VALUES (?, 0, 0, 0%2, ?, ?, ?, ?, ?, ?, ?, ?)")
                                      .arg(names, placeholders(columns.size()));
        const Status header = statements.execute(headerSql,
                                                 QVariantList{*interId} + headerValues(draft)
                                                     + QVariantList{Db::isoDate(draft.date), options.operatorId, draft.billType,
                                                                    options.year, options.period, draft.rob, (*number)->serial,
                                                                    (*number)->billNo});
        if (!header)
            return header.problem();
        const Result<QList<int>> entryIds = insertLines(checked, *interId, draft);
        if (!entryIds)
            return entryIds.problem();
        const Result<Stock::ZeroRule> rule = Stock::ZeroRule::read(statements);
        if (!rule)
            return rule.problem();
        Result<QList<Stock::StockMovement>> movements = postSaved(*interId, *rule);
        if (!movements)
            return movements.problem();
        return Written{SavedBill{*interId, (*number)->billNo, (*number)->serial, *entryIds, 0}, std::move(*movements),
                       kind.checksNegativeStock, *rule};
    }

    // One attempt at saving a change of bill `interId`, inside the caller's transaction.
    Result<Written> writeChange(qint64 interId, const BillDraft &draft, const CheckedDraft &statementsOfDraft,
                                const QString &billNo, const SaveOptions &options)
    {
        // The stored bill, and which of the header columns the change writes (the date, the number,
        // the operator and the draft's header fields) do not hold their values already.
        const QVariantList header = QVariantList{Db::isoDate(draft.date), billNo, options.operatorId} + headerValues(draft);
        bool found = false;
        int billType = 0;
        bool checked = false;
        bool cancelled = false;
        QString storedNo;
        QString serial;
        qint64 stamp = 0;
        bool red = false;
        QList<int> changedHeader;
        const Status read = statements.forEachRow(
            QStringLiteral("SELECT ftrantype, ifnull(fstatus, 0), ifnull(fcancellation, 0), fbillno, fBillNumber, fChangeStamp, "
                           "ifnull(frob, 0), %1 FROM icstockbill WHERE finterid = ?")
                .arg(statementsOfDraft.changedHeader.quoted.join(QStringLiteral(", "))),
            {interId}, [&](const Db::SqliteStatement &row) {
                found = true;
                billType = int(row.integer(0));
                checked = row.integer(1) == 1;
                cancelled = row.integer(2) != 0;
                storedNo = row.value(3).toString();
                serial = row.value(4).toString();
                stamp = row.integer(5);
                red = row.integer(6) != 0;
                changedHeader = changedPlaces(row, 7, header, statementsOfDraft.changedHeader.affinities);
                return false;
            });
        if (!read)
            return read.problem();
        const BillKind *kind = findBillKind(billType);

        // A typed number, or a number that is no longer the stored one, must be the bill's own.
        if (options.typedNumbers || (found && billNo != storedNo)) {
            const Result<bool> taken = billNumberExists(statements, billNo, interId);
            if (!taken)
                return taken.problem();
            if (*taken)
                return Result<Written>::refused(BillRefusal::DuplicateNumber, MsgNumberTaken);
        }
        if (!found)
            return Result<Written>::refused(BillRefusal::NotFound, MsgBillGone);
        if (checked)
            return Result<Written>::refused(BillRefusal::WrongState, MsgCheckedNoChange);
        if (cancelled)
            return Result<Written>::refused(BillRefusal::WrongState, MsgCancelledNoChange);
        // Saved by someone else since it was loaded: this change would replace theirs unseen.
        if (draft.changeStamp && *draft.changeStamp != stamp)
            return Result<Written>::refused(BillRefusal::ChangedMeanwhile, MsgChangedMeanwhile);
        // A bill stored red before its kind refused red ones stays as it is: shown, checked, deleted
        // or cancelled as stored, but never saved again as a red bill of that kind.
        if (red && kind && !kind->redRefusal.isEmpty())
            return Result<Written>::refused(BillRefusal::RedRefused, kind->redRefusal);
        if (const Status dated = checkBillDate(statements, draft.date); !dated)
            return dated.problem();

        const Result<Stock::ZeroRule> rule = Stock::ZeroRule::read(statements);
        if (!rule)
            return rule.problem();
        // What the stored lines move before the change: the change posts only what it alters.
        const Result<QList<Stock::StockMovement>> before = poster.billMovements(interId, Stock::Posting::Apply);
        if (!before)
            return before.problem();
        // The change stamp always, the other header columns where they change.
        QString assignments = QStringLiteral("fChangeStamp = ?");
        QVariantList values{stamp + 1};
        for (const int k : std::as_const(changedHeader)) {
            assignments += QStringLiteral(", %1 = ?").arg(statementsOfDraft.changedHeader.quoted.at(k));
            values.append(header.at(k));
        }
        const Status done = statements.execute(QStringLiteral("UPDATE icstockbill SET %1 WHERE finterid = ?").arg(assignments),
                                               values + QVariantList{interId});
        if (!done)
            return done.problem();

        const Result<QList<int>> entryIds = replaceLines(statementsOfDraft, interId, draft);
        if (!entryIds)
            return entryIds.problem();
        Result<QList<Stock::StockMovement>> lowered = postChange(interId, *before, *rule);
        if (!lowered)
            return lowered.problem();
        return Written{SavedBill{interId, billNo, serial, *entryIds, stamp + 1}, std::move(*lowered),
                       kind && kind->checksNegativeStock, *rule};
    }
};

BillEngine::BillEngine(const QSqlDatabase &db) : d(std::make_unique<Private>(db)) { }

BillEngine::~BillEngine() = default;

QSqlDatabase BillEngine::database() const
{
    return d->db;
}

Result<SavedBill> BillEngine::insertBill(const BillDraft &draft, const SaveOptions &options, const NegativeStockHandler &handler)
{
    const BillKind *kind = findBillKind(draft.billType);
    if (!kind)
        return failed(QStringLiteral("单据类型 %1 不由单据组件处理").arg(draft.billType));
    if (draft.rob != 0 && !kind->redRefusal.isEmpty())
        return Result<SavedBill>::refused(BillRefusal::RedRefused, kind->redRefusal);
    const Result<Private::CheckedDraft> checked = d->checkDraft(draft);
    if (!checked)
        return checked.problem();
    const QString typedNo = options.typedNumbers ? draft.billNo.trimmed() : QString();
    if (options.typedNumbers && typedNo.isEmpty())
        return Result<SavedBill>::refused(BillRefusal::NoBillNumber, MsgNoBillNumber);
    return d->saveAsking([&] { return d->writeNew(draft, *kind, *checked, typedNo, options); }, options, handler);
}

Result<SavedBill> BillEngine::updateBill(qint64 interId, const BillDraft &draft, const SaveOptions &options,
                                         const NegativeStockHandler &handler)
{
    const Result<Private::CheckedDraft> checked = d->checkDraft(draft);
    if (!checked)
        return checked.problem();
    const QString billNo = options.typedNumbers ? draft.billNo.trimmed() : draft.billNo;
    if (options.typedNumbers && billNo.isEmpty())
        return Result<SavedBill>::refused(BillRefusal::NoBillNumber, MsgNoBillNumber);
    return d->saveAsking([&] { return d->writeChange(interId, draft, *checked, billNo, options); }, options, handler);
}

Status BillEngine::checkBill(const QList<qint64> &interIds, qint64 checkerId, QList<qint64> *missing)
{
    return d->changeStates(interIds, StateChange::Check, checkerId, missing);
}

Status BillEngine::unCheckBill(const QList<qint64> &interIds, QList<qint64> *missing)
{
    return d->changeStates(interIds, StateChange::UnCheck, 0, missing);
}

Status BillEngine::deleteBill(const QList<qint64> &interIds, QList<qint64> *missing)
{
    return d->changeStates(interIds, StateChange::Delete, 0, missing);
}

Status BillEngine::cancelBill(const QList<qint64> &interIds, QList<qint64> *missing)
{
    return d->changeStates(interIds, StateChange::Cancel, 0, missing);
}

Status BillEngine::unCancelBill(const QList<qint64> &interIds, QList<qint64> *missing)
{
    return d->changeStates(interIds, StateChange::UnCancel, 0, missing);
}

Result<BillNumber> BillEngine::getBillNo(int billType, const QDate &date, bool reuseFreedSerials,
                                         const std::optional<QString> &keptSerial)
{
    return Bills::getBillNo(d->statements, billType, date, reuseFreedSerials, keptSerial);
}

MessageIcon refusalIcon(const Problem &problem, bool typedNumberClashIsCritical)
{
    if (problem.kind == Failure::Error)
        return MessageIcon::Error;
    switch (BillRefusal(problem.code)) {
    case BillRefusal::DuplicateNumber:
        return typedNumberClashIsCritical ? MessageIcon::Error : MessageIcon::Warning;
    case BillRefusal::NotFound:
    case BillRefusal::NoNumberingRule:
        return MessageIcon::Error;
    default:
        return MessageIcon::Warning;
    }
}

} // namespace Dovrak::Bills
