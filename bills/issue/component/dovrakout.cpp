// The component DovrakOut: the factory that creates its public classes by class identity.

#include "bills/issue/clsscout.h"
#include "bills/issue/component/classids.h"
#include "common/platform/interfaces/componentfactory.h"

#include <QObject>

namespace Dovrak {

class DovrakOutFactory : public QObject, public IComponentFactory
{
    Q_OBJECT
    Q_PLUGIN_METADATA(IID DovrakComponentFactory_iid FILE "DovrakOut.json")
    Q_INTERFACES(Dovrak::IComponentFactory)

public:
    QObject *create(const QString &identity) override
    {
        if (identity == ClassIds::DovrakOut::clsSCOut)
            return new Issue::clsSCOut;
        return nullptr;
    }
};

} // namespace Dovrak

#include "dovrakout.moc"
