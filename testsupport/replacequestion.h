#pragma once

#include "common/ui/filedialogs.h"
#include "testsupport/testenvironment.h"
#include "testsupport/testfiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringList>

#include <functional>

#include <gtest/gtest.h>

// What a command that saves to a file the user chooses does about a file already there, as a store
// keeper meets it (header-only: the test links the window's library). Each case answers the save
// dialog with the name it proposes — one Return, as the last export's name is taken again — or with
// `path` where it proposes none:
// - a new file is written without a question, and the command says `doneText`;
// - a file there asks FileDialogs::MsgReplaceFile: 否 leaves it as it was, writes nothing beside it
//   and says nothing more; 是 replaces it, and the command says `doneText`.
namespace Dovrak::Testing {

inline void expectAsksBeforeReplacing(const QString &path, const std::function<void()> &save, const QString &doneText)
{
    FileDialogs::setChooser([path](const FileDialogs::Request &request) {
        return request.fileName.isEmpty() ? path : QDir(request.folder).filePath(request.fileName);
    });
    const QByteArray kept("a file written earlier");
    const struct
    {
        const char *what;
        bool there;
        MessageAnswer answer;
    } cases[] = {{"a new file", false, MessageAnswer::Yes},
                 {"a file there, answered 否", true, MessageAnswer::No},
                 {"a file there, answered 是", true, MessageAnswer::Yes}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        QFile::remove(path);
        if (c.there)
            writeFile(path, kept);
        const QStringList before = filesIn(QFileInfo(path).absolutePath());
        messages().clear();
        if (c.there)
            messages().answerNext(c.answer);
        save();
        const bool replaced = !c.there || c.answer == MessageAnswer::Yes;
        QStringList expected;
        if (c.there)
            expected.append(FileDialogs::MsgReplaceFile);
        if (replaced)
            expected.append(doneText);
        EXPECT_EQ(messages().texts(), expected);
        if (replaced) {
            EXPECT_FALSE(contentOf(path).isEmpty());
            EXPECT_NE(contentOf(path), kept);
        } else {
            EXPECT_EQ(contentOf(path), kept);
            EXPECT_EQ(filesIn(QFileInfo(path).absolutePath()), before) << "nothing written beside it";
        }
    }
    FileDialogs::setChooser({});
}

} // namespace Dovrak::Testing
