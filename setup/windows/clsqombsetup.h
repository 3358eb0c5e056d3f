#pragma once

#include "setup/core/billdesign.h"

#include "common/platform/interfaces/iqombsetup.h"

#include <QObject>

namespace Dovrak::Setup {

// The public class of DovrakSetup. selfBill keeps the bill type, name, view and letter it is given
// (until the next call with the right token) and shows the designer of that bill type to an
// administrator; selfResult and selfResult1 (one shared token) show an administrator the chooser of
// the bill lists and of the basic-data lists; imExportData shows the basic-data import and export
// wizard to an administrator.
class clsQOMBSetup : public QObject, public IQOMBSetup
{
    Q_OBJECT
    Q_INTERFACES(Dovrak::IQOMBSetup)

public:
    bool selfBill(int intTypeId, const QString &strBillName, const QString &strViewName, const QString &strPre,
                  QStringView strSerialNo) override;
    bool selfResult(QStringView strSerialNo) override;
    bool selfResult1(QStringView strSerialNo) override;
    bool imExportData(QStringView strSerialNo) override;
};

// The values of the last selfBill call with the right token (gBillTypeId, gBillName, gViewName,
// gBillPre).
const DesignTarget &selfBillValues();

} // namespace Dovrak::Setup
