/*
 * Finds the short code for the next item beneath a parent and joins short codes to full ones.
 * nextShortNumber fetches the greatest code from tblItem and hands it to shortNumberAfter, which
 * works on text alone.
 */
#include "basicdata/core/shortnumber.h"

#include "common/db/query.h"

namespace Dovrak::BasicData {

QString shortNumberAfter(const QString &greatest)
{
    bool isNumber = !greatest.isEmpty();
    bool isZero = true;
    for (const QChar c : greatest) {
        isNumber = isNumber && c.unicode() >= u'0' && c.unicode() <= u'9';
        isZero = isZero && c == u'0';
    }
    if (greatest.isEmpty() || (isNumber && isZero))
        return FirstShortNumber;
    if (!isNumber)
        return FirstShortNumber.rightJustified(greatest.size(), u'0');
    // One more, added digit by digit so that a code of any length is counted without overflow.
    QString next = greatest;
    // Trailing nines become zeros until a smaller digit takes the carry: "0199" gives "0200".
    qsizetype at = next.size() - 1;
    while (at >= 0 && next.at(at) == u'9')
        next[at--] = u'0';
    if (at < 0)
        next.prepend(u'1');
    else
        next[at] = QChar(next.at(at).unicode() + 1);
    return next;
}

Result<QString> nextShortNumber(const QSqlDatabase &db, int classId, qint64 parentId)
{
    // Codes compare as text, where "999" beats "1000", so max() is taken among the longest codes.
    const Result<QVariant> greatest = Db::scalar(
        db,
        QStringLiteral("SELECT max(fshortnumber) FROM tblItem WHERE fitemclassid = ? AND fparentid = ? "
                       "AND length(fshortnumber) = (SELECT max(length(fshortnumber)) FROM tblItem "
                       "WHERE fitemclassid = ? AND fparentid = ?)"),
        {classId, parentId, classId, parentId});
    if (!greatest)
        return Result<QString>::failure(greatest.error());
    // With no rows beneath the parent max() is NULL, which reads as empty text and gives "001".
    return shortNumberAfter(greatest->toString());
}

QString composeFullCode(const QString &shortNumber, const QString &parentNumber)
{
    if (shortNumber.isEmpty() || parentNumber.isEmpty() || parentNumber == u"0")
        return shortNumber;
    return parentNumber + u'.' + shortNumber;
}

} // namespace Dovrak::BasicData
