/*
 * Maps class identities to plugin files and turns an identity into an object. The first query or
 * creation scans the folders, and the result is kept until rescan() or setSearchFolders() replaces
 * it; a library is loaded only in create(), when a class it serves is asked for. createObject()
 * wraps that call and shows the user a message when it fails. The first instance() has to come
 * after the application object exists, since the folder beside the executable is asked from it.
 */
#include "common/platform/componentregistry.h"

#include "common/platform/interfaces/componentfactory.h"
#include "common/platform/messages.h"

#include <QCoreApplication>
#include <QDir>
#include <QJsonArray>
#include <QJsonObject>
#include <QPluginLoader>

namespace Dovrak {

ComponentRegistry &ComponentRegistry::instance()
{
    static ComponentRegistry registry;
    return registry;
}

ComponentRegistry::ComponentRegistry()
{
    m_folders.append(QCoreApplication::applicationDirPath() + QStringLiteral("/components"));
    const QString extra = qEnvironmentVariable("DOVRAK_COMPONENT_PATH");
    // Empty parts are skipped, so an unset variable adds no folder, and "/a::/b" adds /a and /b
    // after the default one.
    for (const QString &folder : extra.split(u':', Qt::SkipEmptyParts))
        m_folders.append(folder);
}

void ComponentRegistry::setSearchFolders(const QStringList &folders)
{
    m_folders = folders;
    rescan();
}

QStringList ComponentRegistry::searchFolders() const
{
    return m_folders;
}

void ComponentRegistry::rescan()
{
    m_scanned = false;
    m_files.clear();
    scanIfNeeded();
}

// Reads each plugin's metadata without loading the library; a file without our factory interface or
// without a list of classes is passed over.
void ComponentRegistry::scanIfNeeded()
{
    if (m_scanned)
        return;
    // Set before the loop, so that a scan that finds nothing also counts and is not repeated at
    // the next call.
    m_scanned = true;
    for (const QString &folder : std::as_const(m_folders)) {
        const QDir dir(folder);
        for (const QString &name : dir.entryList(QDir::Files, QDir::Name)) {
            if (!QLibrary::isLibrary(name))
                continue;
            const QString file = dir.absoluteFilePath(name);
            const QJsonObject meta = QPluginLoader(file).metaData();
            if (meta.value(QStringLiteral("IID")).toString() != QLatin1String(DovrakComponentFactory_iid))
                continue;
            const QJsonArray classes =
                meta.value(QStringLiteral("MetaData")).toObject().value(QStringLiteral("classes")).toArray();
            for (const QJsonValue &identity : classes) {
                // The first file to name an identity keeps it: earlier folders win, and within a
                // folder the earlier file name.
                if (identity.isString() && !m_files.contains(identity.toString()))
                    m_files.insert(identity.toString(), file);
            }
        }
    }
}

QHash<QString, QString> ComponentRegistry::identities() const
{
    const_cast<ComponentRegistry *>(this)->scanIfNeeded();
    return m_files;
}

std::unique_ptr<QObject> ComponentRegistry::create(const QString &identity, QString *error)
{
    scanIfNeeded();
    const QString file = m_files.value(identity);
    if (file.isEmpty()) {
        if (error)
            *error = QStringLiteral("no component serves %1").arg(identity);
        return nullptr;
    }
    // Loaders are kept for the life of the process: a component is never unloaded while any of its
    // objects may still be alive.
    static QHash<QString, QPluginLoader *> loaders;
    // The reference points into the hash, so a loader made below is stored for the next request to
    // the same file.
    QPluginLoader *&loader = loaders[file];
    if (!loader)
        loader = new QPluginLoader(file);
    // instance() loads the library when needed and gives null on failure; qobject_cast passes the
    // null on, and also yields null for a root object without the factory interface.
    auto *factory = qobject_cast<IComponentFactory *>(loader->instance());
    if (!factory) {
        if (error)
            *error = loader->errorString();
        return nullptr;
    }
    std::unique_ptr<QObject> object(factory->create(identity));
    if (!object && error)
        *error = QStringLiteral("%1 did not create %2").arg(file, identity);
    return object;
}

std::unique_ptr<QObject> createObject(const QString &identity)
{
    QString reason;
    std::unique_ptr<QObject> object = ComponentRegistry::instance().create(identity, &reason);
    if (!object)
        error(QStringLiteral("无法创建部件“%1”，该部件未安装或已损坏！").arg(identity), reason);
    return object;
}

void reportWrongInterface(const QString &identity)
{
    error(QStringLiteral("部件“%1”的版本与本程序不一致，无法使用！").arg(identity));
}

void showNotInstalled()
{
    information(QStringLiteral("此功能模块尚未安装！"));
}

} // namespace Dovrak
