// The component DovrakSetup: the factory that creates its public classes by class identity.

#include "common/platform/callertokens.h"
#include "common/platform/componentregistry.h"
#include "common/platform/interfaces/componentfactory.h"
#include "common/platform/interfaces/iqombsetup.h"
#include "setup/component/classids.h"

#include <QObject>

namespace Dovrak {

// clsQOMBSetup: its windows are not part of this installation yet; the methods say so.
class clsQOMBSetup : public QObject, public IQOMBSetup
{
    Q_OBJECT
    Q_INTERFACES(Dovrak::IQOMBSetup)

public:
    bool selfBill(int, const QString &, const QString &, const QString &, QStringView strSerialNo) override
    {
        return notInstalledCall(strSerialNo, CallerToken::Setup_selfBill);
    }
    bool selfResult(QStringView strSerialNo) override { return notInstalledCall(strSerialNo, CallerToken::Setup_selfResult); }
    bool selfResult1(QStringView strSerialNo) override { return notInstalledCall(strSerialNo, CallerToken::Setup_selfResult1); }
    bool imExportData(QStringView strSerialNo) override { return notInstalledCall(strSerialNo, CallerToken::Setup_imExportData); }
};

class DovrakSetupFactory : public QObject, public IComponentFactory
{
    Q_OBJECT
    Q_PLUGIN_METADATA(IID DovrakComponentFactory_iid FILE "DovrakSetup.json")
    Q_INTERFACES(Dovrak::IComponentFactory)

public:
    QObject *create(const QString &identity) override
    {
        if (identity == ClassIds::DovrakSetup::clsQOMBSetup)
            return new clsQOMBSetup;
        return nullptr;
    }
};

} // namespace Dovrak

#include "dovraksetup.moc"
