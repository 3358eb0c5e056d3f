// The component DovrakTimeStock: the factory that creates its public classes by class identity.

#include "common/platform/callertokens.h"
#include "common/platform/componentregistry.h"
#include "common/platform/interfaces/componentfactory.h"
#include "common/platform/interfaces/itimestock.h"

#include <QObject>

namespace Dovrak {

// clsTimeStock: its windows are not part of this installation yet; the methods say so.
class clsTimeStock : public QObject, public ITimeStock
{
    Q_OBJECT
    Q_INTERFACES(Dovrak::ITimeStock)

public:
    bool timeStock3(QStringView strSerialNo) override
    {
        return notInstalledCall(strSerialNo, CallerToken::TimeStock_timeStock3);
    }
};

class DovrakTimeStockFactory : public QObject, public IComponentFactory
{
    Q_OBJECT
    Q_PLUGIN_METADATA(IID DovrakComponentFactory_iid FILE "DovrakTimeStock.json")
    Q_INTERFACES(Dovrak::IComponentFactory)

public:
    QObject *create(const QString &identity) override
    {
        if (identity == QLatin1String("DovrakTimeStock.clsTimeStock"))
            return new clsTimeStock;
        return nullptr;
    }
};

} // namespace Dovrak

#include "dovraktimestock.moc"
