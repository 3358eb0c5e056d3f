// The component DovrakSelfReport: the factory that creates its public classes by class identity.

#include "common/platform/interfaces/componentfactory.h"
#include "selfreport/component/classids.h"
#include "selfreport/windows/clsselfreport.h"

#include <QObject>

namespace Dovrak {

class DovrakSelfReportFactory : public QObject, public IComponentFactory
{
    Q_OBJECT
    Q_PLUGIN_METADATA(IID DovrakComponentFactory_iid FILE "DovrakSelfReport.json")
    Q_INTERFACES(Dovrak::IComponentFactory)

public:
    QObject *create(const QString &identity) override
    {
        if (identity == ClassIds::DovrakSelfReport::clsSelfReport)
            return new SelfReport::clsSelfReport;
        return nullptr;
    }
};

} // namespace Dovrak

#include "dovrakselfreport.moc"
