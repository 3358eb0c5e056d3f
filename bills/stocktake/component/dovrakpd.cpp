// The component DovrakPD: the factory that creates its public classes by class identity.

#include "bills/stocktake/clspd.h"
#include "bills/stocktake/component/classids.h"
#include "common/platform/interfaces/componentfactory.h"

#include <QObject>

namespace Dovrak {

class DovrakPDFactory : public QObject, public IComponentFactory
{
    Q_OBJECT
    Q_PLUGIN_METADATA(IID DovrakComponentFactory_iid FILE "DovrakPD.json")
    Q_INTERFACES(Dovrak::IComponentFactory)

public:
    QObject *create(const QString &identity) override
    {
        if (identity == ClassIds::DovrakPD::clsPD)
            return new Stocktake::clsPD;
        return nullptr;
    }
};

} // namespace Dovrak

#include "dovrakpd.moc"
