// A copy that becomes a set to work in (a new or restored set) is not more open than any new file of
// the user. It reads the umask for that without setting it even for a moment: umask() reads the mask
// only by setting one, and meanwhile any file another thread of the program creates (a report run,
// the import's reader) would get the mode it asks for unmasked.
#include "main/core/accountsets/newaccountset.h"

#include "testsupport/testenvironment.h"

#include <QFile>

#include <gtest/gtest.h>

#include <atomic>
#include <string>

#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

using namespace Dovrak;
using namespace Dovrak::AccountSets;
using namespace Qt::StringLiterals;

namespace {

// The calls of umask() made by the program's libraries while `countingUmaskCalls` is set.
std::atomic<bool> countingUmaskCalls{false};
std::atomic<int> umaskCalls{0};

} // namespace

// Takes the place of the C library's umask() in this test program (an executable's symbol comes
// before the shared libraries'), counts the call and sets the mask through the system call itself.
extern "C" mode_t umask(mode_t mask) noexcept
{
    if (countingUmaskCalls)
        ++umaskCalls;
    return mode_t(::syscall(SYS_umask, mask));
}

namespace {

TEST(AccountSetCopies, ANewSetIsMaskedByTheUmaskWhichTheCopyReadsWithoutSettingIt)
{
    const QString templateFile = Testing::copyDemoAccountSet(u"open.kx"_s);
    ASSERT_FALSE(templateFile.isEmpty());
    ASSERT_TRUE(QFile::setPermissions(templateFile,
                                      QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::WriteGroup
                                          | QFile::ReadOther | QFile::WriteOther));
    const QString target = Testing::programFolder() + u"/new.kx"_s;
    // The template's 0666 less the mask, and always readable and writable by its owner.
    const struct
    {
        mode_t mask;
        mode_t mode;
    } cases[] = {{022, 0644}, {027, 0640}, {002, 0664}, {0277, 0600}};
    for (const auto &c : cases) {
        SCOPED_TRACE("umask " + std::to_string(c.mask / 64) + std::to_string(c.mask / 8 % 8) + std::to_string(c.mask % 8));
        const mode_t previous = ::umask(c.mask);
        umaskCalls = 0;
        countingUmaskCalls = true;
        const NewAccountSetResult created = createNewAccountSet(templateFile, target);
        countingUmaskCalls = false;
        ::umask(previous);
        ASSERT_TRUE(created.ok()) << created.message.toStdString() << " / " << created.details.toStdString();
        EXPECT_EQ(umaskCalls, 0) << "the mask was set while the copy read it";
        struct stat status = {};
        ASSERT_EQ(::stat(QFile::encodeName(target).constData(), &status), 0);
        EXPECT_EQ(status.st_mode & 0777, c.mode) << std::oct << (status.st_mode & 0777);
        QFile::remove(target);
    }
}

} // namespace
