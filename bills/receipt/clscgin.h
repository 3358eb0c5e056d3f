#pragma once

#include "common/platform/interfaces/icgin.h"

#include <QObject>
#include <QString>

namespace Dovrak::Receipt {

// clsCGIn of DovrakIn: the public class of the goods receipt component (interface and use in
// icgin.h). Creating it reads the session values and the receipt kind's bill name into the
// component state (Bills::BillComponent of bill type 1), which the receipt windows share; each
// method sets the selection mode of that state and opens its window.
class clsCGIn : public QObject, public ICGIn
{
    Q_OBJECT
    Q_INTERFACES(Dovrak::IBillComponent Dovrak::IBillComponentEx)

public:
    clsCGIn();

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

private:
    // The query and list windows in selection mode `selectMode` (1 追加, 2 下推); the chosen ids go
    // into ReturnString and ReturnString1.
    void select(int selectMode);

    QString m_billName;
    QString m_strAppPath;
    QString m_returnString1;
    QString m_returnString;
    QString m_userRight;
};

} // namespace Dovrak::Receipt
