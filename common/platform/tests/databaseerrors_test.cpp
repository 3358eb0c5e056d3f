/*
 * Checks that raw database error texts reach the user as readable messages while the raw text
 * survives as details. The first test calls databaseProblem() directly, and the others go through
 * the message functions and read the result from the recorder that stands in for a window. Texts
 * that are not recognised must pass through unchanged, which each level checks with its own
 * examples.
 */
#include "common/platform/databaseerrors.h"
#include "common/platform/messages.h"

#include "testsupport/testenvironment.h"

#include <gtest/gtest.h>

#include <functional>

using namespace Dovrak;
using namespace Qt::StringLiterals;

TEST(DatabaseProblem, RawErrorsBecomeWhatToDo)
{
    struct Case
    {
        QString raw;
        // Held by reference, so each row must name an object that outlives the loop below.
        const QString &message;
    };
    // Each text is the engine's error followed by the driver's own words, and several may share a
    // message: a locked database and a locked table both read as busy, a malformed image and a
    // file that is no database both as damaged.
    const Case cases[] = {
        {u"database is locked Unable to fetch row"_s, MsgDatabaseBusy},
        {u"database table is locked Unable to execute statement"_s, MsgDatabaseBusy},
        {u"attempt to write a readonly database Unable to fetch row"_s, MsgDatabaseReadOnly},
        {u"database or disk is full Unable to commit transaction"_s, MsgDatabaseFull},
        {u"disk I/O error Unable to fetch row"_s, MsgDatabaseIoError},
        {u"database disk image is malformed Unable to execute statement"_s, MsgDatabaseDamaged},
        {u"file is not a database Unable to execute statement"_s, MsgDatabaseDamaged},
        {u"unable to open database file Error opening database"_s, MsgDatabaseCannotOpen},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.raw.toStdString());
        const std::optional<DatabaseProblem> problem = databaseProblem(c.raw);
        // ASSERT rather than EXPECT, because the lines below dereference the optional.
        ASSERT_TRUE(problem.has_value());
        EXPECT_EQ(problem->message, c.message);
        EXPECT_EQ(problem->details, c.raw);
    }
    EXPECT_FALSE(databaseProblem(u"no such column: fqty Unable to execute statement"_s).has_value())
        << "an error of the statement itself is shown as it is";
    // Ordinary program messages pass through the same functions, so they must not be taken for
    // database errors.
    EXPECT_FALSE(databaseProblem(u"请输入用户名!"_s).has_value());
}

TEST(DatabaseProblem, MessagesShowThemInChineseWithTheRawTextAsDetails)
{
    auto &recorder = Testing::messages();
    error(u"attempt to write a readonly database Unable to fetch row"_s);
    warning(u"database is locked Unable to fetch row"_s);
    information(u"数据备份成功！"_s);
    error(u"no such table: tblFoo Unable to execute statement"_s);
    ASSERT_EQ(recorder.messages().size(), 4);
    EXPECT_EQ(recorder.messages().at(0).text, MsgDatabaseReadOnly);
    EXPECT_EQ(recorder.messages().at(0).details, u"attempt to write a readonly database Unable to fetch row"_s);
    EXPECT_EQ(recorder.messages().at(0).icon, MessageIcon::Error);
    EXPECT_EQ(recorder.messages().at(1).text, MsgDatabaseBusy);
    EXPECT_EQ(recorder.messages().at(1).icon, MessageIcon::Warning);
    EXPECT_EQ(recorder.messages().at(2).text, u"数据备份成功！"_s);
    EXPECT_EQ(recorder.messages().at(3).text, u"no such table: tblFoo Unable to execute statement"_s);
    // With nothing recognised the raw text stays the main text, and no second copy of it goes into
    // the details.
    EXPECT_TRUE(recorder.messages().at(3).details.isEmpty());
}

// However a window shows a message (the message service itself, without an icon, as information or
// as a rule's failure), a raw database text reaches the user in words, the raw text kept as the
// details; a question keeps its own words.
TEST(DatabaseProblem, EveryWayOfShowingAMessagePutsItIntoWords)
{
    auto &recorder = Testing::messages();
    const QString busy = u"database is locked Unable to execute statement"_s;
    // Here the database error follows other words, so it has to be found inside the text. The
    // message becomes MsgDatabaseIoError, and the details hold this whole line, then a line break,
    // then the caller's own "icstockbill".
    const QString failedSave = u"保存失败：disk I/O error"_s;
    const struct
    {
        const char *way;
        std::function<void()> show;
        QString text;
        QString details;
    } cases[] = {
        {"the service, without an icon",
         [&] {
             messageService().show(Message{QString(), busy, MessageIcon::None, MessageButtons::Ok, {}});
         },
         MsgDatabaseBusy, busy},
        {"information", [&] { information(busy); }, MsgDatabaseBusy, busy},
        {"a failure", [&] { showFailure(Status::failure(busy).problem()); }, MsgDatabaseBusy, busy},
        {"a refusal shown with the information icon",
         [&] { showFailure(Status::refused(busy).problem(), MessageIcon::Information); }, MsgDatabaseBusy, busy},
        {"an error with details of its own", [&] { error(failedSave, u"icstockbill"_s); }, MsgDatabaseIoError,
         failedSave + u"\nicstockbill"_s},
        {"a question", [&] { ask(busy); }, busy, QString()},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.way);
        // All cases share one recorder; without this the second case would already find two
        // messages.
        recorder.clear();
        c.show();
        // Guards the at(0) calls below; a failure here ends the test, leaving the remaining cases
        // unchecked.
        ASSERT_EQ(recorder.messages().size(), 1);
        EXPECT_EQ(recorder.messages().at(0).text, c.text);
        EXPECT_EQ(recorder.messages().at(0).details, c.details);
    }
}
