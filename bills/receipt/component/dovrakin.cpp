// The component DovrakIn: the factory that creates its public classes by class identity.

#include "common/platform/callertokens.h"
#include "common/platform/componentregistry.h"
#include "common/platform/interfaces/componentfactory.h"
#include "common/platform/interfaces/icgin.h"

#include <QObject>

namespace Dovrak {

// clsCGIn: its windows are not part of this installation yet; the methods say so.
class clsCGIn : public QObject, public ICGIn
{
    Q_OBJECT
    Q_INTERFACES(Dovrak::ICGIn)

public:
    QString strAppPath() const override { return m_strAppPath; }
    void setStrAppPath(const QString &value) override { m_strAppPath = value; }
    QString ReturnString() const override { return m_ReturnString; }
    void setReturnString(const QString &value) override { m_ReturnString = value; }
    QString ReturnString1() const override { return m_ReturnString1; }
    void setReturnString1(const QString &value) override { m_ReturnString1 = value; }
    bool newInfo(QStringView strSerialNo) override
    {
        return notInstalledCall(strSerialNo, CallerToken::Receipt_newInfo);
    }
    bool findInfo(QStringView strSerialNo) override
    {
        return notInstalledCall(strSerialNo, CallerToken::Receipt_findInfo);
    }
    QString billName() const override { return m_billName; }
    void setBillName(const QString &value) override { m_billName = value; }
    QString UserRight() const override { return m_UserRight; }
    void setUserRight(const QString &value) override { m_UserRight = value; }
    bool downFromOrder(const QString &) override
    {
        showNotInstalled();
        return false;
    }
    bool findInfo1(QStringView strSerialNo, const QString &) override
    {
        return notInstalledCall(strSerialNo, CallerToken::Receipt_findInfo);
    }
    QString findInfo2(const QString &) override
    {
        showNotInstalled();
        return QString();
    }

private:
    QString m_billName{};
    QString m_UserRight{};
    QString m_strAppPath{};
    QString m_ReturnString{};
    QString m_ReturnString1{};
};

class DovrakInFactory : public QObject, public IComponentFactory
{
    Q_OBJECT
    Q_PLUGIN_METADATA(IID DovrakComponentFactory_iid FILE "DovrakIn.json")
    Q_INTERFACES(Dovrak::IComponentFactory)

public:
    QObject *create(const QString &identity) override
    {
        if (identity == QLatin1String("DovrakIn.clsCGIn"))
            return new clsCGIn;
        return nullptr;
    }
};

} // namespace Dovrak

#include "dovrakin.moc"
