#pragma once

#include "common/platform/result.h"
#include "selfreport/core/boundstatement.h"
#include "selfreport/core/reportkeys.h"

#include <QList>
#include <QString>
#include <QVariantList>

// Putting the values of a run into a report's statement. Keys are taken in noid order, each on the
// text that the keys before it left: a shorter key with a lower noid breaks a longer key that contains
// it. Every value becomes a bound parameter, never text of the statement, so a value is never searched
// for later keys and can never change what the statement does:
//
//   fdate >= '{起始日期}' and fnumber = {货品}   →   fdate >= ('' || ?) and fnumber = ?
//
// A key inside a quoted literal makes the literal a concatenation around the parameter, which gives
// the text the author meant; a key outside any literal is the value itself (a number as a number).
namespace Dovrak::SelfReport {

// The keys whose word occurs in the statement (case-sensitive), in the order given (noid order);
// keys with an empty word never.
QList<ReportKey> keysInStatement(const QList<ReportKey> &keys, const QString &sql);

struct KeyValue
{
    QString key;     // the word searched for
    QString caption; // for the message on a bad value
    int fieldType = 3;
    QString value; // as typed or picked; a date as YYYY-MM-DD
};

enum class SubstitutionProblem { NotANumber = 1, NotADate };

inline const QString MsgNotNumber = QStringLiteral("%1必须是数字!");
inline const QString MsgNotDate = QStringLiteral("%1必须是日期!");

// The statement with every key replaced by a parameter, and the parameters' values. A number must read
// as a number (empty is 0), else "<标题>必须是数字!"; a date must read as YYYY-MM-DD (empty stays empty).
Result<BoundStatement> substituteKeys(const QString &sql, const QList<KeyValue> &values);

} // namespace Dovrak::SelfReport
