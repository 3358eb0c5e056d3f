#pragma once

#include <QProcess>
#include <QString>
#include <QStringList>

namespace Dovrak::Testing {

// Another program on the same account set, in a process of its own, that reads one command a line
// and answers each with one line: for the tests of two programs at once. It keeps its settings where
// this test's program does (DOVRAK_SETTINGS_FOLDER), as another program of the same user would.
//
//     OtherProcess other;
//     ASSERT_EQ(other.start(QStringLiteral(DOVRAK_HELPER), {path}), u"ready"_s);
//     EXPECT_EQ(other.tell(u"save"_s), u"saved"_s);
class OtherProcess
{
public:
    OtherProcess() = default;
    // Ends its input and waits for it to end; kills it when it does not.
    ~OtherProcess();
    OtherProcess(const OtherProcess &) = delete;
    OtherProcess &operator=(const OtherProcess &) = delete;

    // Starts `program` with `arguments` and returns its first line, empty when it said nothing.
    QString start(const QString &program, const QStringList &arguments);
    // Sends `command` and returns its answer, empty when none came.
    QString tell(const QString &command);
    // The next line it writes, empty when none came.
    QString nextLine();
    // Ends its input and waits for it to end: its exit code, -1 when it did not end or crashed.
    int finish();
    // Ends it at once, as a crash, a power cut or `kill -9` does: nothing of its own clean-up runs.
    void kill();
    qint64 processId() const { return m_process.processId(); }

private:
    QProcess m_process;
};

} // namespace Dovrak::Testing
