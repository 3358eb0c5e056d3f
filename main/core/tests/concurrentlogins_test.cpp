// Several programs logging in to one account set of an older schema at once: each login brings the
// set up to date or finds it brought, and every one of them succeeds. The other programs are
// processes of their own (login_other_program).

#include "common/db/connection.h"
#include "common/db/query.h"
#include "common/db/sqlitestatement.h"
#include "schema/accountset.h"
#include "testsupport/accountsetfixture.h"
#include "testsupport/otherprocess.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

using namespace Dovrak;
using namespace Dovrak::Testing;
using namespace Qt::StringLiterals;

namespace {

// The demonstration set as version 7 left it: without the lines' price source. Its bills are dated
// long ago, so that the first login re-dates each of them.
QString versionSevenSet()
{
    const QString path = makeAccountSet();
    run(path, u"ALTER TABLE icstockbillentry DROP COLUMN fPriceKept"_s);
    run(path, u"UPDATE icstockbill SET fdate = '2001-01-15', fChangeStamp = 0"_s);
    run(path, u"PRAGMA user_version = 7"_s);
    return path;
}

// Five programs read the set's version while a sixth holds the write lock, so that each of them has
// read version 7 before any of them can upgrade; then the lock goes and they upgrade one after the
// other. Every login succeeds, the column is added once, and each bill is re-dated once.
TEST(ConcurrentLogins, OfAnOlderSetAllSucceedAndUpgradeItOnce)
{
    const QString path = versionSevenSet();
    const int bills = queryText(path, u"SELECT count(*) FROM icstockbill WHERE ftrantype <> 0"_s).toInt();
    ASSERT_GT(bills, 0);

    constexpr int Programs = 5;
    std::vector<std::unique_ptr<OtherProcess>> programs;
    for (int i = 0; i < Programs; ++i) {
        programs.push_back(std::make_unique<OtherProcess>());
        ASSERT_EQ(programs.back()->start(QStringLiteral(DOVRAK_LOGIN_OTHER_PROGRAM), {path}), u"ready"_s);
    }

    const QString holder = u"concurrent-logins-holder"_s;
    {
        const Result<QSqlDatabase> held = Db::openAccountSet(path, holder);
        ASSERT_TRUE(held.ok()) << qPrintable(held.error());
        ASSERT_TRUE(Db::executeOnce(*held, "BEGIN IMMEDIATE").ok());
        // Each login comes as far as the write of its upgrade, having read the version, and waits.
        for (const auto &program : programs)
            EXPECT_EQ(program->tell(u"login"_s), u"waiting"_s);
        ASSERT_TRUE(Db::executeOnce(*held, "ROLLBACK").ok());
    }
    Db::closeConnection(holder);

    for (const auto &program : programs)
        EXPECT_EQ(program->nextLine(), u"ok"_s);
    EXPECT_EQ(queryText(path, u"PRAGMA user_version"_s), QString::number(Schema::latestSchemaVersion()));
    EXPECT_EQ(queryText(path, u"SELECT count(*) FROM pragma_table_info('icstockbillentry') WHERE name = 'fPriceKept'"_s), u"1"_s);
    EXPECT_EQ(queryText(path, u"SELECT count(*) FROM tblSystemInfo WHERE ftypeid = 100"_s), u"0"_s);
    EXPECT_EQ(queryText(path, u"SELECT count(*) FROM icstockbill WHERE ftrantype <> 0 AND fChangeStamp = 1"_s),
              QString::number(bills))
        << "each bill re-dated once";
}

} // namespace
