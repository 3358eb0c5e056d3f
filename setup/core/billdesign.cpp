/*
 * Keeps the editable definition of one bill type in memory and loads it from tblBillInfo and
 * tblBillInfoEntry. loadDesign takes a digest of the stored rows first, then the names in use, the
 * header fields and the grid columns, and last sets the counters. Adding a field or column
 * afterwards relies on those counters and names, both to pick a free name and to mark the item as
 * new for the save. The digest lets the save notice that the stored rows have changed since the
 * load.
 */
#include "setup/core/billdesign.h"

#include "common/billlayout/billlayout.h"
#include "common/db/query.h"

#include <QCryptographicHash>
#include <QSqlQuery>
#include <QSqlRecord>

namespace Dovrak::Setup {

namespace {

// A stored value as the designer's cells hold it: NULL as empty text, whole numbers without a point.
QString designCellText(const QVariant &value)
{
    if (value.isNull())
        return QString();
    if (value.typeId() == QMetaType::Double) {
        const double number = value.toDouble();
        // 2.0 equals its whole part and reads "2"; 2.5 does not and falls through to toString().
        if (number == double(qint64(number)))
            return QString::number(qint64(number));
    }
    return value.toString();
}

// Adds to `names` without clearing it, so several tables can be gathered in one set. The names are
// lower-cased because freeName compares that way, as SQLite does not tell column names apart by
// case.
Status readColumnNames(const QSqlDatabase &db, const QString &table, QSet<QString> *names)
{
    Result<QSqlQuery> query = Db::select(db, QStringLiteral("SELECT name FROM pragma_table_info(?)"), {table});
    if (!query)
        return query.problem();
    while (query->next())
        names->insert(query->value(0).toString().toLower());
    return {};
}

// Adds every value of the rows of `query` to `digest`: the value's type and its text, each ended so
// that no two different rows give the same bytes.
void addRowsToDigest(QSqlQuery &query, QCryptographicHash &digest)
{
    while (query.next()) {
        const int count = query.record().count();
        for (int i = 0; i < count; ++i) {
            const QVariant value = query.value(i);
            // The type goes in before the text, and -1 stands for NULL, so NULL and an empty text,
            // or the number 1 and the text "1", give different digests.
            digest.addData(QByteArray::number(value.isNull() ? -1 : value.typeId()));
            digest.addData(QByteArrayView("\x1f", 1));
            const QByteArray text = value.toString().toUtf8();
            // The length keeps neighbouring values apart: "ab", "c" goes in as 2 ab 1 c and "a",
            // "bc" as 1 a 2 bc, which would otherwise be the same letters.
            digest.addData(QByteArray::number(text.size()));
            digest.addData(QByteArrayView("\x1f", 1));
            digest.addData(text);
        }
        digest.addData(QByteArrayView("\x1e", 1));
    }
}

} // namespace

// Both statements sort by rowid after the position, so rows that share a position are still read
// in a fixed order and an unchanged definition gives the same digest again. SELECT * brings in
// columns of these tables that loadDesign does not read.
Result<QByteArray> readDesignStamp(const QSqlDatabase &db, int typeId)
{
    QCryptographicHash digest(QCryptographicHash::Sha256);
    const QString statements[] = {
        QStringLiteral("SELECT * FROM tblBillInfo WHERE ftypeid = ? ORDER BY findex, rowid"),
        QStringLiteral("SELECT * FROM tblBillInfoEntry WHERE ftypeid = ? ORDER BY fCol, rowid"),
    };
    for (const QString &sql : statements) {
        Result<QSqlQuery> rows = Db::select(db, sql, {typeId});
        if (!rows)
            return Result<QByteArray>::failure(rows.error());
        addRowsToDigest(*rows, digest);
        // Ends each table's part, so that rows of one table cannot count as rows of the other.
        digest.addData(QByteArrayView("\x1d", 1));
    }
    return digest.result();
}

// `number` is both the first number to try and the result. A name is taken when it is in the
// loaded set or on an item now in the design, header or grid, so two additions before a save
// cannot collide. With prefix "X" and numbers 5 and 6 in use, a start at 5 ends with `number` 7
// and a name ending in X7.
QString BillDesign::freeName(const QString &stem, int *number) const
{
    auto nameOf = [&](int n) -> QString { return stem + m_target.prefix + QString::number(n); };
    auto taken = [&](const QString &name) {
        const QString lower = name.toLower();
        if (m_taken.contains(lower))
            return true;
        for (const HeaderItem &field : m_header) {
            if (field.fieldName.trimmed().toLower() == lower)
                return true;
        }
        for (const ColumnItem &column : m_columns) {
            if (column.fieldName.trimmed().toLower() == lower)
                return true;
        }
        return false;
    };
    while (taken(nameOf(*number)))
        ++*number;
    return nameOf(*number);
}

int BillDesign::addHeaderField()
{
    // The field's findex comes from the counter and not from the name's number, so findex stays
    // without gaps when names are skipped. If the counter is 5 and the free name ends in 7, the
    // field gets findex 5 and tab index 4, and the next one gets findex 6.
    const int index = m_mainNo;
    int number = index;
    HeaderItem field;
    field.caption = AddedHeaderCaption;
    field.fieldName = freeName(QStringLiteral("fMainSelfA"), &number);
    field.canNull = QStringLiteral("0");
    field.tabIndex = QString::number(index - 1);
    field.index = index;
    field.typeId = QString::number(m_target.typeId);
    field.left = AddedLeft;
    field.top = AddedTop;
    field.width = AddedWidth;
    m_header.append(field);
    ++m_mainNo;
    return index;
}

int BillDesign::addGridColumn()
{
    int number = m_entryNo;
    ColumnItem column;
    column.caption = AddedColumnCaption;
    column.fieldName = freeName(QStringLiteral("fEntrySelfB"), &number);
    // A number other than 0 is what tells the save to add a database column for this entry. The
    // counter never starts below 2, so an added column cannot end up with 0.
    column.addedNumber = number;
    column.width = DefaultColumnWidth;
    m_columns.append(column);
    // Unlike the header counter this one goes on from the number found, since a grid column takes
    // its position from the list and needs no gapless number.
    m_entryNo = number + 1;
    return int(m_columns.size());
}

bool BillDesign::moveColumn(int column, int direction)
{
    const int other = column + direction;
    if (direction == 0 || column < 1 || column > m_columns.size() || other < 1 || other > m_columns.size())
        return false;
    ColumnItem &a = m_columns[column - 1];
    ColumnItem &b = m_columns[other - 1];
    // The first swap exchanges the columns whole, the second gives the widths back to their
    // positions. With widths 900 and 1500 at positions 2 and 3, moving column 2 right leaves 900
    // at position 2 and 1500 at position 3.
    std::swap(a, b);
    std::swap(a.width, b.width);
    return true;
}

int BillDesign::firstFieldWithoutCaption() const
{
    for (const HeaderItem &field : m_header) {
        if (field.caption.trimmed().isEmpty())
            return field.index;
    }
    return 0;
}

// `highestIndex` is the line between loaded and added header fields: with 5, the next field gets
// 6, and the save treats fields above 5 as new. With no grid columns the entry counter starts at
// 2, otherwise one after the highest fCol.
void BillDesign::setLoadedCounters(int highestIndex, int highestCol)
{
    m_mainLoaded = highestIndex;
    m_mainNo = highestIndex + 1;
    m_entryNo = highestCol > 0 ? highestCol + 1 : 2;
}

// Rows are appended to `design`, so it should come in with its target set and its lists empty.
Status loadDesign(const QSqlDatabase &db, BillDesign &design)
{
    const int typeId = design.target().typeId;
    // The stamp before the definition and the names: a save in between leaves the stamp older than
    // what is shown, and the design's save is refused rather than taking the newer definition for
    // the loaded one.
    const Result<QByteArray> stamp = readDesignStamp(db, typeId);
    if (!stamp)
        return stamp.problem();
    QSet<QString> taken;
    for (const QString &table : {QStringLiteral("icstockbill"), QStringLiteral("icstockbillentry")}) {
        if (const Status read = readColumnNames(db, table, &taken); !read)
            return read;
    }
    {
        // There is no filter on the type: added fields of all bill types become columns of the
        // same two tables, so a name used by another type is taken as well.
        Result<QSqlQuery> names = Db::select(
            db, QStringLiteral("SELECT fFieldName FROM tblBillInfo UNION SELECT fFieldName FROM tblBillInfoEntry"));
        if (!names)
            return names.problem();
        while (names->next())
            taken.insert(names->value(0).toString().trimmed().toLower());
    }
    design.setTakenNames(taken);

    int lastIndex = 0;
    int lastCol = 0;
    Status loaded;
    {
        Result<QSqlQuery> rows = Db::select(
            db,
            QStringLiteral("SELECT fcaption, fFieldName, fCanNull, fFieldType, fitemclassid, ftabindex, findex, ftypeid, "
                           "fsystemtype, fisinsert, fisvisible, fleft, ftop, fwidth FROM tblBillInfo WHERE ftypeid = ? "
                           "ORDER BY findex"),
            {typeId});
        if (!rows)
            return rows.problem();
        while (rows->next()) {
            HeaderItem field;
            field.caption = rows->value(0).toString();
            field.fieldName = rows->value(1).toString();
            field.canNull = rows->value(2).toInt() == 1 ? QStringLiteral("1") : QStringLiteral("0");
            field.kind = designCellText(rows->value(3));
            field.classId = designCellText(rows->value(4));
            field.tabIndex = designCellText(rows->value(5));
            field.index = rows->value(6).toInt();
            field.typeId = designCellText(rows->value(7));
            field.systemType = designCellText(rows->value(8));
            field.isInsert = designCellText(rows->value(9));
            field.isVisible = designCellText(rows->value(10));
            field.left = rows->value(11).toDouble();
            field.top = rows->value(12).toDouble();
            field.width = rows->value(13).toDouble();
            // Rows come sorted by findex, so a repeated number shows up as one not above its
            // predecessor. With 1, 2, 2 the third row fails, the grid is not read, and the
            // counters are set from the two fields kept.
            if (!design.header().isEmpty() && field.index <= design.header().last().index) {
                loaded = Status::failure(QStringLiteral("单据主表信息的序号重复或无效: %1").arg(field.index));
                break;
            }
            design.header().append(field);
            lastIndex = field.index;
        }
    }
    if (loaded) {
        Result<QSqlQuery> rows = Db::select(
            db,
            QStringLiteral("SELECT fcaption, fFieldName, fFieldType, fColId, fType, fNumberDec, fIsMultiRows, fFormula, "
                           "fIsSum, fIsRed, fCanNull, fCol, fIsLock, fWidth, fSystemType, fSystemTypeId, fIsInsert, "
                           "fIsVisible FROM tblBillInfoEntry WHERE ftypeid = ? ORDER BY fCol"),
            {typeId});
        if (!rows)
            loaded = rows.problem();
        // `loaded` is tested first because after a failed select there is no query to step
        // through.
        while (loaded && rows->next()) {
            ColumnItem column;
            column.caption = rows->value(0).toString();
            column.fieldName = rows->value(1).toString();
            column.kind = designCellText(rows->value(2));
            column.classId = designCellText(rows->value(3));
            column.dataType = designCellText(rows->value(4));
            column.numberDec = designCellText(rows->value(5));
            column.multiRows = designCellText(rows->value(6));
            column.formula = rows->value(7).toString();
            column.isSum = designCellText(rows->value(8));
            column.isRed = designCellText(rows->value(9));
            column.canNull = designCellText(rows->value(10));
            column.loadedCol = designCellText(rows->value(11));
            column.isLock = designCellText(rows->value(12));
            column.loadedWidth = designCellText(rows->value(13));
            column.systemType = designCellText(rows->value(14));
            column.systemTypeId = designCellText(rows->value(15));
            column.isInsert = designCellText(rows->value(16));
            column.isVisible = designCellText(rows->value(17));
            // A NULL width gives the default for display, while loadedWidth stays empty as stored.
            column.width = rows->value(13).isNull() ? BillDesign::DefaultColumnWidth : rows->value(13).toDouble();
            design.columns().append(column);
            // The letter follows from the list's size after the append, so the third column read
            // gets the letters of position 3 whatever its fCol is. The list holds a copy, hence
            // the second assignment to its last element.
            column.letter = Bills::BillLayout::columnLetters(int(design.columns().size()));
            design.columns().last().letter = column.letter;
            lastCol = rows->value(11).toInt();
        }
    }
    design.setLoadedCounters(lastIndex, lastCol);
    // The stamp is set after a complete load only; a partly loaded design must not pass for the
    // stored definition.
    if (loaded)
        design.setLoadedStamp(*stamp);
    return loaded;
}

} // namespace Dovrak::Setup
