/*
 * Makes the categories, records and record inputs that the basic data tests work on, in the
 * account set opened by the base fixture. Categories are inserted with plain SQL, while records go
 * through insertBasicInfo with an input assembled from the class's field definitions. A category
 * has to be added before what is placed beneath it, because its code is read back from the
 * database.
 */
#include "basicdata/core/tests/basicdatatest.h"

#include "basicdata/core/categories.h"
#include "basicdata/core/shortnumber.h"

#include "common/session/session.h"

namespace Dovrak::BasicData::Testing {

void BasicDataTest::SetUp()
{
    AccountSetTest::SetUp();
    session().userType = 1;
    session().loginUserId = QStringLiteral("1");
}

ItemClass BasicDataTest::itemClass(int classId) const
{
    const Result<ItemClass> read = readItemClass(m_db, classId);
    EXPECT_TRUE(read.ok()) << read.error().toStdString();
    return read ? read.value() : ItemClass();
}

int BasicDataTest::addCategory(int classId, int parentId, const QString &shortNumber, const QString &name)
{
    const Result<std::optional<Category>> parent = readCategory(m_db, classId, parentId);
    // When no parent is read, the row goes to the top level: fparentid 0 and the short code as its
    // full code.
    const std::optional<Category> under = parent ? parent.value() : std::nullopt;
    // Leaves a gap of a thousand above the greatest id: 5200 gives 6200, an empty table 1000.
    const int id = value(QStringLiteral("SELECT coalesce(max(fitemid), 0) + 1000 FROM tblItem")).toInt();
    exec(QStringLiteral("INSERT INTO tblItem (fitemid, fshortnumber, fnumber, fname, fitemclassid, fparentid, "
                        "fisdetail, fdepth, fNBNumber, fislock) VALUES (?, ?, ?, ?, ?, ?, 0, ?, ?, 0)"),
         {id, shortNumber, composeFullCode(shortNumber, under ? under->number : QString()), name, classId, under ? under->id : 0,
          childDepth(under), childPath(under, id)});
    return id;
}

RecordInput BasicDataTest::recordInput(int classId, int parentId, const QString &shortNumber, const QString &name,
                                       const QHash<QString, QString> &values) const
{
    const Result<QList<FieldDefinition>> fields = readFieldDefinitions(m_db, itemClass(classId));
    EXPECT_TRUE(fields.ok()) << fields.error().toStdString();
    const Result<std::optional<Category>> parent = readCategory(m_db, classId, parentId);
    const QString parentNumber = parent && parent.value() ? parent.value()->number : QString();
    RecordInput input;
    input.parentId = parentId;
    input.fields = fields ? fields.value() : QList<FieldDefinition>();
    for (const FieldDefinition &field : std::as_const(input.fields)) {
        QString value = values.value(field.fieldName);
        // The short code comes from the argument even if values holds one; a full code or name in
        // values wins over the default.
        if (field.fieldName.compare(u"fShortNumber", Qt::CaseInsensitive) == 0)
            value = shortNumber;
        else if (field.fieldName.compare(u"fNumber", Qt::CaseInsensitive) == 0 && value.isEmpty())
            value = composeFullCode(shortNumber, parentNumber);
        else if (field.fieldName.compare(u"fName", Qt::CaseInsensitive) == 0 && value.isEmpty())
            value = name;
        // Both lists grow by one entry per field and so stay in step with input.fields; a lookup
        // field keeps its id and an empty text.
        input.values.append(field.isLookup() ? QString() : value);
        input.lookupIds.append(field.isLookup() ? value.toInt() : 0);
    }
    return input;
}

int BasicDataTest::addRecord(int classId, int parentId, const QString &shortNumber, const QString &name,
                             const QHash<QString, QString> &values)
{
    const Result<qint64> saved = insertBasicInfo(m_db, itemClass(classId),
                                                 recordInput(classId, parentId, shortNumber, name, values),
                                                 [](const QString &) { return true; });
    EXPECT_TRUE(saved.ok()) << saved.error().toStdString();
    // A failed save is reported above and gives 0, so the calling test runs on.
    return saved.ok() ? *saved : 0;
}

} // namespace Dovrak::BasicData::Testing
