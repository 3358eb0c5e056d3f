#pragma once

#include "common/platform/interfaces/ipd.h"
#include "common/stock/billtypes.h"

#include <QObject>
#include <QString>

namespace Dovrak::Stocktake {

// The stocktake bill type (盘点单).
inline constexpr int StocktakeBill = Stock::BillTypeId::Stocktake;

// clsPD of DovrakPD: the public class of the stocktaking component. Creating it reads the session
// values and the stocktake kind's bill name into the component state (Bills::BillComponent of bill
// type 5) and leaves selection mode; newInfo opens the entry window for a new stocktake, findInfo
// the query window, findInfo1 and findInfo2 the query window in selection mode and hand the chosen
// bill and line ids back in ReturnString and ReturnString1. Selection mode lasts until the class is
// created again or newInfo or downFromOrder runs, so that findInfo after findInfo1 still selects.
//
//   Component<IPD> pd = createObject(ClassIds::DovrakPD::clsPD);
//   pd->setStrAppPath(gAppPath());
//   pd->newInfo(CallerToken::Stocktake_newInfo);
class clsPD : public QObject, public IPD
{
    Q_OBJECT
    Q_INTERFACES(Dovrak::IBillComponent Dovrak::IBillComponentEx)

public:
    clsPD();

    QString billName() const override { return m_billName; }
    void setBillName(const QString &value) override { m_billName = value; }
    QString strAppPath() const override { return m_strAppPath; }
    void setStrAppPath(const QString &value) override { m_strAppPath = value; }
    QString ReturnString1() const override { return m_returnString1; }
    void setReturnString1(const QString &value) override { m_returnString1 = value; }
    QString ReturnString() const override { return m_returnString; }
    void setReturnString(const QString &value) override { m_returnString = value; }
    QString UserRight() const override { return m_userRight; }
    void setUserRight(const QString &value) override { m_userRight = value; }

    bool newInfo(QStringView strSerialNo) override;
    bool downFromOrder(const QString &strInterIds) override;
    bool findInfo(QStringView strSerialNo) override;
    bool findInfo1(QStringView strSerialNo, const QString &strSql) override;
    QString findInfo2(const QString &strSql) override;

    // The argument of the last downFromOrder (kept, as the class keeps it, and not used).
    const QString &orderIds() const { return m_orderIds; }

private:
    void select(int mode);

    QString m_billName;
    QString m_strAppPath;
    QString m_returnString1;
    QString m_returnString;
    QString m_userRight;
    QString m_orderIds;
};

} // namespace Dovrak::Stocktake
