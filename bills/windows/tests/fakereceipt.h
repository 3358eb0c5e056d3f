#pragma once

#include "common/platform/componentregistry.h"

#include <QCoreApplication>
#include <QStringList>

namespace Dovrak::Bills::Testing {

// The receipt component replaced by the stand-in of the tests (fixtures/fakereceipt.cpp) for as long
// as this lives: its selection list hands back the lines `choose` names, or nothing.
//
//   FakeReceipt fake;
//   fake.choose(u"12,12"_s, u"1,2"_s);
//   window->MenuCGIn_Click();
class FakeReceipt
{
public:
    FakeReceipt() : m_folders(ComponentRegistry::instance().searchFolders())
    {
        // The first folder that serves an identity wins: the stand-in before the real components.
        ComponentRegistry::instance().setSearchFolders(
            QStringList{QCoreApplication::applicationDirPath() + QStringLiteral("/test-components/receipt")} + m_folders);
        ComponentRegistry::instance().rescan();
    }
    ~FakeReceipt()
    {
        chooseNothing();
        ComponentRegistry::instance().setSearchFolders(m_folders);
        ComponentRegistry::instance().rescan();
    }
    FakeReceipt(const FakeReceipt &) = delete;
    FakeReceipt &operator=(const FakeReceipt &) = delete;

    void choose(const QString &billIds, const QString &entryIds)
    {
        qputenv("DOVRAK_TEST_RECEIPT_CHOICE", (billIds + u';' + entryIds).toUtf8());
    }
    void chooseNothing() { qunsetenv("DOVRAK_TEST_RECEIPT_CHOICE"); }

private:
    QStringList m_folders;
};

} // namespace Dovrak::Bills::Testing
