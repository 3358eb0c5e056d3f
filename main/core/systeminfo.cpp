#include "main/core/systeminfo.h"

#include "common/db/query.h"

#include <QSqlQuery>

namespace Dovrak::Login {

namespace {

// The rows of tblSystemInfo that go into a whole-number session value.
struct IntegerRow
{
    int typeId;
    int Session::*value;
};

const IntegerRow IntegerRows[] = {
    {1, &Session::startYear},        {2, &Session::startPeriod},    {4, &Session::gCurrentYear},
    {5, &Session::gCurrentPeriod},   {7, &Session::gIsUpdateBillNo}, {8, &Session::intZeroNumber},
    {14, &Session::gIsInit},         {19, &Session::gIsAddDelNumber}, {30, &Session::intPriceNumber},
    {31, &Session::gFPrice1},        {34, &Session::gFPrice4},       {42, &Session::gYXFKC},
};

struct TextRow
{
    int typeId;
    QString Session::*value;
};

const TextRow TextRows[] = {
    {15, &Session::accountSetName}, {16, &Session::gColor1},        {17, &Session::gColor2},
    {18, &Session::dataVersion},    {21, &Session::accountSetKind}, {43, &Session::gItemAllName},
};

constexpr int DemonstrationRow = 100;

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
    Result<QSqlQuery> rows = Db::select(db, QStringLiteral("SELECT ftypeid, fvalue FROM tblSystemInfo ORDER BY ftypeid"));
    if (!rows)
        return Result<AccountSetMarks>::failure(rows.error());
    AccountSetMarks marks;
    bool hasStartYear = false;
    bool hasStartPeriod = false;
    while (rows->next()) {
        const int typeId = rows->value(0).toInt();
        const QString text = rows->value(1).toString();
        hasStartYear = hasStartYear || typeId == 1;
        hasStartPeriod = hasStartPeriod || typeId == 2;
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
            session.*row.value = *number;
        }
        if (typeId == DemonstrationRow) {
            const Result<int> flag = wholeNumber(typeId, text);
            if (!flag)
                return Result<AccountSetMarks>::failure(flag.error());
            marks.demonstrationFlag = *flag;
        }
    }
    marks.hasStartInfo = hasStartYear && hasStartPeriod;
    return marks;
}

} // namespace Dovrak::Login
