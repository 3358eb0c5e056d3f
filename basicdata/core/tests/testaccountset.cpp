/*
 * Gives each test its own copy of the account set, opens it through the module's shared connection
 * and fills it with categories and records. SetUp puts the copy's path and an administrator's
 * login into global state, so tests built on this fixture cannot share a process in parallel. The
 * helpers fetch the connection through db(), which reopens it when needed. Most failures are
 * reported without stopping the test, and the helpers then carry on with a default or whatever
 * they have.
 */
#include "basicdata/core/tests/testaccountset.h"

#include "basicdata/core/basicdatastate.h"
#include "basicdata/core/categories.h"
#include "basicdata/core/mdlmain.h"
#include "basicdata/core/shortnumber.h"

#include "common/db/query.h"
#include "common/session/session.h"
#include "common/testsupport/testenvironment.h"

namespace Dovrak::BasicData::Testing {

void AccountSetTest::SetUp()
{
    m_path = Dovrak::Testing::copyDemoAccountSet();
    ASSERT_FALSE(m_path.isEmpty()) << "the demonstration account set was not built";
    // The reset comes before the path is set, so nothing from an earlier test remains. openDB
    // takes no path, so the module state must hold it by then.
    resetModuleState();
    moduleState().gDBConnectionString = m_path;
    session().userType = 1;
    session().loginUserId = QStringLiteral("1");
    ASSERT_TRUE(mdlMain::openDB().ok());
}

// GoogleTest runs this even when an assertion in SetUp failed, so the connection may not have been
// opened.
void AccountSetTest::TearDown()
{
    mdlMain::closeDB();
}

QSqlDatabase AccountSetTest::db() const
{
    // A component call closes the shared connection at its end; the test opens it again.
    if (!mdlMain::database().isOpen())
        EXPECT_TRUE(mdlMain::openDB().ok());
    // ASSERT_TRUE cannot be used in a function that returns a value, so after a failed reopening a
    // closed connection is handed back.
    return mdlMain::database();
}

ItemClass AccountSetTest::itemClass(int classId) const
{
    const Result<ItemClass> read = readItemClass(db(), classId);
    EXPECT_TRUE(read.ok()) << read.error().toStdString();
    return read ? read.value() : ItemClass();
}

QVariant AccountSetTest::scalar(const QString &sql, const QVariantList &values) const
{
    const Result<QVariant> value = Db::scalar(db(), sql, values);
    EXPECT_TRUE(value.ok()) << value.error().toStdString();
    return value ? value.value() : QVariant();
}

void AccountSetTest::exec(const QString &sql, const QVariantList &values) const
{
    const Status done = Db::execute(db(), sql, values);
    EXPECT_TRUE(done.ok()) << done.error().toStdString();
}

int AccountSetTest::addCategory(int classId, int parentId, const QString &shortNumber, const QString &name)
{
    const Result<std::optional<Category>> parent = readCategory(db(), classId, parentId);
    // When no parent is read, the category goes to the top level with parent id 0.
    const std::optional<Category> under = parent ? parent.value() : std::nullopt;
    // The new id lies 1000 above the highest: 5200 gives 6200, and an empty table gives 1000.
    const int id = scalar(QStringLiteral("SELECT coalesce(max(fitemid), 0) + 1000 FROM tblItem")).toInt();
    exec(QStringLiteral("INSERT INTO tblItem (fitemid, fshortnumber, fnumber, fname, fitemclassid, fparentid, "
                        "fisdetail, fdepth, fNBNumber, fislock) VALUES (?, ?, ?, ?, ?, ?, 0, ?, ?, 0)"),
         {id, shortNumber, composeFullCode(shortNumber, under ? under->number : QString()), name, classId,
          under ? under->id : 0, childDepth(under), childPath(under, id)});
    return id;
}

// Values and lookup ids are appended once per field, so the same index in all three lists means
// the same field.
RecordInput AccountSetTest::recordInput(int classId, int parentId, const QString &shortNumber, const QString &name,
                                        const QHash<QString, QString> &values) const
{
    const Result<QList<FieldDefinition>> fields = readFieldDefinitions(db(), itemClass(classId));
    EXPECT_TRUE(fields.ok()) << fields.error().toStdString();
    const Result<std::optional<Category>> parent = readCategory(db(), classId, parentId);
    const QString parentNumber = parent && parent.value() ? parent.value()->number : QString();
    RecordInput input;
    input.parentId = parentId;
    input.fields = fields ? fields.value() : QList<FieldDefinition>();
    for (const FieldDefinition &field : std::as_const(input.fields)) {
        // Keys in values must match the definition's spelling exactly, although the three names
        // below are compared without regard to case.
        QString value = values.value(field.fieldName);
        if (field.fieldName.compare(u"fShortNumber", Qt::CaseInsensitive) == 0)
            value = shortNumber;
        else if (field.fieldName.compare(u"fNumber", Qt::CaseInsensitive) == 0 && value.isEmpty())
            value = composeFullCode(shortNumber, parentNumber);
        else if (field.fieldName.compare(u"fName", Qt::CaseInsensitive) == 0 && value.isEmpty())
            value = name;
        input.values.append(field.isLookup() ? QString() : value);
        // A lookup field carries its id here and an empty text above: "12" becomes id 12. Any
        // other field keeps its text and gets id 0.
        input.lookupIds.append(field.isLookup() ? value.toInt() : 0);
    }
    return input;
}

int AccountSetTest::addRecord(int classId, int parentId, const QString &shortNumber, const QString &name,
                              const QHash<QString, QString> &values)
{
    // The callback answers true to whatever it is asked, so no question holds up the save.
    const SaveOutcome saved = insertBasicInfo(db(), itemClass(classId),
                                              recordInput(classId, parentId, shortNumber, name, values),
                                              [](const QString &) { return true; });
    EXPECT_TRUE(saved.ok) << saved.message.toStdString();
    return saved.itemId;
}

} // namespace Dovrak::BasicData::Testing
