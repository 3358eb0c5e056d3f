// The component DovrakTimeStock: the factory that creates its public class by class identity.

#include "timestock/component/classids.h"
#include "timestock/windows/clstimestock.h"

#include "common/platform/interfaces/componentfactory.h"

#include <QObject>

namespace Dovrak {

class DovrakTimeStockFactory : public QObject, public IComponentFactory
{
    Q_OBJECT
    Q_PLUGIN_METADATA(IID DovrakComponentFactory_iid FILE "DovrakTimeStock.json")
    Q_INTERFACES(Dovrak::IComponentFactory)

public:
    QObject *create(const QString &identity) override
    {
        if (identity == ClassIds::DovrakTimeStock::clsTimeStock)
            return new TimeStock::clsTimeStock;
        return nullptr;
    }
};

} // namespace Dovrak

#include "dovraktimestock.moc"
