// The component DovrakPD: the factory that creates its public classes by class identity.

#include "bills/stocktake/component/classids.h"
#include "common/platform/callertokens.h"
#include "common/platform/componentregistry.h"
#include "common/platform/interfaces/componentfactory.h"
#include "common/platform/interfaces/ipd.h"

#include <QObject>

namespace Dovrak {

// clsPD: its windows are not part of this installation yet; the methods say so.
class clsPD : public QObject, public IPD
{
    Q_OBJECT
    Q_INTERFACES(Dovrak::IPD)

public:
    QString strAppPath() const override { return m_strAppPath; }
    void setStrAppPath(const QString &value) override { m_strAppPath = value; }
    bool newInfo(QStringView strSerialNo) override
    {
        return notInstalledCall(strSerialNo, CallerToken::Stocktake_newInfo);
    }
    bool findInfo(QStringView strSerialNo) override
    {
        return notInstalledCall(strSerialNo, CallerToken::Stocktake_findInfo);
    }

private:
    QString m_strAppPath{};
};

class DovrakPDFactory : public QObject, public IComponentFactory
{
    Q_OBJECT
    Q_PLUGIN_METADATA(IID DovrakComponentFactory_iid FILE "DovrakPD.json")
    Q_INTERFACES(Dovrak::IComponentFactory)

public:
    QObject *create(const QString &identity) override
    {
        if (identity == ClassIds::DovrakPD::clsPD)
            return new clsPD;
        return nullptr;
    }
};

} // namespace Dovrak

#include "dovrakpd.moc"
