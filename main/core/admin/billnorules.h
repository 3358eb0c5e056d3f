#pragma once

#include "common/platform/result.h"

#include <QList>
#include <QSqlDatabase>
#include <QString>

// The numbering rules of the bill types the bill-number window offers (tblMaxBillNo): goods
// receipts (1), material issues (3) and stocktakes (5). The rows of other bill types are neither
// shown nor changed.
namespace Dovrak::Admin {

struct BillNoRule
{
    int typeId = 0;
    QString defaultBillName; // fDefaultBillName 单据类型, fixed
    QString pattern;         // fPreLetter       前缀, with 年, 月, 日 and 序号
    qint64 lastSerial = 0;   // fbillno          最大编号
    int serialLength = 4;    // flength          序号长度
    QString billName;        // fNewBillName     单据名称, the name the bill type is shown under
};

inline constexpr qint64 MaxLastSerial = 99999999;
inline constexpr int MinSerialLength = 1;
inline constexpr int MaxSerialLength = 10;

// The rules of types 1, 3 and 5 that the account set has, in the order of the type.
Result<QList<BillNoRule>> loadBillNoRules(const QSqlDatabase &db);

// The index of the first rule whose name is blank, or -1.
qsizetype firstUnnamedRule(const QList<BillNoRule> &rules);

// Saves every rule, all in one transaction or none: the pattern trimmed, the name as typed. Refuses
// the whole save when a name is blank (MsgEnterBillName), a rule is not of type 1, 3 or 5, or a
// number is out of range.
Status saveBillNoRules(const QSqlDatabase &db, const QList<BillNoRule> &rules);

inline const QString MsgEnterBillName = QStringLiteral("请输入单据名称");
inline const QString MsgBillNoRulesSaved = QStringLiteral("数据保存成功!");
inline const QString MsgLastSerialOutOfRange = QStringLiteral("最大编号必须在0到99999999之间！");
inline const QString MsgSerialLengthOutOfRange = QStringLiteral("序号长度必须在1到10之间！");

} // namespace Dovrak::Admin
