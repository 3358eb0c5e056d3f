#pragma once

#include "common/platform/result.h"

#include <QList>
#include <QSqlDatabase>
#include <QString>

// The freed bill numbers (tblBillNoAdd) as the freed-number window lists and rearranges them. The
// bill components keep the freed serial in finterid and the order of reuse in fOrder (see
// bills/core/freedserials.h); a position in the list keeps its order key while the numbers change
// places, so moving a number exchanges the keys of two rows of one bill type.
namespace Dovrak::Admin {

struct FreedNumber
{
    int typeId = 0;
    QString billName; // tblFindInfo.fBillName of the type; empty when the type has none
    QString number;   // the freed bill number as shown (the serial when no number was kept)
    QString serial;   // finterid: the serial given out again
    qint64 order = 0; // fOrder: lower keys are reused first within a type
};

// Every freed number, by bill type and then by order key.
Result<QList<FreedNumber>> loadFreedNumbers(const QSqlDatabase &db);

// Exchanges the places of two freed numbers of one bill type, in one transaction. Refuses numbers
// of two types (the order of reuse is kept within a type), and numbers that are no longer where the
// list showed them (another user changed the table since): nothing is changed then.
Status swapFreedNumbers(const QSqlDatabase &db, const FreedNumber &first, const FreedNumber &second);

// Deletes a freed number so that it is not given out again, in one transaction.
Status deleteFreedNumber(const QSqlDatabase &db, const FreedNumber &number);

inline const QString MsgFreedNumbersChanged = QStringLiteral("断号已被其他操作修改，请重新打开窗口！");
inline const QString MsgNotSameType = QStringLiteral("只能在同一单据类型的断号之间移动！");

} // namespace Dovrak::Admin
