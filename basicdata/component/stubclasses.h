#pragma once

#include "platform/callertokens.h"
#include "platform/componentregistry.h"
#include "platform/interfaces/ihsxmmanage.h"
#include "platform/interfaces/ijczl.h"

#include <QObject>

namespace Dovrak {

// clsJCZL: the simple code lists are not part of this installation yet; the methods say so.
class clsJCZL : public QObject, public IJCZL
{
    Q_OBJECT
    Q_INTERFACES(Dovrak::IJCZL)

public:
    QString UserRight() const override { return m_UserRight; }
    void setUserRight(const QString &value) override { m_UserRight = value; }
    QString fItemId() const override { return m_fItemId; }
    void setFItemId(const QString &value) override { m_fItemId = value; }
    QString fName() const override { return m_fName; }
    void setFName(const QString &value) override { m_fName = value; }
    QString fNumber() const override { return m_fNumber; }
    void setFNumber(const QString &value) override { m_fNumber = value; }
    bool mainInterface(const QString &, QStringView strSerialNo) override
    {
        return notInstalledCall(strSerialNo, CallerToken::JCZL_mainInterface);
    }
    bool mainSingleInterface(int, int, const QString &, QStringView strSerialNo) override
    {
        return notInstalledCall(strSerialNo, CallerToken::JCZL_mainSingleInterface);
    }

private:
    QString m_UserRight{};
    QString m_fItemId{};
    QString m_fName{};
    QString m_fNumber{};
};

// clsHSXMManage: the designer of user-defined classes is not part of this installation yet.
class clsHSXMManage : public QObject, public IHSXMManage
{
    Q_OBJECT
    Q_INTERFACES(Dovrak::IHSXMManage)

public:
    QString DBConnection() const override { return m_DBConnection; }
    void setDBConnection(const QString &value) override { m_DBConnection = value; }
    bool mainInterface(QStringView strSerialNo) override
    {
        return notInstalledCall(strSerialNo, CallerToken::HSXMManage_mainInterface);
    }

private:
    QString m_DBConnection{};
};

} // namespace Dovrak
