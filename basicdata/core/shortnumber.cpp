#include "basicdata/core/shortnumber.h"

#include "common/db/query.h"

namespace Dovrak::BasicData {

QString shortNumberAfter(const QString &greatest)
{
    bool isNumber = !greatest.isEmpty();
    for (const QChar c : greatest)
        isNumber = isNumber && c.isDigit() && c.unicode() < 128;
    const qulonglong value = isNumber ? greatest.toULongLong(&isNumber) : 0;
    if (!isNumber || value == 0)
        return FirstShortNumber;
    return QString::number(value + 1).rightJustified(greatest.size(), u'0');
}

Result<QString> nextShortNumber(const QSqlDatabase &db, int classId, int parentId)
{
    const Result<QVariant> greatest = Db::scalar(db,
        QStringLiteral("SELECT max(fshortnumber) FROM tblItem WHERE fitemclassid = ? AND fparentid = ? "
                       "AND length(fshortnumber) = (SELECT max(length(fshortnumber)) FROM tblItem "
                       "WHERE fitemclassid = ? AND fparentid = ?)"),
        {classId, parentId, classId, parentId});
    if (!greatest)
        return Result<QString>::failure(greatest.error());
    return shortNumberAfter(greatest->toString());
}

QString composeFullCode(const QString &shortNumber, const QString &parentNumber)
{
    if (shortNumber.isEmpty() || parentNumber.isEmpty() || parentNumber == u"0")
        return shortNumber;
    return parentNumber + u'.' + shortNumber;
}

} // namespace Dovrak::BasicData
