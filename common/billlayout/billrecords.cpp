/*
 * Names the bill columns that hold record ids, from two sources that share one row shape: a
 * constant list in the code and the look-up fields marked in the layout tables. The first needs no
 * database; the second reads it on each call and can fail.
 */
#include "common/billlayout/billrecords.h"

#include "common/db/statements.h"

namespace Dovrak::Bills {

const QList<RecordColumn> &fixedRecordColumns()
{
    // Built on the first call and kept, so the returned reference stays valid.
    static const QList<RecordColumn> columns = {
        {true, QStringLiteral("fitemid"), FieldKind::ClassRecord, 3},
        {false, QStringLiteral("fcustomerid"), FieldKind::ClassRecord, 1},
        {false, QStringLiteral("fsupplyid"), FieldKind::ClassRecord, 2},
        {false, QStringLiteral("fstockid1"), FieldKind::ClassRecord, 4},
        {false, QStringLiteral("fstockid2"), FieldKind::ClassRecord, 4},
        {false, QStringLiteral("fdeptid"), FieldKind::ClassRecord, 5},
        {false, QStringLiteral("fProjectId"), FieldKind::ClassRecord, 8},
        {false, QStringLiteral("femperid"), FieldKind::ClassRecord, 9},
    };
    return columns;
}

Result<QList<RecordColumn>> layoutRecordColumns(Db::Statements &statements, std::optional<int> billType)
{
    // fFieldType 1 picks a class record, 2 a code-list entry (FieldKind); the class is the field's
    // fitemclassid, the column's fColId.
    const QString ofType = billType ? QStringLiteral(" AND ftypeid = ?") : QString();
    // arg() replaces both %1 marks, so the type filter reaches each half of the union. Sorting by
    // the leading 0 or 1, then type, then position puts header fields first.
    const QString sql = QStringLiteral("SELECT 0, fFieldName, fFieldType, fitemclassid, ftypeid, findex FROM tblBillInfo "
                                       "WHERE fFieldType IN (1, 2) AND ifnull(fitemclassid, 0) <> 0%1 "
                                       "UNION ALL SELECT 1, fFieldName, fFieldType, fColId, ftypeid, fCol FROM tblBillInfoEntry "
                                       "WHERE fFieldType IN (1, 2) AND ifnull(fColId, 0) <> 0%1 "
                                       "ORDER BY 1, 5, 6")
                            .arg(ofType);
    // One value per half of the union; without a bill type there are no placeholders to bind.
    const QVariantList values = billType ? QVariantList{*billType, *billType} : QVariantList{};
    QList<RecordColumn> columns;
    const Status read = statements.forEachRow(sql, values, [&columns](const Db::SqliteStatement &row) {
        columns.append({row.value(0).toInt() == 1, row.value(1).toString().trimmed(),
                        row.value(2).toInt() == 1 ? FieldKind::ClassRecord : FieldKind::ListEntry, row.value(3).toInt()});
        return true;
    });
    if (!read)
        return read.problem();
    return columns;
}

} // namespace Dovrak::Bills
