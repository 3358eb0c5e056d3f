/*
 * Puts a scripted chooser in place of the file dialog and checks which path comes back and when
 * the user is asked about a file already there. One test takes a table of saves and opens through
 * choose(), the other calls mayReplace() directly. Both use real files in a temporary folder,
 * queue the user's answer before the call and read the recorded messages after it. The recorder
 * outlives a case, so each case clears it first.
 */
#include "common/ui/filedialogs.h"

#include "testsupport/testenvironment.h"
#include "testsupport/testfiles.h"

#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <optional>

using namespace Dovrak;
using namespace Qt::Literals::StringLiterals;

namespace {

using Request = FileDialogs::Request;

class ChooseFile : public ::testing::Test
{
protected:
    // The chooser is program-wide and holds references to a test's locals, so it must be gone
    // before the next test runs.
    void TearDown() override { FileDialogs::setChooser({}); }

    // An empty name stays an empty path, the sign for a cancelled choice; filePath() would turn it
    // into the path of the folder.
    QString in(const QString &name) const { return name.isEmpty() ? QString() : m_dir.filePath(name); }

    QTemporaryDir m_dir;
};

// What the chooser returns for the name a user picks (through the test's chooser, as through the
// dialog), and whether it asked before a file there would be replaced.
TEST_F(ChooseFile, ASaveReturnsAFileThereOnlyWhenTheUserSaysSo)
{
    // The suffix decides which file the question is about: "a" with suffix "xlsx" becomes
    // "a.xlsx", which is there, so the user is asked, and 否 returns an empty path. With only a
    // file "a" there, the same choice asks nothing.
    const struct
    {
        const char *what;
        Request::Kind kind;
        QString picked;    // what the user chose, in the folder; empty: cancelled
        QString fileThere; // a file already in the folder
        QString suffix;
        Request::ExistingFile existing;
        std::optional<MessageAnswer> answer; // the answer to the question, where one is asked
        QString returned;
    } cases[] = {
        {"a new name", Request::Save, u"a.xlsx"_s, {}, {}, Request::AskToReplace, {}, u"a.xlsx"_s},
        {"a file there, 否", Request::Save, u"a.xlsx"_s, u"a.xlsx"_s, {}, Request::AskToReplace, MessageAnswer::No, {}},
        {"a file there, 是", Request::Save, u"a.xlsx"_s, u"a.xlsx"_s, {}, Request::AskToReplace, MessageAnswer::Yes, u"a.xlsx"_s},
        {"the suffix comes before the question",
         Request::Save,
         u"a"_s,
         u"a.xlsx"_s,
         u"xlsx"_s,
         Request::AskToReplace,
         MessageAnswer::No,
         {}},
        {"a new name gets the suffix", Request::Save, u"a"_s, u"a"_s, u"xlsx"_s, Request::AskToReplace, {}, u"a.xlsx"_s},
        {"a name with a suffix keeps it", Request::Save, u"a.csv"_s, {}, u"xlsx"_s, Request::AskToReplace, {}, u"a.csv"_s},
        {"blanks around the name",
         Request::Save,
         u"a.xlsx  "_s,
         u"a.xlsx"_s,
         {},
         Request::AskToReplace,
         MessageAnswer::Yes,
         u"a.xlsx"_s},
        {"the caller asks when it writes", Request::Save, u"a.xlsx"_s, u"a.xlsx"_s, {}, Request::CallerDecides, {}, u"a.xlsx"_s},
        {"cancelled", Request::Save, {}, u"a.xlsx"_s, u"xlsx"_s, Request::AskToReplace, {}, {}},
        {"an open asks nothing", Request::Open, u"a.xlsx"_s, u"a.xlsx"_s, {}, Request::AskToReplace, {}, u"a.xlsx"_s},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        // Each case starts in an empty folder at the same path, since a file left by the case
        // before could bring up a question.
        ASSERT_TRUE(QDir(m_dir.path()).removeRecursively() && QDir().mkpath(m_dir.path()));
        if (!c.fileThere.isEmpty())
            Testing::writeFile(in(c.fileThere), "kept");
        QList<Request> requests;
        // Captures this round's variables by reference; the next round sets a new chooser before
        // it calls choose() again.
        FileDialogs::setChooser([&](const Request &request) {
            requests.append(request);
            return in(c.picked);
        });
        Testing::messages().clear();
        if (c.answer)
            Testing::messages().answerNext(*c.answer);
        Request request;
        request.kind = c.kind;
        request.suffix = c.suffix;
        request.existingFile = c.existing;
        // A refused replacement and a cancelled dialog both come back as an empty path, so a
        // caller has one result to test.
        EXPECT_EQ(FileDialogs::choose(nullptr, request), in(c.returned));
        // One call also after 否: the chooser is not opened a second time for another name.
        EXPECT_EQ(requests.size(), 1);
        if (c.answer) {
            // Ends the test here on a wrong count, because constFirst() needs an element.
            ASSERT_EQ(Testing::messages().messages().size(), 1);
            const Message &asked = Testing::messages().messages().constFirst();
            EXPECT_EQ(asked.text, FileDialogs::MsgReplaceFile);
            EXPECT_EQ(asked.icon, MessageIcon::Question);
            EXPECT_EQ(asked.buttons, MessageButtons::YesNo);
        } else {
            EXPECT_TRUE(Testing::messages().messages().isEmpty());
        }
        if (!c.fileThere.isEmpty())
            EXPECT_EQ(Testing::contentOf(in(c.fileThere)), "kept") << "choosing writes nothing";
    }
}

// The question of the callers that ask when they write.
TEST_F(ChooseFile, MayReplaceAsksOnlyAboutAFileThere)
{
    // A path that exists without being a file: mayReplace() has to look at the kind of entry, not
    // just at whether there is one.
    ASSERT_TRUE(QDir(m_dir.path()).mkdir(u"folder"_s));
    Testing::writeFile(in(u"a.kx"_s), "kept");
    const struct
    {
        const char *what;
        QString name;
        std::optional<MessageAnswer> answer;
        bool allowed;
    } cases[] = {
        {"no file", u"new.kx"_s, {}, true},
        {"a file there, 否", u"a.kx"_s, MessageAnswer::No, false},
        {"a file there, 是", u"a.kx"_s, MessageAnswer::Yes, true},
        {"a folder is not a file to replace", u"folder"_s, {}, true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        Testing::messages().clear();
        if (c.answer)
            Testing::messages().answerNext(*c.answer);
        EXPECT_EQ(FileDialogs::mayReplace(in(c.name)), c.allowed);
        EXPECT_EQ(Testing::messages().texts(), c.answer ? QStringList{FileDialogs::MsgReplaceFile} : QStringList());
        EXPECT_EQ(Testing::contentOf(in(u"a.kx"_s)), "kept");
    }
}

} // namespace
