#pragma once

#include "common/platform/interfaces/iscout.h"

#include <QObject>
#include <QString>

namespace Dovrak::Issue {

// clsSCOut of DovrakOut: the public class of the material issue component (生产领料单, bill type 3).
// Creating it reads the session values and the issue kind's bill name (tblMaxBillNo.fNewBillName of
// type 3, "生产领料单" when there is none) into the component state (Bills::BillComponent of bill
// type 3) and leaves selection mode; newInfo opens the entry window for a new bill, findInfo the
// query window, findInfo1 the query window in selection mode and hands the chosen bill and line ids
// back in ReturnString and ReturnString1. Each method compares its caller token first (the tokens of
// the transfer component's like-named methods) and does nothing on a mismatch. The main window
// checks the rights B01 and B20 before it calls newInfo and findInfo; the windows check B01, B02 and
// B03 for their own commands.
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
    // Stored only: nothing in the component reads it.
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

} // namespace Dovrak::Issue
