// The component DovrakJCZL: the factory that creates its public classes by class identity.

#include "basicdata/component/classids.h"
#include "basicdata/windows/clsbasicinfo.h"
#include "basicdata/windows/clshsxmmanage.h"
#include "basicdata/windows/clsjczl.h"

#include "common/platform/interfaces/componentfactory.h"

#include <QObject>

namespace Dovrak {

// Serves as the component's Qt plugin entry: the platform hands create an identity, which is
// compared with the class identities in turn until one matches. Each match makes a new object
// without a parent, so two calls never share one here.
class DovrakJCZLFactory : public QObject, public IComponentFactory
{
    Q_OBJECT
    Q_PLUGIN_METADATA(IID DovrakComponentFactory_iid FILE "DovrakJCZL.json")
    Q_INTERFACES(Dovrak::IComponentFactory)

public:
    QObject *create(const QString &identity) override
    {
        if (identity == ClassIds::DovrakJCZL::clsBasicInfo)
            return new BasicData::clsBasicInfo;
        if (identity == ClassIds::DovrakJCZL::clsJCZL)
            return new BasicData::clsJCZL;
        if (identity == ClassIds::DovrakJCZL::clsHSXMManage)
            return new BasicData::clsHSXMManage;
        // An identity that matches none of the three gives null, which callers have to expect.
        return nullptr;
    }
};

} // namespace Dovrak

#include "dovrakjczl.moc"
