// The component DovrakSetup: the factory that creates its public classes by class identity.

#include "setup/component/classids.h"
#include "setup/windows/clsqombsetup.h"

#include "common/platform/interfaces/componentfactory.h"

#include <QObject>

namespace Dovrak {

class DovrakSetupFactory : public QObject, public IComponentFactory
{
    Q_OBJECT
    Q_PLUGIN_METADATA(IID DovrakComponentFactory_iid FILE "DovrakSetup.json")
    Q_INTERFACES(Dovrak::IComponentFactory)

public:
    QObject *create(const QString &identity) override
    {
        if (identity == ClassIds::DovrakSetup::clsQOMBSetup)
            return new Setup::clsQOMBSetup;
        return nullptr;
    }
};

} // namespace Dovrak

#include "dovraksetup.moc"
