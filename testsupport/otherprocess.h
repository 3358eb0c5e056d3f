#pragma once

#include <QProcess>
#include <QString>
#include <QStringList>

namespace Dovrak::Testing {

// Another program on the same account set, in a process of its own, that reads one command a line
// and answers each with one line: for the tests of two programs at once.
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

private:
    QString nextLine();

    QProcess m_process;
};

} // namespace Dovrak::Testing
