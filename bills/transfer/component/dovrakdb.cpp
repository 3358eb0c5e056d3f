// The component DovrakDB: the factory that creates its public classes by class identity.

#include "bills/transfer/clsscout.h"
#include "bills/transfer/component/classids.h"
#include "common/platform/interfaces/componentfactory.h"

#include <QObject>

namespace Dovrak {

class DovrakDBFactory : public QObject, public IComponentFactory
{
    Q_OBJECT
    Q_PLUGIN_METADATA(IID DovrakComponentFactory_iid FILE "DovrakDB.json")
    Q_INTERFACES(Dovrak::IComponentFactory)

public:
    QObject *create(const QString &identity) override
    {
        if (identity == ClassIds::DovrakDB::clsSCOut)
            return new Transfer::clsSCOut;
        return nullptr;
    }
};

} // namespace Dovrak

#include "dovrakdb.moc"
