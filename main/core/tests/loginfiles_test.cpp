// Files that are no sound account set are refused at login with the can't-open message.

#include "main/core/login.h"
#include "testsupport/accountsetfixture.h"

#include "testsupport/testenvironment.h"

#include <QFile>

#include <gtest/gtest.h>

#include <functional>

using namespace Dovrak;
using namespace Dovrak::Testing;
using namespace Qt::StringLiterals;

// Each case spoils a fresh set in a different way, yet all must end in the same message, with the
// cause in details(). The file of zero bytes matters because SQLite accepts one as a valid empty
// database, so opening it is no proof of an account set.
TEST(CheckLogin, DamagedOrForeignFilesAreRefusedAsUnreadable)
{
    struct Case
    {
        const char *what;
        std::function<void(const QString &)> spoil;
    };
    const Case cases[] = {
        {"a file of zero bytes", [](const QString &p) { QFile::resize(p, 0); }},
        {"a set without its bill lines", [](const QString &p) { run(p, u"DROP TABLE icstockbillentry"_s); }},
        {"a page of zeros in the middle",
         [](const QString &p) {
             QFile file(p);
             // Inside a lambda ASSERT_TRUE leaves only the lambda; the case then goes on to the
             // login.
             ASSERT_TRUE(file.open(QIODevice::ReadWrite));
             // Integer division rounds the middle down to a multiple of 4096: a size of 100,000
             // gives 50,000 / 4096 = 12, so offset 49,152.
             file.seek(file.size() / 2 / 4096 * 4096);
             file.write(QByteArray(8192, '\0'));
         }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        const QString path = makeAccountSet();
        c.spoil(path);
        const Result<Session> outcome = Login::checkLogin(path, u"管理员"_s, QString(), Session());
        EXPECT_EQ(outcome.kind(), Failure::Error);
        EXPECT_EQ(outcome.error(), u"数据库文件不存在或读取错误!"_s);
        EXPECT_FALSE(outcome.details().isEmpty());
    }
}
