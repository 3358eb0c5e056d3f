#include "testsupport/testrunner.h"

#include "testsupport/testenvironment.h"

#include "common/db/busywait.h"
#include "common/platform/clock.h"
#include "common/platform/processstate.h"
#include "common/platform/settingsstore.h"
#include "common/session/session.h"

#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

namespace Dovrak::Testing {

namespace {

// Gives every test its own program folder and settings store, and a clean session, clock and
// message recorder, so that no test sees what another left behind.
class FreshEnvironment : public ::testing::EmptyTestEventListener
{
public:
    void OnTestStart(const ::testing::TestInfo &) override
    {
        m_folder = std::make_unique<QTemporaryDir>();
        qputenv("DOVRAK_HOME", QFile::encodeName(m_folder->path() + QStringLiteral("/program")));
        QDir().mkpath(m_folder->path() + QStringLiteral("/program"));
        SettingsStore::setFolder(m_folder->path() + QStringLiteral("/settings"));
        session() = Session();
        Clock::reset();
        messages().clear();
        messages().onShow = nullptr;
    }

    void OnTestEnd(const ::testing::TestInfo &) override { m_folder.reset(); }

private:
    std::unique_ptr<QTemporaryDir> m_folder;
};

QtMessageHandler qtMessagesBefore = nullptr;

// A statement refused inside the busy-wait sign, or a sign that threw (common/db/busywait.h), fails
// the test that was running: a delegate or a model that reads the database while a wait paints the
// windows is a fault even where the test does not look at what it showed.
void failOnWhatTheWaitRefused(QtMsgType type, const QMessageLogContext &context, const QString &text)
{
    if (type == QtCriticalMsg && context.category && qstrcmp(context.category, Db::busyWaitLog().categoryName()) == 0)
        ADD_FAILURE() << "inside a wait for a lock: " << text.toStdString();
    if (qtMessagesBefore)
        qtMessagesBefore(type, context, text);
}

} // namespace

void prepareProcess()
{
    // The tests run in the process state of the program.
    setUpProgramProcess();
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // Lives as long as the process: the settings of the run stay out of the user's own.
    static QTemporaryDir config;
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(config.path()));
}

int runAllTests(int &argc, char **argv)
{
    // A shared pointer that does not own the recorder: it lives for the whole run.
    installMessageService(std::shared_ptr<MessageService>(&messages(), [](MessageService *) {}));
    qtMessagesBefore = qInstallMessageHandler(failOnWhatTheWaitRefused);
    ::testing::InitGoogleTest(&argc, argv);
    ::testing::UnitTest::GetInstance()->listeners().Append(new FreshEnvironment);
    return RUN_ALL_TESTS();
}

} // namespace Dovrak::Testing
