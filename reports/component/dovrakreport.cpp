// The component DovrakReport: the factory that creates its public class by class identity.

#include "reports/component/classids.h"
#include "reports/windows/clsreport.h"
#include "reports/windows/reportwindows.h"

#include "common/platform/interfaces/componentfactory.h"

#include <QObject>

namespace Dovrak {

class DovrakReportFactory : public QObject, public IComponentFactory
{
    Q_OBJECT
    Q_PLUGIN_METADATA(IID DovrakComponentFactory_iid FILE "DovrakReport.json")
    Q_INTERFACES(Dovrak::IComponentFactory)

public:
    DovrakReportFactory() { Reports::installReportWindows(); }

    QObject *create(const QString &identity) override
    {
        if (identity == ClassIds::DovrakReport::clsReport)
            return new Reports::clsReport;
        return nullptr;
    }
};

} // namespace Dovrak

#include "dovrakreport.moc"
