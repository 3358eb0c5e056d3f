// The component DovrakIn: the factory that creates its public classes by class identity.

#include "bills/receipt/clscgin.h"
#include "bills/receipt/component/classids.h"
#include "common/platform/interfaces/componentfactory.h"

#include <QObject>

namespace Dovrak {

class DovrakInFactory : public QObject, public IComponentFactory
{
    Q_OBJECT
    Q_PLUGIN_METADATA(IID DovrakComponentFactory_iid FILE "DovrakIn.json")
    Q_INTERFACES(Dovrak::IComponentFactory)

public:
    QObject *create(const QString &identity) override
    {
        if (identity == ClassIds::DovrakIn::clsCGIn)
            return new Receipt::clsCGIn;
        return nullptr;
    }
};

} // namespace Dovrak

#include "dovrakin.moc"
