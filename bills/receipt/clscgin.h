#pragma once

#include "bills/core/billselection.h"
#include "bills/windows/billclass.h"
#include "common/platform/interfaces/icgin.h"

#include <QObject>
#include <QString>

namespace Dovrak::Receipt {

using CGInBase = Bills::BillClassPropertiesEx<ICGIn>;

// clsCGIn of DovrakIn: the public class of the goods receipt component (interface and use in
// icgin.h). Creating it reads the session values and the receipt kind's bill name into the
// component state (Bills::BillComponent of bill type 1), which the receipt windows share; each
// method opens its window in its own mode (findInfo a normal query, findInfo1 追加, findInfo2 下推),
// and a selection's answer goes into the instance's ReturnString and ReturnString1.
class clsCGIn : public QObject, public CGInBase
{
    Q_OBJECT
    Q_INTERFACES(Dovrak::IBillComponent Dovrak::IBillComponentEx)

public:
    clsCGIn();

    bool newInfo(QStringView strSerialNo) override;
    bool downFromOrder(const QString &strInterIds) override;
    bool findInfo(QStringView strSerialNo) override;
    bool findInfo1(QStringView strSerialNo, const QString &strSql) override;
    QString findInfo2(const QString &strSql) override;

private:
    // The query and list windows in the selection mode; the chosen ids go into ReturnString and
    // ReturnString1.
    void select(Bills::ListMode mode);
};

} // namespace Dovrak::Receipt
