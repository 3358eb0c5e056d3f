// The component DovrakJCZL: the factory that creates its public classes by class identity.

#include "platform/callertokens.h"
#include "platform/componentregistry.h"
#include "platform/interfaces/componentfactory.h"
#include "platform/interfaces/ibasicinfo.h"
#include "platform/interfaces/ijczl.h"
#include "platform/interfaces/ihsxmmanage.h"

#include <QObject>

namespace Dovrak {

// clsBasicInfo: its windows are not part of this installation yet; the methods say so.
class clsBasicInfo : public QObject, public IBasicInfo
{
    Q_OBJECT
    Q_INTERFACES(Dovrak::IBasicInfo)

public:
    QString UserRight() const override { return m_UserRight; }
    void setUserRight(const QString &value) override { m_UserRight = value; }
    QString strFindValue() const override { return m_strFindValue; }
    void setStrFindValue(const QString &value) override { m_strFindValue = value; }
    QString DBConnection() const override { return m_DBConnection; }
    void setDBConnection(const QString &value) override { m_DBConnection = value; }
    QString strFindSql() const override { return m_strFindSql; }
    void setStrFindSql(const QString &value) override { m_strFindSql = value; }
    QString fItemName() const override { return m_fItemName; }
    void setFItemName(const QString &value) override { m_fItemName = value; }
    QString fItemId() const override { return m_fItemId; }
    void setFItemId(const QString &value) override { m_fItemId = value; }
    QString fNumber() const override { return m_fNumber; }
    void setFNumber(const QString &value) override { m_fNumber = value; }
    QString fTableName() const override { return m_fTableName; }
    void setFTableName(const QString &value) override { m_fTableName = value; }
    QString fName() const override { return m_fName; }
    void setFName(const QString &value) override { m_fName = value; }
    int fitemClassId() const override { return m_fitemClassId; }
    void setFitemClassId(int value) override { m_fitemClassId = value; }
    int Status() const override { return m_Status; }
    void setStatus(int value) override { m_Status = value; }
    bool mainInterface(int, const QString &, const QString &, const QString &, int, QStringView strSerialNo, int, const QString &) override
    {
        return notInstalledCall(strSerialNo, CallerToken::BasicInfo_mainInterface);
    }

private:
    QString m_UserRight{};
    QString m_strFindValue{};
    QString m_DBConnection{};
    QString m_strFindSql{};
    QString m_fItemName{};
    QString m_fItemId{};
    QString m_fNumber{};
    QString m_fTableName{};
    QString m_fName{};
    int m_fitemClassId = 0;
    int m_Status = 0;
};

// clsJCZL: its windows are not part of this installation yet; the methods say so.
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

// clsHSXMManage: its windows are not part of this installation yet; the methods say so.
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

class DovrakJCZLFactory : public QObject, public IComponentFactory
{
    Q_OBJECT
    Q_PLUGIN_METADATA(IID DovrakComponentFactory_iid FILE "DovrakJCZL.json")
    Q_INTERFACES(Dovrak::IComponentFactory)

public:
    QObject *create(const QString &identity) override
    {
        if (identity == QLatin1String("DovrakJCZL.clsBasicInfo"))
            return new clsBasicInfo;
        if (identity == QLatin1String("DovrakJCZL.clsJCZL"))
            return new clsJCZL;
        if (identity == QLatin1String("DovrakJCZL.clsHSXMManage"))
            return new clsHSXMManage;
        return nullptr;
    }
};

} // namespace Dovrak

#include "dovrakjczl.moc"
