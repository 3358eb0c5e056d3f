#include "basicdata/core/inusecheck.h"

#include "basicdata/core/classschema.h"
#include "common/db/identifiers.h"
#include "common/db/query.h"
#include "common/db/statements.h"
#include "common/stock/openingrows.h"

namespace Dovrak::BasicData {

namespace {

const QString BillHeader = QStringLiteral("icstockbill");
const QString BillLines = QStringLiteral("icstockbillentry");

// The columns that every bill fills with records, whatever its layout says.
QList<BillReference> fixedReferences(int classId)
{
    switch (classId) {
    case 1:
        return {{BillHeader, QStringLiteral("fcustomerid")}};
    case 2:
        return {{BillHeader, QStringLiteral("fsupplyid")}};
    case 3:
        return {{BillLines, QStringLiteral("fitemid")}};
    case 4:
        return {{BillHeader, QStringLiteral("fstockid1")}, {BillHeader, QStringLiteral("fstockid2")}};
    case 5:
        return {{BillHeader, QStringLiteral("fdeptid")}};
    case 8:
        return {{BillHeader, QStringLiteral("fProjectId")}};
    case 9:
        return {{BillHeader, QStringLiteral("femperid")}};
    default:
        return {};
    }
}

void addOnce(QList<BillReference> &references, const BillReference &reference)
{
    for (const BillReference &known : std::as_const(references)) {
        if (known.table == reference.table && known.column.compare(reference.column, Qt::CaseInsensitive) == 0)
            return;
    }
    references.append(reference);
}

} // namespace

Result<QList<BillReference>> billReferences(const QSqlDatabase &db, int classId)
{
    using Outcome = Result<QList<BillReference>>;
    Result<QSqlQuery> query = Db::select(
        db,
        QStringLiteral("SELECT fFieldName, 1 FROM tblBillInfo WHERE fFieldType = 1 AND fitemclassid = ? "
                       "UNION ALL SELECT fFieldName, 2 FROM tblBillInfoEntry WHERE fFieldType = 1 AND fColId = ?"),
        {classId, classId});
    if (!query)
        return Outcome::failure(query.error());
    QList<BillReference> references = fixedReferences(classId);
    while (query.value().next()) {
        const QString column = query.value().value(0).toString().trimmed();
        const QString &table = query.value().value(1).toInt() == 1 ? BillHeader : BillLines;
        if (!Db::isValidIdentifier(column) || !Db::columnExists(db, table, column))
            return Outcome::failure(QStringLiteral("单据定义的字段 %1 不是 %2 的列").arg(column, table));
        addOnce(references, {table, column});
    }
    return references;
}

Result<bool> isRecordInUse(const QSqlDatabase &db, int classId, qint64 itemId)
{
    const Result<QList<BillReference>> references = billReferences(db, classId);
    if (!references)
        return Result<bool>::failure(references.error());
    for (const BillReference &reference : references.value()) {
        const Result<QVariant> used = Db::scalar(
            db,
            QStringLiteral("SELECT 1 FROM %1 WHERE %2 = ? LIMIT 1")
                .arg(Db::quoteIdentifier(reference.table), Db::quoteIdentifier(reference.column)),
            {itemId});
        if (!used)
            return Result<bool>::failure(used.error());
        if (used->isValid())
            return true;
    }
    if (classId != ItemClassId)
        return false;
    Db::Statements statements(db);
    return Stock::hasStockHistory(statements, itemId);
}

} // namespace Dovrak::BasicData
