/*
 * Stores and reads the report keys in tblReportKey and gives the captions that their codes are
 * shown with. Both readers share one SELECT and one row reader, so column order ties the two
 * together. Inserting and updating take the same path: the input is checked before the database is
 * touched, then a transaction looks for another key with the same word and writes the row. Callers
 * get expected refusals as a KeyProblem with its message, while database failures are passed on as
 * they came.
 */
#include "selfreport/core/reportkeys.h"

#include "common/db/query.h"
#include "common/db/transaction.h"

#include <QSqlQuery>

namespace Dovrak::SelfReport {

namespace {

// Reads by position, so the indexes 0 to 7 must follow the column order of SelectKeys. A key
// without a matching class has NULL in column 7, which becomes an empty className.
ReportKey reportKeyFromQuery(const QSqlQuery &q)
{
    ReportKey key;
    key.noid = q.value(0).toInt();
    key.key = q.value(1).toString();
    key.keyName = q.value(2).toString();
    key.source = q.value(3).toInt();
    key.fieldType = q.value(4).toInt();
    key.classId = q.value(5).toInt();
    key.numberName = q.value(6).toInt();
    key.className = q.value(7).toString();
    return key;
}

// The outer join keeps keys that match no class, such as typed keys, which are stored with class
// 0. The trailing space matters: callers append "ORDER BY" or "WHERE" directly.
const QString SelectKeys = QStringLiteral(
    "SELECT a.noid, a.fkey, a.fkeyName, a.ftypeid, a.fFieldType, a.fitemclassid, a.fNumberName, b.fItemName "
    "FROM tblReportKey AS a LEFT OUTER JOIN tblItemClass AS b ON a.fitemclassid = b.fitemclassid ");

// Stops at the first problem, so the user sees one message at a time. A class is required only for
// the two picked sources; a word of blanks counts as empty.
Status checkKeyInput(const KeyInput &input)
{
    if (input.key.trimmed().isEmpty())
        return Status::refused(KeyProblem::NoKey, MsgEnterKey);
    if (input.keyName.trimmed().isEmpty())
        return Status::refused(KeyProblem::NoKeyName, MsgEnterKeyName);
    if (input.source == int(KeySource::ClassRecord) && input.classId <= 0)
        return Status::refused(KeyProblem::NoClass, MsgChooseClass);
    if (input.source == int(KeySource::ListEntry) && input.classId <= 0)
        return Status::refused(KeyProblem::NoList, MsgChooseList);
    return {};
}

// Whether a key other than `exceptNoid` holds the word (the column compares without regard to case).
Result<bool> keyTaken(const QSqlDatabase &db, const QString &word, int exceptNoid)
{
    const Result<QVariant> found = Db::scalar(
        db, QStringLiteral("SELECT count(*) FROM tblReportKey WHERE fkey = ? AND noid <> ?"), {word, exceptNoid});
    if (!found)
        return found.problem();
    return found.value().toInt() > 0;
}

// Brings the input into its stored form, whatever the editor left in fields that do not apply.
// With source 1, fieldType 6, classId 5 and numberName 2, the row gets type 3, class 5 and part 2;
// with source 0 the same input keeps type 6 but stores class 0 and part 0.
Status writeKeyRow(const QSqlDatabase &db, int noid, const KeyInput &input)
{
    const bool picked = input.source != int(KeySource::Typed);
    const int fieldType = picked ? int(KeyValueType::Text) : input.fieldType;
    const int classId = picked ? input.classId : 0;
    // For a picked key, anything other than Name is stored as code (1), so a picked key is never
    // written with part 0.
    const int numberName = picked ? (input.numberName == int(KeyValuePart::Name) ? 2 : 1) : 0;
    return Db::execute(db,
                       QStringLiteral("INSERT INTO tblReportKey (noid, fkey, fkeyName, ftypeid, fFieldType, fitemclassid, "
                                      "fNumberName) VALUES (?, ?, ?, ?, ?, ?, ?)"),
                       {noid, input.key.trimmed(), input.keyName.trimmed(), input.source, fieldType, classId, numberName});
}

} // namespace

QString sourceCaption(int source)
{
    switch (source) {
    case 0:
        return QStringLiteral("手工录入");
    case 1:
        return QStringLiteral("核算项目");
    case 2:
        return QStringLiteral("基础资料");
    default:
        return {};
    }
}

QString fieldTypeCaption(int fieldType)
{
    switch (fieldType) {
    case 1:
        return QStringLiteral("数字型");
    case 3:
        return QStringLiteral("字符型");
    case 6:
        return QStringLiteral("日期型");
    default:
        return {};
    }
}

QString fieldTypeWord(int fieldType)
{
    // Differs from fieldTypeCaption only for text; unknown codes stay empty here too.
    return fieldType == 3 ? QStringLiteral("字符串") : fieldTypeCaption(fieldType);
}

QString classCell(const ReportKey &key)
{
    if (key.source == int(KeySource::Typed))
        return {};
    // A part that is neither code nor name leaves the class name without a suffix.
    QString cell = key.className;
    if (key.numberName == int(KeyValuePart::Code))
        cell += QStringLiteral("代码");
    else if (key.numberName == int(KeyValuePart::Name))
        cell += QStringLiteral("名称");
    return cell;
}

Result<QList<ReportKey>> getReportKeys(const QSqlDatabase &db)
{
    Result<QSqlQuery> q = Db::select(db, SelectKeys + QStringLiteral("ORDER BY a.noid"));
    if (!q)
        return q.problem();
    QList<ReportKey> keys;
    while (q->next())
        keys.append(reportKeyFromQuery(*q));
    return keys;
}

Result<std::optional<ReportKey>> loadReportKey(const QSqlDatabase &db, int noid)
{
    Result<QSqlQuery> q = Db::select(db, SelectKeys + QStringLiteral("WHERE a.noid = ?"), {noid});
    if (!q)
        return q.problem();
    // A missing key is a successful result holding an empty optional, distinct from a failed
    // query.
    if (!q->next())
        return std::optional<ReportKey>();
    return std::optional<ReportKey>(reportKeyFromQuery(*q));
}

Result<int> insertKey(const QSqlDatabase &db, const KeyInput &input)
{
    if (const Status checked = checkKeyInput(input); !checked)
        return checked.problem();
    return Db::inTransaction(db, [&]() -> Result<int> {
        // The word is trimmed as it will be stored, so " abc " collides with "abc". Nothing is
        // being replaced, so 0 is passed as the noid to leave out.
        const Result<bool> taken = keyTaken(db, input.key.trimmed(), 0);
        if (!taken)
            return taken.problem();
        if (*taken)
            return Result<int>::refused(KeyProblem::KeyExists, MsgKeyExists);
        const Result<QVariant> last = Db::scalar(db, QStringLiteral("SELECT coalesce(max(noid), 0) FROM tblReportKey"));
        if (!last)
            return last.problem();
        // With 7 as the largest noid the new key gets 8, and an empty table starts at 1. Deleting
        // the highest key therefore frees its number for the next insert.
        const int noid = last->toInt() + 1;
        if (const Status written = writeKeyRow(db, noid, input); !written)
            return written.problem();
        return noid;
    });
}

Status updateKey(const QSqlDatabase &db, int noid, const KeyInput &input)
{
    if (const Status checked = checkKeyInput(input); !checked)
        return checked;
    return Db::inTransaction(db, [&]() -> Status {
        // Leaving out the key's own row lets it keep its word, or change only its case, without
        // being refused as a duplicate.
        const Result<bool> taken = keyTaken(db, input.key.trimmed(), noid);
        if (!taken)
            return taken.problem();
        if (*taken)
            return Status::refused(KeyProblem::KeyExists, MsgKeyExists);
        // The old row goes first because the new one is inserted under the same noid; both steps
        // must stay in this transaction, or a failed insert would lose the key.
        if (const Status removed = Db::execute(db, QStringLiteral("DELETE FROM tblReportKey WHERE noid = ?"), {noid}); !removed)
            return removed;
        return writeKeyRow(db, noid, input);
    });
}

Status deleteKey(const QSqlDatabase &db, int noid)
{
    return Db::execute(db, QStringLiteral("DELETE FROM tblReportKey WHERE noid = ?"), {noid});
}

Result<KeyClassLists> keyClassLists(const QSqlDatabase &db)
{
    Result<QSqlQuery> q = Db::select(
        db, QStringLiteral("SELECT fitemclassid, fItemName, fItemType FROM tblItemClass ORDER BY fitemclassid"));
    if (!q)
        return q.problem();
    KeyClassLists lists;
    while (q->next()) {
        const KeyClass entry{q->value(0).toInt(), q->value(1).toString()};
        // The type is compared as trimmed text, so padded values still match. Classes of any other
        // type go into neither list.
        const QString type = q->value(2).toString().trimmed();
        if (type == u"0")
            lists.classes.append(entry);
        else if (type == u"1")
            lists.lists.append(entry);
    }
    return lists;
}

} // namespace Dovrak::SelfReport
