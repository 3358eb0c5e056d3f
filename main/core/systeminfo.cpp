/*
 * Copies the account set's stored parameters into the session in one pass over tblSystemInfo. Two
 * tables pair a row id with the session field it fills, one for whole numbers and one for texts;
 * readSystemInfo looks each row up in both and gathers the marks that have no session field. Rows
 * whose id is in neither table and is not used for a mark are skipped.
 */
#include "main/core/systeminfo.h"

#include "common/db/query.h"
#include "common/db/systeminfo.h"

#include <QSqlQuery>

namespace Dovrak::Login {

namespace SystemInfo = Db::SystemInfo;

namespace {

// The rows of tblSystemInfo that go into a whole-number session value.
struct IntegerRow
{
    int typeId;
    // A pointer to a member, so one loop can fill any of these fields; a further whole-number
    // parameter needs just a line in IntegerRows.
    int Session::*value;
};

const IntegerRow IntegerRows[] = {
    {SystemInfo::StartYear.id, &Session::startYear},
    {SystemInfo::StartPeriod.id, &Session::startPeriod},
    {SystemInfo::CurrentYear.id, &Session::gCurrentYear},
    {SystemInfo::CurrentPeriod.id, &Session::gCurrentPeriod},
    {SystemInfo::BillNoEditable.id, &Session::gIsUpdateBillNo},
    {SystemInfo::QuantityDecimals.id, &Session::intZeroNumber},
    {SystemInfo::Initialised.id, &Session::gIsInit},
    {SystemInfo::ReuseFreedNumbers.id, &Session::gIsAddDelNumber},
    {SystemInfo::PriceDecimals.id, &Session::intPriceNumber},
    {SystemInfo::ReceiptTakesPurchasePrice.id, &Session::gFPrice1},
    {SystemInfo::IssueTakesReceiptPrice.id, &Session::gFPrice4},
    {SystemInfo::NegativeStockRefused.id, &Session::gYXFKC},
};

// Texts are stored as read, without trimming, and an empty one replaces the value the session had.
struct TextRow
{
    int typeId;
    QString Session::*value;
};

const TextRow TextRows[] = {
    {SystemInfo::AccountSetName.id, &Session::accountSetName},
    {SystemInfo::Colour1.id, &Session::gColor1},
    {SystemInfo::Colour2.id, &Session::gColor2},
    {SystemInfo::DataVersion.id, &Session::dataVersion},
    {SystemInfo::AccountSetKind.id, &Session::accountSetKind},
    {SystemInfo::ItemWord.id, &Session::gItemAllName},
};

// Blank text counts as 0 and outer spaces are ignored: " 2 " gives 2, while "2.5" or a number too
// large for an int fails with the row's id and text.
Result<int> wholeNumber(int typeId, const QString &text)
{
    if (text.trimmed().isEmpty())
        return 0;
    bool ok = false;
    const int number = text.trimmed().toInt(&ok);
    if (!ok)
        return Result<int>::failure(QStringLiteral("系统参数第%1行的值“%2”不是整数！").arg(typeId).arg(text));
    return number;
}

} // namespace

Result<AccountSetMarks> readSystemInfo(const QSqlDatabase &db, Session &session)
{
    // Ordered by id, so with several bad values the lowest id is the one reported.
    Result<QSqlQuery> rows = Db::select(db, QStringLiteral("SELECT ftypeid, fvalue FROM tblSystemInfo ORDER BY ftypeid"));
    if (!rows)
        return Result<AccountSetMarks>::failure(rows.error());
    AccountSetMarks marks;
    bool hasStartYear = false;
    bool hasStartPeriod = false;
    while (rows->next()) {
        const int typeId = rows->value(0).toInt();
        const QString text = rows->value(1).toString();
        hasStartYear = hasStartYear || typeId == SystemInfo::StartYear.id;
        hasStartPeriod = hasStartPeriod || typeId == SystemInfo::StartPeriod.id;
        for (const TextRow &row : TextRows) {
            if (row.typeId == typeId)
                session.*row.value = text;
        }
        for (const IntegerRow &row : IntegerRows) {
            if (row.typeId != typeId)
                continue;
            const Result<int> number = wholeNumber(typeId, text);
            if (!number)
                return Result<AccountSetMarks>::failure(number.error());
            // Stored at once, not after the whole pass: if a later row fails, the session keeps
            // what the rows before it wrote.
            session.*row.value = *number;
        }
        if (typeId == SystemInfo::Demonstration.id) {
            const Result<int> flag = wholeNumber(typeId, text);
            if (!flag)
                return Result<AccountSetMarks>::failure(flag.error());
            marks.demonstrationFlag = *flag;
        }
    }
    // Presence of the rows is what counts, not their content: a blank start year still counts as
    // present and is stored as 0.
    marks.hasStartInfo = hasStartYear && hasStartPeriod;
    return marks;
}

} // namespace Dovrak::Login
