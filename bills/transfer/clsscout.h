#pragma once

#include "common/platform/interfaces/iscout.h"

#include <QObject>
#include <QString>

namespace Dovrak::Transfer {

// clsSCOut of DovrakDB: the public class of the warehouse transfer component. Creating it reads the
// session values and the transfer kind's bill name into the component state (Bills::BillComponent
// of bill type 9); newInfo opens the entry window for a new bill, findInfo the query window,
// findInfo1 the query window in selection mode and hands the chosen bill and line ids back in
// ReturnString and ReturnString1. Each method compares its caller token first and does nothing on
// a mismatch. newInfo shows the entry window modally, findInfo and findInfo1 the query window.
class clsSCOut : public QObject, public ISCOut
{
    Q_OBJECT
    Q_INTERFACES(Dovrak::IBillComponent)

public:
    clsSCOut();

    QString ReturnString1() const override { return m_returnString1; }
    void setReturnString1(const QString &value) override { m_returnString1 = value; }
    QString ReturnString() const override { return m_returnString; }
    void setReturnString(const QString &value) override { m_returnString = value; }
    QString UserRight() const override { return m_userRight; }
    void setUserRight(const QString &value) override { m_userRight = value; }

    bool newInfo(QStringView strSerialNo) override;
    bool findInfo(QStringView strSerialNo) override;
    bool findInfo1(QStringView strSerialNo, const QString &strSql) override;

private:
    QString m_returnString1;
    QString m_returnString;
    QString m_userRight;
};

} // namespace Dovrak::Transfer
