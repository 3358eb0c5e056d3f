// The component DovrakSelfReport: the factory that creates its public classes by class identity.

#include "common/platform/callertokens.h"
#include "common/platform/componentregistry.h"
#include "common/platform/interfaces/componentfactory.h"
#include "common/platform/interfaces/iselfreport.h"
#include "selfreport/component/classids.h"

#include <QObject>

namespace Dovrak {

// clsSelfReport: its windows are not part of this installation yet; the methods say so.
class clsSelfReport : public QObject, public ISelfReport
{
    Q_OBJECT
    Q_INTERFACES(Dovrak::ISelfReport)

public:
    bool selfReport(const QString &, const QString &, QStringView strSerialNo, const QString &) override
    {
        return notInstalledCall(strSerialNo, CallerToken::SelfReport_selfReport);
    }
};

class DovrakSelfReportFactory : public QObject, public IComponentFactory
{
    Q_OBJECT
    Q_PLUGIN_METADATA(IID DovrakComponentFactory_iid FILE "DovrakSelfReport.json")
    Q_INTERFACES(Dovrak::IComponentFactory)

public:
    QObject *create(const QString &identity) override
    {
        if (identity == ClassIds::DovrakSelfReport::clsSelfReport)
            return new clsSelfReport;
        return nullptr;
    }
};

} // namespace Dovrak

#include "dovrakselfreport.moc"
