#pragma once

#include <QObject>
#include <QString>

namespace Dovrak {

// The root object of every component plugin. The plugin's metadata lists the class identities it
// serves ("classes": ["DovrakIn.clsCGIn"]); create() returns a new instance for every call, owned by
// the caller, or nullptr for an identity the plugin does not serve.
class IComponentFactory
{
public:
    virtual ~IComponentFactory() = default;
    virtual QObject *create(const QString &classIdentity) = 0;
};

} // namespace Dovrak

#define DovrakComponentFactory_iid "dovrak.IComponentFactory/1"
Q_DECLARE_INTERFACE(Dovrak::IComponentFactory, DovrakComponentFactory_iid)
