#include "testsupport/testenvironment.h"
#include "testsupport/testfiles.h"

#include <QFile>
#include <QProcess>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// The generator run in `folder` with `arguments`: its exit status, or -1 when it did not end by itself.
int makeSynthetic(const QString &folder, const QStringList &arguments)
{
    QProcess generator;
    generator.setWorkingDirectory(folder);
    generator.start(QStringLiteral(DOVRAK_MAKE_SYNTHETIC), arguments);
    if (!generator.waitForFinished(120000) || generator.exitStatus() != QProcess::NormalExit)
        return -1;
    return generator.exitCode();
}

qint64 itemsOf(const QString &path)
{
    qint64 items = -1;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(u"QSQLITE"_s, u"makesynthetic-items"_s);
        db.setDatabaseName(path);
        QSqlQuery query(db);
        if (db.open() && query.exec(u"SELECT count(*) FROM icitem"_s) && query.next())
            items = query.value(0).toLongLong();
    }
    QSqlDatabase::removeDatabase(u"makesynthetic-items"_s);
    return items;
}

} // namespace

// The generator takes no path that reads as an option, and replaces no file at its path that is not
// a synthetic set (the user's file, an account set of the program's): it refuses, and the file stays
// as it was. A synthetic set there is made again at the size asked.
TEST(MakeSynthetic, RefusesAPathLikeAnOptionAndKeepsEveryFileThatIsNoSyntheticSet)
{
    QTemporaryDir dir;
    const QStringList size{u"5"_s, u"1"_s, u"20"_s}; // items, warehouses, lines

    EXPECT_EQ(makeSynthetic(dir.path(), QStringList{u"--"_s, u"-h"_s} + size), 2) << "after --, which ends the options";
    EXPECT_EQ(Dovrak::Testing::filesIn(dir.path()), QStringList());

    const QString notes = dir.filePath(u"notes.kx"_s);
    Dovrak::Testing::writeFile(notes, "the user's own file");
    const QString accountSet = dir.filePath(u"账套.kx"_s);
    ASSERT_TRUE(QFile::copy(Dovrak::Testing::demoAccountSetTemplate(), accountSet));
    const QByteArray accountSetBytes = Dovrak::Testing::contentOf(accountSet);
    for (const QString &kept : {notes, accountSet}) {
        SCOPED_TRACE(kept.toStdString());
        EXPECT_EQ(makeSynthetic(dir.path(), QStringList{kept} + size), 2);
    }
    EXPECT_EQ(Dovrak::Testing::contentOf(notes), QByteArray("the user's own file"));
    EXPECT_EQ(Dovrak::Testing::contentOf(accountSet), accountSetBytes);
    EXPECT_EQ(Dovrak::Testing::filesIn(dir.path()), (QStringList{u"notes.kx"_s, u"账套.kx"_s}));

    const QString synthetic = dir.filePath(u"synthetic.kx"_s);
    ASSERT_EQ(makeSynthetic(dir.path(), QStringList{synthetic} + size), 0);
    EXPECT_EQ(itemsOf(synthetic), 5);
    ASSERT_EQ(makeSynthetic(dir.path(), {synthetic, u"7"_s, u"1"_s, u"20"_s}), 0) << "a synthetic set is made again";
    EXPECT_EQ(itemsOf(synthetic), 7);
}
