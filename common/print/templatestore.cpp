/*
 * Loads and saves template bytes in two database tables of the same shape, and loads them from a
 * third. The bill and report functions pick a TemplateTable and go through loadRow and saveRow, so
 * one set of SQL serves both. Saving checks the bytes with parseTemplate, then reads, deletes and
 * inserts inside one transaction; loading returns the bytes without parsing them. A missing row is
 * a successful result holding nothing, distinct from a failure.
 */
#include "common/print/templatestore.h"

#include "common/db/query.h"
#include "common/db/transaction.h"
#include "common/print/templateformat.h"

#include <QSqlQuery>

namespace Dovrak::Print {

namespace {

// Which table and columns a kind of template lives in.
struct TemplateTable
{
    QString table;
    QString keyColumn;
    QString keptColumn; // carried over from the row replaced, besides fFileName
};

const TemplateTable BillTable{QStringLiteral("tblBillPrint"), QStringLiteral("ftypeid"), QStringLiteral("fViewName")};
const TemplateTable ReportTable{QStringLiteral("tblReportPrint"), QStringLiteral("finterid"), QStringLiteral("fReportName")};

struct StoredRow
{
    QString fileName;
    QString kept;
    QByteArray content;
};

// A later row overwrites an earlier one, so with rowids 3 and 7 for a key the content of 7 is
// returned. Table and column names are put into the text from the constants above, since
// placeholders cannot stand for names; the key is bound.
Result<std::optional<StoredRow>> loadRow(const QSqlDatabase &db, const TemplateTable &t, int key)
{
    using R = Result<std::optional<StoredRow>>;
    Result<QSqlQuery> query = Db::select(db,
                                         QStringLiteral("SELECT fFileName, %1, fcontent FROM %2 WHERE %3 = ? "
                                                        "ORDER BY rowid")
                                             .arg(t.keptColumn, t.table, t.keyColumn),
                                         {key});
    if (!query)
        return R::failure(query.error());
    std::optional<StoredRow> row;
    while (query.value().next()) {
        row = StoredRow{query.value().value(0).toString(), query.value().value(1).toString(),
                        query.value().value(2).toByteArray()};
    }
    return R(row);
}

Status saveRow(const QSqlDatabase &db, const TemplateTable &t, int key, const QByteArray &content,
               const std::optional<QString> &fileName)
{
    // The parsed template serves as a check and is dropped; the bytes stored are the caller's own.
    if (Result<Template> parsed = parseTemplate(content); !parsed)
        return Status::failure(parsed.error());
    return Db::inTransaction(db, [&] {
        // Must come before the DELETE, which removes the row these values are carried over from.
        Result<std::optional<StoredRow>> previous = loadRow(db, t, key);
        if (!previous)
            return Status(previous.problem());
        const StoredRow kept = previous.value().value_or(StoredRow{});
        if (Status s = Db::execute(db, QStringLiteral("DELETE FROM %1 WHERE %2 = ?").arg(t.table, t.keyColumn), {key}); !s)
            return s;
        const QString insert = QStringLiteral("INSERT INTO %1 (%2, fFileName, %3, fcontent) VALUES (?, ?, ?, ?)")
                                   .arg(t.table, t.keyColumn, t.keptColumn);
        // Without an earlier row the carried names are empty. A given file name wins even when it
        // is empty; only nullopt keeps the old one.
        return Db::execute(db, insert, {key, fileName.value_or(kept.fileName), kept.kept, content});
    });
}

} // namespace

Result<std::optional<StoredBillTemplate>> loadBillPrint(const QSqlDatabase &db, int typeId)
{
    using R = Result<std::optional<StoredBillTemplate>>;
    Result<std::optional<StoredRow>> row = loadRow(db, BillTable, typeId);
    if (!row)
        return R::failure(row.error());
    if (!row.value())
        return R(std::nullopt);
    const StoredRow &r = *row.value();
    return R(StoredBillTemplate{r.fileName, r.kept, r.content});
}

Status saveBillPrint(const QSqlDatabase &db, int typeId, const QByteArray &content, const std::optional<QString> &fileName)
{
    return saveRow(db, BillTable, typeId, content, fileName);
}

// 201 gives 200, while 203 stays 203. Loading and saving both apply it, so a template saved for
// 201 is the one loaded for 202.
int reportTemplateKind(int kind)
{
    return kind >= 200 && kind <= 202 ? 200 : kind;
}

Result<std::optional<StoredReportTemplate>> loadReportPrint(const QSqlDatabase &db, int kind)
{
    using R = Result<std::optional<StoredReportTemplate>>;
    Result<std::optional<StoredRow>> row = loadRow(db, ReportTable, reportTemplateKind(kind));
    if (!row)
        return R::failure(row.error());
    if (!row.value())
        return R(std::nullopt);
    const StoredRow &r = *row.value();
    return R(StoredReportTemplate{r.fileName, r.kept, r.content});
}

Status saveReportPrint(const QSqlDatabase &db, int kind, const QByteArray &content)
{
    return saveRow(db, ReportTable, reportTemplateKind(kind), content, std::nullopt);
}

Result<std::optional<QByteArray>> loadSelfReportTemplate(const QSqlDatabase &db, int reportId)
{
    using R = Result<std::optional<QByteArray>>;
    Result<QSqlQuery> query = Db::select(db, QStringLiteral("SELECT fModuleName FROM tblSelfReport WHERE noid = ?"), {reportId});
    if (!query)
        return R::failure(query.error());
    if (!query.value().next())
        return R(std::nullopt);
    // A row whose content is NULL gives an empty array, whereas nullopt stands for a missing row.
    return R(query.value().value(0).toByteArray());
}

} // namespace Dovrak::Print
