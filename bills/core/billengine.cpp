#include "bills/core/billengine.h"

#include "bills/core/billdatecheck.h"
#include "bills/core/billkind.h"
#include "bills/core/billmessages.h"
#include "bills/core/freedserials.h"
#include "bills/core/recordref.h"
#include "bills/core/storedcomparison.h"
#include "common/billlayout/billrecords.h"
#include "common/db/counters.h"
#include "common/db/dates.h"
#include "common/db/identifiers.h"
#include "common/db/numbers.h"
#include "common/db/statements.h"
#include "common/db/transaction.h"
#include "common/stock/postingplan.h"
#include "common/stock/stockposting.h"

#include <QSet>
#include <QSqlQuery>

#include <algorithm>
#include <array>
#include <cmath>
#include <list>
#include <memory>
#include <optional>
#include <vector>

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

// The values of draft line `line` in number columns (`numericLines`), refused naming the line (Place::row).
Status checkLineNumbers(const BillDraft &draft, qsizetype line, const QList<bool> &numericLines)
{
    const QVariantList &values = draft.lines.at(line).values;
    for (qsizetype k = 0; k < values.size(); ++k) {
        const QString refusal = numericLines.at(k) ? numberRefusal(values.at(k)) : QString();
        if (!refusal.isEmpty())
            return Status::refused(BillRefusal::InvalidCell, refusal, Place{-1, int(line), -1});
    }
    return {};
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
    // Lines a change takes as stored are not written: their values are the stored ones. Where the
    // change reads such a line all the same and finds it otherwise, it checks the line before it
    // writes it (checkLineNumbers).
    const bool knowsStored = draft.changeStamp && draft.storedLines;
    for (qsizetype i = 0; i < draft.lines.size(); ++i) {
        if (knowsStored && draft.lines.at(i).asStored)
            continue;
        if (const Status line = checkLineNumbers(draft, i, numericLines); !line)
            return line;
    }
    return {};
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

// The id of the record that a value names once written into an id column, which keeps a whole number
// as one: a whole number given as such, as a figure without a fraction or as its text; 0 (no record)
// for anything else.
qint64 namedRecordId(const QVariant &value)
{
    if (value.typeId() != QMetaType::Double)
        return storedRecordId(value);
    const double figure = value.toDouble();
    constexpr double WholeBound = 9.2e18; // within qint64
    return std::isfinite(figure) && figure == std::trunc(figure) && std::abs(figure) < WholeBound ? qint64(figure) : 0;
}

// The records of one class (or code list) that a draft names, each id once, in a JSON array for a
// statement that reads them through json_each, and those of them that are gone.
struct NamedRecords
{
    FieldKind kind = FieldKind::ClassRecord;
    int classId = 0;
    QSet<qint64> ids;
    QSet<qint64> gone;

    QString idsArray() const
    {
        QString array(u'[');
        for (const qint64 id : ids) {
            if (array.size() > 1)
                array += u',';
            array += QString::number(id);
        }
        return array + u']';
    }
};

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

    // What one attempt at a write did inside its transaction: the bill as it would be stored (a save),
    // the changes of stock where the write lowers it (PostingPlan::lowered), where the negative-stock
    // check looks, and the zero rule it judged by.
    struct Written
    {
        SavedBill saved;
        QList<Stock::StockMovement> lowered;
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

    // The line columns of `draft`, checked.
    Result<Columns> lineColumns(const BillDraft &draft)
    {
        return checkedColumns(QStringLiteral("icstockbillentry"), draft.lineColumns, LineColumnsOfTheSave);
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
    // what the line moves (item, quantity, amount), then the draft's columns.
    static constexpr int StoredLineColumns = 5;
    static QString storedLinesSql(const Columns &columns)
    {
        return QStringLiteral("SELECT fentryid, forderid, fitemid, fqty, famount%1 FROM icstockbillentry WHERE finterid = ?")
            .arg(columns.quoted.isEmpty() ? QString() : QStringLiteral(", ") + columns.quoted.join(QStringLiteral(", ")));
    }
    // The stored bill as a change reads it: its type, state, numbers, change stamp, colour and
    // warehouses, the set's carry-forward year and period (tblSystemInfo rows 46 and 47, NULL where
    // there is none; checkBillDate), then whether each of the header columns a change writes
    // (`columns`) holds the draft's value (sameAsStoredSql).
    static QString storedHeaderSql(const Columns &columns)
    {
        return QStringLiteral("SELECT ftrantype, ifnull(fstatus, 0), ifnull(fcancellation, 0), fbillno, fBillNumber, "
                              "fChangeStamp, ifnull(frob, 0), fstockid1, fstockid2, "
                              "(SELECT fvalue FROM tblSystemInfo WHERE ftypeid = 46), "
                              "(SELECT fvalue FROM tblSystemInfo WHERE ftypeid = 47), %1 FROM icstockbill WHERE finterid = ?")
            .arg(ColumnComparison(columns.affinities).sameAsStoredList(columns.quoted));
    }
    // One stored line of a bill, read as storedLinesSql reads each.
    static QString storedLineSql(const Columns &columns) { return storedLinesSql(columns) + QStringLiteral(" AND fentryid = ?"); }
    // Whether each of a stored line's draft columns holds the draft line's value (sameAsStoredSql).
    static QString sameLineSql(const Columns &columns)
    {
        return QStringLiteral("SELECT %1 FROM icstockbillentry WHERE finterid = ? AND fentryid = ?")
            .arg(columns.quoted.isEmpty() ? QStringLiteral("1")
                                          : ColumnComparison(columns.affinities).sameAsStoredList(columns.quoted));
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
        QString storedLineSql;
        QString sameLineSql;
        QString storedHeaderSql;
        // The values the header columns a change writes and the line columns are written with, and
        // their comparison with what is stored.
        ColumnComparison changedHeaderComparison;
        ColumnComparison lineComparison;
        // The places among the draft's line columns of what a line moves (fitemid, fqty, famount): a
        // stored line whose other columns alone change moves what it moved.
        QList<int> movingPlaces;
        // The place of each of fitemid, fqty and famount among the draft's columns: -1 where the draft
        // does not name it; all -2 where the draft names one of them twice (its line is read back).
        std::array<int, 3> movedBy{-1, -1, -1};

        // The values of the insert of a line of `values` (boundValues).
        QVariantList insertValues(qint64 interId, int order, int entryId, const QVariantList &values) const
        {
            QVariantList all;
            all.reserve(3 + values.size() + line.fromItem.size());
            all << interId << order << entryId;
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

    // What a draft's header and line columns give a save, worked out once for each list of columns
    // (a layout's): the columns are looked up and the statements' text built on the first save alone.
    // Each stays where it is while the engine lives, so that a save holds it by its address.
    struct CheckedColumns
    {
        QStringList lineColumns;
        QStringList headerColumns;
        CheckedDraft checked;
    };
    std::vector<std::unique_ptr<CheckedColumns>> checkedByColumns;

    static bool sameHeaderColumns(const QStringList &columns, const BillDraft &draft)
    {
        if (columns.size() != draft.headerFields.size())
            return false;
        for (qsizetype k = 0; k < columns.size(); ++k) {
            if (columns.at(k) != draft.headerFields.at(k).first)
                return false;
        }
        return true;
    }

    Result<const CheckedDraft *> checkDraft(const BillDraft &draft)
    {
        // The set's blank date is its "no date": a bill so dated would be listed and reported as
        // having none.
        if (Db::isBlankDate(draft.date))
            return Result<const CheckedDraft *>::refused(BillRefusal::NoDate, MsgNoBillDate);
        const auto kept = std::find_if(checkedByColumns.cbegin(), checkedByColumns.cend(), [&draft](const auto &columns) {
            return columns->lineColumns == draft.lineColumns && sameHeaderColumns(columns->headerColumns, draft);
        });
        const CheckedDraft *checked = kept == checkedByColumns.cend() ? nullptr : &(*kept)->checked;
        if (!checked) {
            Result<CheckedDraft> made = checkColumns(draft);
            if (!made)
                return made.problem();
            QStringList headerColumns;
            for (const auto &field : draft.headerFields)
                headerColumns.append(field.first);
            checkedByColumns.push_back(
                std::make_unique<CheckedColumns>(CheckedColumns{draft.lineColumns, headerColumns, std::move(*made)}));
            checked = &checkedByColumns.back()->checked;
        }
        for (qsizetype i = 0; i < draft.lines.size(); ++i) {
            if (draft.lines.at(i).values.size() != draft.lineColumns.size())
                return Result<const CheckedDraft *>::failure(QStringLiteral("第%1行的数据与列数不符").arg(i + 1));
        }
        if (const Status numbers = checkNumbers(draft, checked->header.numeric, checked->line.columns.numeric); !numbers)
            return numbers.problem();
        return checked;
    }

    // The part of checkDraft that depends on the draft's columns alone.
    Result<CheckedDraft> checkColumns(const BillDraft &draft)
    {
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
        QList<int> moving;
        std::array<int, 3> movedBy{-1, -1, -1};
        bool namedOnce = true;
        for (qsizetype k = 0; k < draft.lineColumns.size(); ++k) {
            int c = 0;
            for (const char *column : {"fitemid", "fqty", "famount"}) {
                if (draft.lineColumns.at(k).compare(QLatin1String(column), Qt::CaseInsensitive) == 0) {
                    moving.append(int(k));
                    namedOnce = namedOnce && movedBy[c] < 0;
                    movedBy[c] = int(k);
                }
                ++c;
            }
        }
        if (!namedOnce)
            movedBy = {-2, -2, -2};
        return CheckedDraft{*header,
                            *changedHeader,
                            line,
                            lineInsertSql(line),
                            storedLinesSql(line.columns),
                            storedLineSql(line.columns),
                            sameLineSql(line.columns),
                            storedHeaderSql(*changedHeader),
                            ColumnComparison(changedHeader->affinities),
                            ColumnComparison(line.columns.affinities),
                            moving,
                            movedBy};
    }

    // Which of a draft's header fields and lines a check of its records looks at: each where its list
    // is empty.
    struct LookedAt
    {
        std::vector<bool> header;
        std::vector<bool> lines;

        static bool at(const std::vector<bool> &looked, qsizetype i) { return looked.empty() || looked[size_t(i)]; }
        // Whether any of `count` fields or lines is looked at.
        static bool any(const std::vector<bool> &looked, qsizetype count)
        {
            return looked.empty() ? count > 0 : std::find(looked.cbegin(), looked.cend(), true) != looked.cend();
        }
    };

    // The records a draft names, by class: the place in `named` of the records each header field and
    // each line column holds (-1 for one that holds none).
    struct DraftRecords
    {
        std::vector<NamedRecords> named;
        QList<int> headerGroups;
        QList<int> lineGroups;
    };

    // The records of `draft`, its columns' classes taken from `layout` (layoutRecordColumns) before the
    // columns every bill fills with records (fixedRecordColumns): those of the header fields and the
    // lines `looked` holds.
    static DraftRecords recordsOf(const BillDraft &draft, const QList<RecordColumn> &layout, const LookedAt &looked)
    {
        DraftRecords records;
        std::vector<NamedRecords> &named = records.named;
        const auto groupOf = [&](bool line, const QString &column) {
            for (const QList<RecordColumn> *columns : {&layout, &fixedRecordColumns()}) {
                for (const RecordColumn &c : *columns) {
                    if (c.line != line || c.column.compare(column, Qt::CaseInsensitive) != 0)
                        continue;
                    const auto known = std::find_if(named.cbegin(), named.cend(), [&c](const NamedRecords &of) {
                        return of.kind == c.kind && of.classId == c.classId;
                    });
                    if (known != named.cend())
                        return int(known - named.cbegin());
                    named.push_back({c.kind, c.classId, {}, {}});
                    return int(named.size()) - 1;
                }
            }
            return -1;
        };
        for (const auto &field : draft.headerFields)
            records.headerGroups.append(groupOf(false, field.first));
        for (const QString &column : draft.lineColumns)
            records.lineGroups.append(groupOf(true, column));
        const auto add = [&named](int group, const QVariant &value) {
            if (group < 0)
                return;
            if (const qint64 id = namedRecordId(value); id != 0)
                named[size_t(group)].ids.insert(id);
        };
        for (qsizetype k = 0; k < records.headerGroups.size(); ++k) {
            if (LookedAt::at(looked.header, k))
                add(records.headerGroups.at(k), draft.headerFields.at(k).second);
        }
        const QList<int> &lineGroups = records.lineGroups;
        if (std::any_of(lineGroups.cbegin(), lineGroups.cend(), [](int group) { return group >= 0; })) {
            for (qsizetype i = 0; i < draft.lines.size(); ++i) {
                if (!LookedAt::at(looked.lines, i))
                    continue;
                for (qsizetype k = 0; k < lineGroups.size(); ++k)
                    add(lineGroups.at(k), draft.lines.at(i).values.at(k));
            }
        }
        return records;
    }

    // Looks up the ids of each class in `named`, one statement a class, and marks those that are gone: a
    // class record in its class's table (tblItemClass.fItemTable; tblItem of the class where it keeps
    // none), a code-list entry in tblSubType. The name of each class named (tblItemClass.fItemName), by
    // class; none where nothing is named.
    Result<QHash<int, QString>> markGone(std::vector<NamedRecords> &named)
    {
        QString classIds;
        for (const NamedRecords &records : named) {
            if (!records.ids.isEmpty())
                classIds += (classIds.isEmpty() ? QString() : QStringLiteral(",")) + QString::number(records.classId);
        }
        QHash<int, QString> names;
        if (classIds.isEmpty())
            return names;
        QHash<int, QString> tables;
        const Status read = statements.forEachRow(
            QStringLiteral("SELECT fitemclassid, ifnull(fItemName, ''), ifnull(fItemTable, '') FROM tblItemClass "
                           "WHERE fitemclassid IN (SELECT value FROM json_each(?))"),
            {QString(u'[' + classIds + u']')}, [&](const Db::SqliteStatement &row) {
                names.insert(int(row.integer(0)), row.value(1).toString());
                tables.insert(int(row.integer(0)), row.value(2).toString().trimmed());
                return true;
            });
        if (!read)
            return read.problem();
        const QString sql = QStringLiteral("SELECT j.value FROM json_each(?) AS j WHERE NOT EXISTS (SELECT 1 FROM %1 AS r "
                                           "WHERE r.fitemid = j.value%2)");
        for (NamedRecords &records : named) {
            if (records.ids.isEmpty())
                continue;
            const QString table = tables.value(records.classId);
            Result<bool> ownTable = false;
            if (records.kind == FieldKind::ClassRecord && Db::isValidIdentifier(table))
                ownTable = statements.hasColumn(table, QStringLiteral("fitemid"));
            if (!ownTable)
                return ownTable.problem();
            const QString shared = records.kind == FieldKind::ClassRecord ? QStringLiteral("tblItem")
                                                                          : QStringLiteral("tblSubType");
            const Status looked = statements.forEachRow(*ownTable ? sql.arg(Db::quoteIdentifier(table), QString())
                                                                  : sql.arg(shared, QStringLiteral(" AND r.fitemclassid = ?")),
                                                        *ownTable ? QVariantList{records.idsArray()}
                                                                  : QVariantList{records.idsArray(), records.classId},
                                                        [&records](const Db::SqliteStatement &row) {
                                                            records.gone.insert(row.integer(0));
                                                            return true;
                                                        });
            if (!looked)
                return looked.problem();
        }
        return names;
    }

    // Refuses a draft that names a record which is gone (another window may have deleted it after it
    // was picked), inside the write that would store it: the records of the columns that hold them
    // (recordsOf), each class looked up by one statement however many lines name it (markGone). The
    // refusal (RecordGone) names the first value that is gone in the draft's order, the header first,
    // by its kind and its line. Of the header fields and the lines, those `looked` holds are looked at:
    // a change need not look at a field or a line it keeps as stored, which stores no record anew (and
    // a class record that a stored bill names is not deleted: the delete checks count bill headers and
    // lines).
    Status checkNamedRecords(const BillDraft &draft, const LookedAt &looked = {})
    {
        if (!LookedAt::any(looked.header, draft.headerFields.size()) && !LookedAt::any(looked.lines, draft.lines.size()))
            return {};
        const Result<QList<RecordColumn>> layout = layoutRecordColumns(statements, draft.billType);
        if (!layout)
            return layout.problem();
        DraftRecords records = recordsOf(draft, *layout, looked);
        const Result<QHash<int, QString>> kinds = markGone(records.named);
        if (!kinds)
            return kinds.problem();
        const std::vector<NamedRecords> &named = records.named;
        const auto refusedIfGone = [&](int group, const QVariant &value, int line, const Place &place) -> Status {
            if (group < 0 || !named[size_t(group)].gone.contains(namedRecordId(value)))
                return {};
            const QString kind = kinds->value(named[size_t(group)].classId);
            return Status::refused(BillRefusal::RecordGone,
                                   recordGoneMessage(line, kind.isEmpty() ? QStringLiteral("记录") : kind), place);
        };
        if (std::all_of(named.cbegin(), named.cend(), [](const NamedRecords &of) { return of.gone.isEmpty(); }))
            return {};
        for (qsizetype k = 0; k < records.headerGroups.size(); ++k) {
            if (!LookedAt::at(looked.header, k))
                continue;
            const Status header = refusedIfGone(records.headerGroups.at(k), draft.headerFields.at(k).second, 0,
                                                Place{int(k), -1, -1});
            if (!header)
                return header;
        }
        for (qsizetype i = 0; i < draft.lines.size(); ++i) {
            if (!LookedAt::at(looked.lines, i))
                continue;
            for (qsizetype k = 0; k < records.lineGroups.size(); ++k) {
                const Status line = refusedIfGone(records.lineGroups.at(k), draft.lines.at(i).values.at(k), int(i) + 1,
                                                  Place{-1, int(i), int(k)});
                if (!line)
                    return line;
            }
        }
        return {};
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

    // What the lines of a bill move, and where: its type and the warehouses of its header before a
    // change and after it.
    struct HeaderPlaces
    {
        int billType = 0;
        QVariant stock1Before;
        QVariant stock2Before;
        QVariant stock1After;
        QVariant stock2After;
        bool moved() const { return stock1Before != stock1After || stock2Before != stock2After; }
    };

    // Of a stored line, what it moves; of one that a draft line keeps, whether its order changes and
    // which of the draft's columns may not hold the draft's values: `places`, which surely differ
    // unless `askSqlite`.
    struct Stored
    {
        qint64 item = 0;
        double qty = 0;
        double amount = 0;
        bool newOrder = false;
        bool askSqlite = false;
        QList<int> places;
    };
    // What a change does with a line of its draft.
    enum class LineFate : quint8 {
        Inserted,  // a new line: no stored line of its id, or an earlier draft line names that id too
        AsStored,  // a stored line the draft holds as stored, at its stored place: not written
        Reordered, // the same at another place: its order alone written
        Compared,  // a stored line read and set beside the draft's line (StoredLines::compared)
    };
    // The stored lines of a bill beside a draft's lines: what becomes of each draft line, the stored
    // lines read for the draft lines that keep them (by draft line, in draft order), the stored lines
    // the draft no longer holds (by id, which the change deletes), and the id after the highest stored.
    struct StoredLines
    {
        std::vector<LineFate> fates;
        std::vector<std::pair<qsizetype, Stored>> compared;
        QList<std::pair<int, Stored>> dropped;
        int nextId = 1;
    };

    // A stored value as a movement takes it: a whole number or a figure as such, anything else as the
    // driver reads it and a variant turns it into one.
    static qint64 wholeOf(const Db::SqliteStatement &row, int column)
    {
        return row.type(column) == SQLITE_INTEGER ? row.integer(column) : row.value(column).toLongLong();
    }
    static double figureOf(const Db::SqliteStatement &row, int column)
    {
        switch (row.type(column)) {
        case SQLITE_INTEGER:
            return double(row.integer(column));
        case SQLITE_FLOAT:
            return row.number(column);
        default:
            return row.value(column).toDouble();
        }
    }
    // What stored line `row` (read by storedLinesSql) moves.
    static Stored movementOf(const Db::SqliteStatement &row)
    {
        return Stored{wholeOf(row, 2), figureOf(row, 3), figureOf(row, 4), false, false, {}};
    }
    // Stored line `row` beside draft line `line` (0-based) that keeps it, of values `written`.
    static Stored keptLine(const CheckedDraft &checked, const Db::SqliteStatement &row, qsizetype line,
                           const QVariantList &written)
    {
        Stored kept = movementOf(row);
        kept.newOrder = !(row.type(1) == SQLITE_INTEGER && row.integer(1) == line + 1);
        ColumnComparison::Differences differences = checked.lineComparison.differences(row, StoredLineColumns, written);
        kept.places = std::move(differences.places);
        kept.askSqlite = differences.askSqlite;
        return kept;
    }

    // Every stored line of bill `interId`, each set beside the draft line that keeps it: the first
    // that names its id.
    Result<StoredLines> readEveryLine(const CheckedDraft &checked, qint64 interId, const BillDraft &draft, WrittenLines &written)
    {
        QHash<int, qsizetype> claims;
        claims.reserve(draft.lines.size());
        for (qsizetype i = draft.lines.size() - 1; i >= 0; --i) {
            if (const int id = draft.lines.at(i).entryId; id > 0)
                claims.insert(id, i);
        }
        StoredLines stored;
        stored.fates.assign(size_t(draft.lines.size()), LineFate::Inserted);
        const Status read = statements.forEachRow(checked.storedLinesSql, {interId}, [&](const Db::SqliteStatement &row) {
            const int id = int(row.integer(0));
            stored.nextId = qMax(stored.nextId, id + 1);
            const auto claim = claims.constFind(id);
            if (claim == claims.cend()) {
                stored.dropped.append({id, movementOf(row)});
                return true;
            }
            stored.fates[size_t(*claim)] = LineFate::Compared;
            stored.compared.emplace_back(*claim, keptLine(checked, row, *claim, written.of(*claim)));
            return true;
        });
        if (!read)
            return read.problem();
        std::sort(stored.compared.begin(), stored.compared.end(), [](const auto &a, const auto &b) { return a.first < b.first; });
        return stored;
    }

    // Whether the list `listed` (in id order, each id once) names exactly the stored lines of bill
    // `interId`: the bill holds as many lines as the list names, every one of a whole-number id, its
    // least and greatest ids are the list's first and last (all read in one statement, from the bill's
    // index of line ids), and it holds no line between two of the list's ids that are not neighbours
    // (one seek of that index each). A bill of whole, distinct ids that holds none outside the list
    // and as many as it names holds just its lines; a list that names a line the bill no longer holds
    // (another program deleted it) is not the bill's. An id of another kind at either end is taken as
    // not named.
    Result<bool> namesEveryLine(qint64 interId, const QList<StoredLine> &listed)
    {
        bool sameLines = false;
        // The least and the greatest id each by one seek of the index; the count and the kinds of the
        // ids by a pass over the bill's entries in it.
        const Status read = statements.forEachRow(
            QStringLiteral("SELECT (SELECT min(fentryid) FROM icstockbillentry WHERE finterid = ?1), "
                           "(SELECT max(fentryid) FROM icstockbillentry WHERE finterid = ?1), lines, others "
                           "FROM (SELECT count(*) AS lines, total(typeof(fentryid) <> 'integer') AS others "
                           "FROM icstockbillentry WHERE finterid = ?1)"),
            {interId}, [&](const Db::SqliteStatement &row) {
                if (row.integer(2) != listed.size() || row.number(3) != 0)
                    sameLines = false;
                else if (listed.isEmpty())
                    sameLines = true;
                else
                    sameLines = row.type(0) == SQLITE_INTEGER && row.integer(0) == listed.constFirst().entryId
                        && row.type(1) == SQLITE_INTEGER && row.integer(1) == listed.constLast().entryId;
                return false;
            });
        if (!read)
            return read.problem();
        if (!sameLines)
            return false;
        for (qsizetype k = 1; k < listed.size(); ++k) {
            const qint64 after = listed.at(k - 1).entryId;
            const qint64 before = listed.at(k).entryId;
            if (before - after < 2)
                continue;
            bool unnamed = true;
            const Status gap = statements.forEachRow(
                QStringLiteral(
                    "SELECT EXISTS (SELECT 1 FROM icstockbillentry WHERE finterid = ? AND fentryid > ? AND fentryid < ?)"),
                {interId, after, before}, [&](const Db::SqliteStatement &row) {
                    unnamed = row.integer(0) != 0;
                    return false;
                });
            if (!gap)
                return gap.problem();
            if (unnamed)
                return false;
        }
        return true;
    }

    // The stored lines of bill `interId` as the draft names them (BillDraft::storedLines, with its
    // change stamp checked by the caller): a line the draft holds as stored (BillLine::asStored) is
    // taken as it is, without reading it; the others that keep a stored line and the stored lines the
    // draft drops are read, each by its id. None where the list is not the bill's: a line named twice,
    // a stored line it does not name or a line it names that the bill does not hold (namesEveryLine),
    // or a line to be read that is not there; the caller then reads every line.
    Result<std::optional<StoredLines>> readNamedLines(const CheckedDraft &checked, qint64 interId, const BillDraft &draft,
                                                      WrittenLines &written)
    {
        // In id order, each id once: a list that names a line twice is not the bill's.
        const auto eachOnceInOrder = [](const QList<StoredLine> &lines) {
            for (qsizetype k = 1; k < lines.size(); ++k) {
                if (lines.at(k - 1).entryId >= lines.at(k).entryId)
                    return false;
            }
            return true;
        };
        QList<StoredLine> listed = *draft.storedLines;
        if (!eachOnceInOrder(listed)) {
            std::sort(listed.begin(), listed.end(),
                      [](const StoredLine &a, const StoredLine &b) { return a.entryId < b.entryId; });
            if (!eachOnceInOrder(listed))
                return std::optional<StoredLines>();
        }
        const Result<bool> named = namesEveryLine(interId, listed);
        if (!named)
            return named.problem();
        if (!*named)
            return std::optional<StoredLines>();

        // The draft lines that name a stored id, by id and then by place: the first of an id keeps
        // its stored line.
        std::vector<std::pair<int, qsizetype>> claims;
        claims.reserve(size_t(draft.lines.size()));
        for (qsizetype i = 0; i < draft.lines.size(); ++i) {
            if (const int id = draft.lines.at(i).entryId; id > 0)
                claims.emplace_back(id, i);
        }
        const auto byIdAndPlace = [](const std::pair<int, qsizetype> &a, const std::pair<int, qsizetype> &b) {
            return a.first != b.first ? a.first < b.first : a.second < b.second;
        };
        if (!std::is_sorted(claims.cbegin(), claims.cend(), byIdAndPlace))
            std::sort(claims.begin(), claims.end(), byIdAndPlace);
        std::optional<StoredLines> stored(std::in_place);
        stored->fates.assign(size_t(draft.lines.size()), LineFate::Inserted);
        stored->nextId = listed.isEmpty() ? 1 : qMax(1, listed.constLast().entryId + 1);
        QList<std::pair<int, qsizetype>> toRead; // stored line, draft line (-1: dropped)
        auto claim = claims.cbegin();
        for (const StoredLine &line : std::as_const(listed)) {
            while (claim != claims.cend() && claim->first < line.entryId)
                ++claim;
            if (claim == claims.cend() || claim->first != line.entryId) {
                toRead.append({line.entryId, -1});
                continue;
            }
            const qsizetype i = claim->second;
            if (draft.lines.at(i).asStored)
                stored->fates[size_t(i)] = line.order == i + 1 ? LineFate::AsStored : LineFate::Reordered;
            else
                toRead.append({line.entryId, i});
        }
        for (const auto &[entryId, i] : std::as_const(toRead)) {
            bool found = false;
            const Status read = statements.forEachRow(
                checked.storedLineSql, {interId, entryId}, [&](const Db::SqliteStatement &row) {
                    found = true;
                    if (i < 0) {
                        stored->dropped.append({entryId, movementOf(row)});
                    } else {
                        stored->fates[size_t(i)] = LineFate::Compared;
                        stored->compared.emplace_back(i, keptLine(checked, row, i, written.of(i)));
                    }
                    return false;
                });
            if (!read)
                return read.problem();
            if (!found)
                return std::optional<StoredLines>();
        }
        std::sort(stored->compared.begin(), stored->compared.end(),
                  [](const auto &a, const auto &b) { return a.first < b.first; });
        return stored;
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
    // Every line is written with the same values (WrittenLines), whichever way it is reached.
    // Into `plan` goes what the change moves: of each line whose movement may change (deleted,
    // inserted, its item, quantity or amount rewritten, or every line where the header's warehouses
    // change) what it moved before, from the row read here, and what it moves after, read back.
    // `knowsStored`: the draft's change stamp was checked and it names the stored lines; where the
    // header's warehouses stay, only the lines it does not hold as stored are then read.
    // `changedFields`: which of the draft's header fields the change writes, whose records are checked
    // with those of the lines it stores anew.
    Result<QList<int>> replaceLines(const CheckedDraft &checked, qint64 interId, const BillDraft &draft,
                                    const HeaderPlaces &places, const std::vector<bool> &changedFields, bool knowsStored,
                                    Stock::PostingPlan &plan)
    {
        const QList<Db::Affinity> &affinities = checked.line.columns.affinities;
        WrittenLines written(draft.lines, checked.lineComparison);
        // What rewritten line `line` moves once `lineValues` are written where it differs, where that is
        // sure without reading it back: each of fitemid, fqty and famount written is a number that a
        // column of numbers stores as that number (an item a whole number, into a column of whole
        // numbers or numbers); those not written stay as stored.
        const auto movesAfter = [&](const Stored &line, const QVariantList &lineValues) -> std::optional<Stored> {
            Stored after{line.item, line.qty, line.amount, false, false, {}};
            for (int c = 0; c < int(checked.movedBy.size()); ++c) {
                const int place = checked.movedBy.at(c);
                if (place == -2)
                    return std::nullopt;
                if (place < 0 || !line.places.contains(place))
                    continue;
                const QVariant &value = lineValues.at(place);
                const Db::Affinity affinity = affinities.at(place);
                const int kind = value.typeId();
                const bool whole = kind == QMetaType::LongLong || kind == QMetaType::Int;
                if (value.isNull() || !(whole || kind == QMetaType::Double) || !Db::holdsNumbers(affinity))
                    return std::nullopt;
                if (c == 0) {
                    if (!whole || affinity == Db::Affinity::Real)
                        return std::nullopt;
                    after.item = value.toLongLong();
                    continue;
                }
                double figure = whole ? double(value.toLongLong()) : value.toDouble();
                if (!std::isfinite(figure))
                    return std::nullopt;
                if (figure == 0)
                    figure = 0; // a column of whole numbers keeps -0.0 as 0
                (c == 1 ? after.qty : after.amount) = figure;
            }
            return after;
        };
        const bool warehousesMoved = places.moved();
        std::optional<StoredLines> named;
        if (knowsStored && !warehousesMoved) {
            Result<std::optional<StoredLines>> read = readNamedLines(checked, interId, draft, written);
            if (!read)
                return read.problem();
            named = std::move(*read);
        }
        if (!named) {
            Result<StoredLines> read = readEveryLine(checked, interId, draft, written);
            if (!read)
                return read.problem();
            named = std::move(*read);
        }
        StoredLines &stored = *named;
        // The records the change stores: those of the header fields it changes, and those of the lines
        // that are not a stored line as it stands (inserted, or compared with the line of their id).
        // Refused here, the whole write is rolled back with what it wrote before.
        LookedAt looked{changedFields, std::vector<bool>(stored.fates.size())};
        for (size_t i = 0; i < looked.lines.size(); ++i)
            looked.lines[i] = stored.fates[i] == LineFate::Inserted || stored.fates[i] == LineFate::Compared;
        if (const Status records = checkNamedRecords(draft, looked); !records)
            return records.problem();
        // A column that does not hold the draft's value exactly may still hold what writing it stores
        // (a figure typed as a text into a column of numbers): SQLite judges it, unless every such column
        // surely differs. A line the draft holds as stored that is written all the same (found otherwise
        // where every line is read, or inserted where its id is not stored) has its numbers checked
        // first, as checkNumbers left it.
        for (auto &[i, line] : stored.compared) {
            const QVariantList &lineValues = written.of(i);
            if (line.askSqlite) {
                const Status same = statements.forEachRow(checked.sameLineSql,
                                                          checked.lineComparison.sameAsStoredValues(lineValues)
                                                              + QVariantList{interId, draft.lines.at(i).entryId},
                                                          [&](const Db::SqliteStatement &row) {
                                                              line.places = differingPlaces(row, 0, lineValues.size());
                                                              return false;
                                                          });
                if (!same)
                    return same.problem();
            }
            if (knowsStored && draft.lines.at(i).asStored && !line.places.isEmpty()) {
                if (const Status numbers = checkLineNumbers(draft, i, checked.line.columns.numeric); !numbers)
                    return numbers.problem();
            }
        }

        const auto moved = [&](const Stored &line, const QVariant &stock1, const QVariant &stock2, double factor) {
            plan.addLine(places.billType, stock1, stock2, line.item, line.qty, line.amount, factor);
        };
        QList<int> entryIds(draft.lines.size());
        int *ids = entryIds.data();
        for (qsizetype i = 0; i < draft.lines.size(); ++i)
            ids[i] = stored.fates[size_t(i)] == LineFate::Inserted ? stored.nextId++ : draft.lines.at(i).entryId;
        for (const auto &[entryId, line] : std::as_const(stored.dropped)) {
            moved(line, places.stock1Before, places.stock2Before, -1);
            const Status deleted = statements.execute(
                QStringLiteral("DELETE FROM icstockbillentry WHERE finterid = ? AND fentryid = ?"), {interId, entryId});
            if (!deleted)
                return deleted.problem();
        }
        // The lines whose movement after the change is read back once they are written, in order; a
        // rewritten line whose movement after it is known already (movesAfter) carries it.
        QList<std::pair<int, std::optional<Stored>>> readBack;
        auto compared = stored.compared.cbegin();
        for (qsizetype i = 0; i < draft.lines.size(); ++i) {
            const int entryId = entryIds.at(i);
            const int order = int(i + 1);
            switch (stored.fates[size_t(i)]) {
            case LineFate::AsStored:
                continue;
            case LineFate::Reordered: {
                const auto [sql, bound] = checked.lineRewrite(interId, entryId, order, {}, {});
                if (const Status rewritten = statements.execute(sql, bound); !rewritten)
                    return rewritten.problem();
                continue;
            }
            case LineFate::Inserted:
                if (knowsStored && draft.lines.at(i).asStored) {
                    if (const Status numbers = checkLineNumbers(draft, i, checked.line.columns.numeric); !numbers)
                        return numbers.problem();
                }
                if (const Status inserted = statements.execute(checked.lineSql,
                                                               checked.insertValues(interId, order, entryId, written.of(i)));
                    !inserted)
                    return inserted.problem();
                readBack.append({entryId, std::nullopt});
                continue;
            case LineFate::Compared:
                break;
            }
            const Stored &line = (compared++)->second;
            const QVariantList &lineValues = written.of(i);
            const bool movesOtherwise = std::any_of(line.places.cbegin(), line.places.cend(),
                                                    [&](int k) { return checked.movingPlaces.contains(k); });
            if (movesOtherwise || warehousesMoved) {
                moved(line, places.stock1Before, places.stock2Before, -1);
                if (movesOtherwise)
                    readBack.append({entryId, movesAfter(line, lineValues)});
                else
                    moved(line, places.stock1After, places.stock2After, 1);
            }
            if (!line.newOrder && line.places.isEmpty())
                continue;
            const auto [sql, bound] = checked.lineRewrite(
                interId, entryId, line.newOrder ? std::optional<int>(order) : std::nullopt, line.places, lineValues);
            if (const Status rewritten = statements.execute(sql, bound); !rewritten)
                return rewritten.problem();
        }
        for (const auto &[entryId, known] : std::as_const(readBack)) {
            if (known) {
                moved(*known, places.stock1After, places.stock2After, 1);
                continue;
            }
            const Status after = statements.forEachRow(
                QStringLiteral("SELECT fitemid, fqty, famount FROM icstockbillentry WHERE finterid = ? AND fentryid = ?"),
                {interId, entryId}, [&](const Db::SqliteStatement &row) {
                    moved(Stored{wholeOf(row, 0), figureOf(row, 1), figureOf(row, 2), false, false, {}}, places.stock1After,
                          places.stock2After, 1);
                    return false;
                });
            if (!after)
                return after.problem();
        }
        return entryIds;
    }

    // Posts what `plan` moves and removes the rows left empty under `rule`; the changes where the
    // write lowers stock, where the negative-stock check looks.
    Result<Written> posted(const Stock::PostingPlan &plan, const Stock::ZeroRule &rule, SavedBill saved = {})
    {
        const QList<Stock::StockMovement> changes = plan.changes();
        if (!changes.isEmpty()) {
            if (const Status done = poster.post(changes); !done)
                return done.problem();
            if (const Status cleaned = poster.removeZeroRows(rule); !cleaned)
                return cleaned.problem();
        }
        return Written{std::move(saved), plan.lowered(), rule};
    }

    // Runs `write` (one attempt at a write of bills) in a transaction of its own and commits it, unless
    // it takes stock below zero where it lowers it: then it is rolled back before the list is put to
    // `handler`, so that no other program waits while the user reads it. On 继续 the write is done
    // again in a new transaction (numbers, states and stock may have changed meanwhile) and commits
    // only when the rows below zero are the ones agreed to, or there are none; another list is asked
    // again. Where negative stock is refused the list is shown without 继续 and the write refused.
    template<typename Write>
    Result<SavedBill> writeAsking(Write &&write, const SaveOptions &options, const NegativeStockHandler &handler)
    {
        std::optional<QList<Stock::NegativeStockRow>> agreed;
        for (;;) {
            QList<Stock::NegativeStockRow> below;
            {
                Db::Transaction transaction(statements);
                if (!transaction.isActive())
                    return failed(transaction.error());
                const Result<Written> written = write();
                if (!written)
                    return written.problem();
                if (!written->lowered.isEmpty()) {
                    Result<QList<Stock::NegativeStockRow>> rows = poster.negativeStock(written->lowered, written->rule);
                    if (!rows)
                        return rows.problem();
                    below = std::move(*rows);
                }
                if (below.isEmpty() || (agreed && Stock::sameNegativeStock(*agreed, below))) {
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

    // A state change of a set of bills as one write: delete and cancel take the bills' movements out
    // of stock, uncancel puts them in again, all of them judged together in one plan (a receipt
    // deleted with the issue that took its goods lowers nothing).
    Status changeStates(const QList<qint64> &interIds, StateChange change, qint64 checkerId, QList<qint64> *missing,
                        const SaveOptions &options, const NegativeStockHandler &handler)
    {
        QList<qint64> gone;
        const auto write = [&]() -> Result<Written> {
            gone.clear();
            const Result<QList<StoredBill>> bills = readBills(interIds, gone);
            if (!bills)
                return bills.problem();
            if (bills->isEmpty())
                return Result<Written>::refused(BillRefusal::NotFound, MsgNoBillRead);
            for (const StoredBill &bill : *bills) {
                const QString refusal = stateRefusal(change, bill);
                if (!refusal.isEmpty())
                    return Result<Written>::refused(BillRefusal::WrongState, MsgBillPrefix + bill.billNo + refusal);
            }
            const bool movesStock = change == StateChange::Delete || change == StateChange::Cancel
                || change == StateChange::UnCancel;
            const Result<Stock::ZeroRule> rule = movesStock ? Stock::ZeroRule::read(statements)
                                                            : Result<Stock::ZeroRule>(Stock::ZeroRule());
            if (!rule)
                return rule.problem();
            Stock::PostingPlan plan;
            for (const StoredBill &bill : *bills) {
                if (movesStock) {
                    const Result<QList<Stock::StockMovement>> movements = poster.billMovements(bill.interId,
                                                                                               Stock::Posting::Apply);
                    if (!movements)
                        return movements.problem();
                    plan.addMovements(*movements, change == StateChange::UnCancel ? 1 : -1);
                }
                if (const Status done = changeState(bill, change, checkerId); !done)
                    return done.problem();
            }
            return posted(plan, *rule);
        };
        const Result<SavedBill> changed = writeAsking(write, options, handler);
        if (changed && missing)
            *missing = gone;
        return changed.status();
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
            Status done = freeBillSerial(db, bill.billType, bill.serial, bill.billNo);
            if (done)
                done = statements.execute(QStringLiteral("DELETE FROM icstockbill WHERE finterid = ?"), {bill.interId});
            if (done)
                done = statements.execute(QStringLiteral("DELETE FROM icstockbillentry WHERE finterid = ?"), {bill.interId});
            return done;
        }
        case StateChange::Cancel:
            return statements.execute(
                QStringLiteral("UPDATE icstockbill SET fcancellation = 1, fChangeStamp = fChangeStamp + 1 WHERE finterid = ?"),
                {bill.interId});
        case StateChange::UnCancel:
            return statements.execute(
                QStringLiteral("UPDATE icstockbill SET fcancellation = 0, fChangeStamp = fChangeStamp + 1 WHERE finterid = ?"),
                {bill.interId});
        }
        return {};
    }

    // One attempt at saving a new bill, inside the caller's transaction.
    Result<Written> writeNew(const BillDraft &draft, const CheckedDraft &checked, const QString &typedNo,
                             const SaveOptions &options)
    {
        if (const Status dated = checkBillDate(statements, draft.date); !dated)
            return dated.problem();
        if (const Status named = checkNamedRecords(draft); !named)
            return named.problem();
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
        const Result<QList<Stock::StockMovement>> movements = poster.billMovements(*interId, Stock::Posting::Apply);
        if (!movements)
            return movements.problem();
        Stock::PostingPlan plan;
        plan.addMovements(*movements, 1);
        return posted(plan, *rule, SavedBill{*interId, (*number)->billNo, (*number)->serial, *entryIds, 0});
    }

    // One attempt at saving a change of bill `interId`, inside the caller's transaction.
    Result<Written> writeChange(qint64 interId, const BillDraft &draft, const CheckedDraft &statementsOfDraft,
                                const QString &billNo, const SaveOptions &options)
    {
        // The stored bill, its warehouses, and which of the header columns the change writes (the
        // date, the number, the operator and the draft's header fields) do not hold their values.
        const Columns &headerColumns = statementsOfDraft.changedHeader;
        const QVariantList header = QVariantList{Db::isoDate(draft.date), billNo, options.operatorId} + headerValues(draft);
        constexpr int FixedHeaderValues = 3;
        bool found = false;
        bool checked = false;
        bool cancelled = false;
        QString storedNo;
        QString serial;
        qint64 stamp = 0;
        bool red = false;
        HeaderPlaces places;
        QList<int> changedHeader;
        QVariant carryForwardYear;
        QVariant carryForwardPeriod;
        const Status read = statements.forEachRow(statementsOfDraft.storedHeaderSql,
                                                  statementsOfDraft.changedHeaderComparison.sameAsStoredValues(header)
                                                      + QVariantList{interId},
                                                  [&](const Db::SqliteStatement &row) {
                                                      found = true;
                                                      places.billType = int(row.integer(0));
                                                      checked = row.integer(1) == 1;
                                                      cancelled = row.integer(2) != 0;
                                                      storedNo = row.value(3).toString();
                                                      serial = row.value(4).toString();
                                                      stamp = row.integer(5);
                                                      red = row.integer(6) != 0;
                                                      places.stock1Before = places.stock1After = row.value(7);
                                                      places.stock2Before = places.stock2After = row.value(8);
                                                      carryForwardYear = row.value(9);
                                                      carryForwardPeriod = row.value(10);
                                                      changedHeader = differingPlaces(row, 11, header.size());
                                                      return false;
                                                  });
        if (!read)
            return read.problem();
        const BillKind *kind = findBillKind(places.billType);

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
        if (const Status dated = checkBillDate(draft.date, carryForwardYear, carryForwardPeriod); !dated)
            return dated.problem();

        const Result<Stock::ZeroRule> rule = Stock::ZeroRule::read(statements);
        if (!rule)
            return rule.problem();
        // The change stamp always, the other header columns where they change.
        QString assignments = QStringLiteral("fChangeStamp = ?");
        QVariantList values{stamp + 1};
        for (const int k : std::as_const(changedHeader)) {
            assignments += QStringLiteral(", %1 = ?").arg(headerColumns.quoted.at(k));
            values.append(header.at(k));
        }
        const Status done = statements.execute(QStringLiteral("UPDATE icstockbill SET %1 WHERE finterid = ?").arg(assignments),
                                               values + QVariantList{interId});
        if (!done)
            return done.problem();
        // A header field may be a warehouse: its lines then move from and to where it says now.
        if (!changedHeader.isEmpty()) {
            const Status warehouses = statements.forEachRow(
                QStringLiteral("SELECT fstockid1, fstockid2 FROM icstockbill WHERE finterid = ?"), {interId},
                [&](const Db::SqliteStatement &row) {
                    places.stock1After = row.value(0);
                    places.stock2After = row.value(1);
                    return false;
                });
            if (!warehouses)
                return warehouses.problem();
        }

        Stock::PostingPlan plan;
        // The stamp is the one the draft was made from: the lines it names as stored are stored so.
        const bool knowsStored = draft.changeStamp.has_value() && draft.storedLines.has_value();
        // The header fields the change writes (after the date, the number and the operator).
        std::vector<bool> changedFields(size_t(draft.headerFields.size()));
        for (const int k : std::as_const(changedHeader)) {
            if (k >= FixedHeaderValues)
                changedFields[size_t(k - FixedHeaderValues)] = true;
        }
        const Result<QList<int>> entryIds = replaceLines(statementsOfDraft, interId, draft, places, changedFields, knowsStored,
                                                         plan);
        if (!entryIds)
            return entryIds.problem();
        return posted(plan, *rule, SavedBill{interId, billNo, serial, *entryIds, stamp + 1});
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
    const Result<const Private::CheckedDraft *> checked = d->checkDraft(draft);
    if (!checked)
        return checked.problem();
    const QString typedNo = options.typedNumbers ? draft.billNo.trimmed() : QString();
    if (options.typedNumbers && typedNo.isEmpty())
        return Result<SavedBill>::refused(BillRefusal::NoBillNumber, MsgNoBillNumber);
    return d->writeAsking([&] { return d->writeNew(draft, **checked, typedNo, options); }, options, handler);
}

Result<SavedBill> BillEngine::updateBill(qint64 interId, const BillDraft &draft, const SaveOptions &options,
                                         const NegativeStockHandler &handler)
{
    const Result<const Private::CheckedDraft *> checked = d->checkDraft(draft);
    if (!checked)
        return checked.problem();
    const QString billNo = options.typedNumbers ? draft.billNo.trimmed() : draft.billNo;
    if (options.typedNumbers && billNo.isEmpty())
        return Result<SavedBill>::refused(BillRefusal::NoBillNumber, MsgNoBillNumber);
    return d->writeAsking([&] { return d->writeChange(interId, draft, **checked, billNo, options); }, options, handler);
}

Status BillEngine::checkBill(const QList<qint64> &interIds, qint64 checkerId, QList<qint64> *missing)
{
    return d->changeStates(interIds, StateChange::Check, checkerId, missing, {}, {});
}

Status BillEngine::unCheckBill(const QList<qint64> &interIds, QList<qint64> *missing)
{
    return d->changeStates(interIds, StateChange::UnCheck, 0, missing, {}, {});
}

Status BillEngine::deleteBill(const QList<qint64> &interIds, QList<qint64> *missing, const SaveOptions &options,
                              const NegativeStockHandler &handler)
{
    return d->changeStates(interIds, StateChange::Delete, 0, missing, options, handler);
}

Status BillEngine::cancelBill(const QList<qint64> &interIds, QList<qint64> *missing, const SaveOptions &options,
                              const NegativeStockHandler &handler)
{
    return d->changeStates(interIds, StateChange::Cancel, 0, missing, options, handler);
}

Status BillEngine::unCancelBill(const QList<qint64> &interIds, QList<qint64> *missing, const SaveOptions &options,
                                const NegativeStockHandler &handler)
{
    return d->changeStates(interIds, StateChange::UnCancel, 0, missing, options, handler);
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
