#pragma once

#include "common/platform/interfaces/classidentity.h"

#include <QHash>
#include <QObject>
#include <QString>
#include <QStringList>

#include <memory>

namespace Dovrak {

// Finds the component plugins in the "components" folder beside the executable (and in the folders of
// $DOVRAK_COMPONENT_PATH), reads the class identities each one serves from its metadata without
// loading it, and creates public classes by identity.
class ComponentRegistry
{
public:
    static ComponentRegistry &instance();

    // Scans the folders again (tests that add fixture plugins).
    void rescan();
    void setSearchFolders(const QStringList &folders);
    QStringList searchFolders() const;

    // The identities found and the plugin file serving each.
    QHash<QString, QString> identities() const;

    // A new instance of the class, owned by the caller; nullptr with the reason in `error`.
    std::unique_ptr<QObject> create(const QString &identity, QString *error = nullptr);

private:
    ComponentRegistry();
    void scanIfNeeded();

    QStringList m_folders;
    QHash<QString, QString> m_files; // identity -> plugin file
    bool m_scanned = false;
};

// An instance of a component's public class seen through its interface T. It owns the instance and
// releases it when it goes out of scope, as a caller releases a component after its call.
template<typename T> class Component
{
public:
    Component() = default;
    explicit Component(std::unique_ptr<QObject> object)
        : m_object(std::move(object)), m_interface(m_object ? qobject_cast<T *>(m_object.get()) : nullptr)
    { }
    explicit operator bool() const { return m_interface != nullptr; }
    T *operator->() const { return m_interface; }
    T *get() const { return m_interface; }
    QObject *object() const { return m_object.get(); }

private:
    std::unique_ptr<QObject> m_object;
    T *m_interface = nullptr;
};

// Creates the public class `identity` ("DovrakIn.clsCGIn", …); callers pass the declared constant
// (ClassIds::DovrakIn::clsCGIn, classidentity.h). A component that is missing, broken or
// does not offer the interface shows a message and yields an empty instance; it never crashes.
std::unique_ptr<QObject> createObject(const QString &identity);
void reportWrongInterface(const QString &identity);

template<typename T> Component<T> createObject(const QString &identity)
{
    Component<T> component(createObject(identity));
    if (component.object() && !component)
        reportWrongInterface(identity);
    return component;
}

// Creates the public class of a declared identity through the interface the identity names:
// createObject(ClassIds::DovrakIn::clsCGIn) is a Component<ICGIn>.
template<typename T> Component<T> createObject(const ClassIdentity<T> &identity)
{
    return createObject<T>(identity.toString());
}

// Shown by a public method whose window is not part of this installation yet.
void showNotInstalled();

// The body of a public method whose window is not built yet: a wrong caller token returns at once
// and shows nothing; the right one says that the function is not installed. Always false.
inline bool notInstalledCall(QStringView given, QStringView expected)
{
    if (given == expected)
        showNotInstalled();
    return false;
}

} // namespace Dovrak
