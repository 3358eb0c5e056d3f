// Every component plugin's metadata lists exactly the class identities of its constants header, which
// its factory serves: what the registry finds in the metadata can be created, the factory serves each
// identity of the header, and nothing else.

#include "basicdata/component/classids.h"
#include "bills/issue/component/classids.h"
#include "bills/receipt/component/classids.h"
#include "bills/stocktake/component/classids.h"
#include "bills/transfer/component/classids.h"
#include "reports/component/classids.h"
#include "selfreport/component/classids.h"
#include "setup/component/classids.h"
#include "timestock/component/classids.h"

#include "common/platform/interfaces/componentfactory.h"

#include <QCoreApplication>
#include <QDir>
#include <QJsonArray>
#include <QJsonObject>
#include <QMap>
#include <QPluginLoader>

#include <gtest/gtest.h>

#include <memory>

using namespace Dovrak;
using namespace Qt::StringLiterals;

namespace {

// The identities each component's constants header declares, by component.
const QMap<QString, QStringList> &declared()
{
    // The keys have two uses: they must equal the "component" text in each plugin's metadata, by
    // which the expected identities are looked up, and together they are the full set of plugins
    // the folder has to contain.
    static const QMap<QString, QStringList> all{
        {u"DovrakJCZL"_s, ClassIds::DovrakJCZL::All},
        {u"DovrakIn"_s, ClassIds::DovrakIn::All},
        {u"DovrakOut"_s, ClassIds::DovrakOut::All},
        {u"DovrakPD"_s, ClassIds::DovrakPD::All},
        {u"DovrakDB"_s, ClassIds::DovrakDB::All},
        {u"DovrakReport"_s, ClassIds::DovrakReport::All},
        {u"DovrakSelfReport"_s, ClassIds::DovrakSelfReport::All},
        {u"DovrakSetup"_s, ClassIds::DovrakSetup::All},
        {u"DovrakTimeStock"_s, ClassIds::DovrakTimeStock::All},
    };
    return all;
}

} // namespace

TEST(ComponentPlugins, EachPluginListsWhatItsFactoryServes)
{
    const QDir folder(QCoreApplication::applicationDirPath() + u"/components"_s);
    QStringList components;
    // Each regular file here is taken for a plugin, so a stray file fails the test when it yields
    // no factory.
    for (const QString &file : folder.entryList(QDir::Files)) {
        SCOPED_TRACE(file.toStdString());
        QPluginLoader loader(folder.filePath(file));
        const QJsonObject metadata = loader.metaData().value(u"MetaData"_s).toObject();
        const QString component = metadata.value(u"component"_s).toString();
        QStringList listed;
        for (const QJsonValue &identity : metadata.value(u"classes"_s).toArray())
            listed.append(identity.toString());
        // The order of the identities counts too. A component unknown to declared() gives an empty
        // list, so any identity it lists fails here.
        EXPECT_EQ(listed, declared().value(component)) << qPrintable(component);
        auto *factory = qobject_cast<IComponentFactory *>(loader.instance());
        // A failed ASSERT leaves the whole test, so the files after this one and the final
        // comparison are not reached.
        ASSERT_NE(factory, nullptr) << qPrintable(loader.errorString());
        for (const QString &identity : std::as_const(listed)) {
            // The dot belongs to the prefix: "DovrakInX.clsA" would not pass for component
            // "DovrakIn".
            EXPECT_TRUE(identity.startsWith(component + u'.')) << qPrintable(identity);
            // The caller owns what the factory creates; each object is deleted before the next
            // identity is tried.
            const std::unique_ptr<QObject> made(factory->create(identity));
            EXPECT_NE(made, nullptr) << qPrintable(identity);
        }
        EXPECT_EQ(factory->create(component + u".clsNoSuchClass"_s), nullptr);
        components.append(component);
    }
    // Folder order is by file name and need not follow component names, so both lists are sorted.
    // Comparing lists rather than sets also catches two plugins that claim the same component.
    components.sort();
    QStringList expected = declared().keys();
    expected.sort();
    EXPECT_EQ(components, expected);
}
