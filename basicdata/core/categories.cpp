/*
 * Reads the categories of an item class from tblItem and turns a chosen category into a query
 * condition for the records below it. The link between the two is the ancestor path: childPath
 * builds it from the parent's path and the row's own id, and categoryCondition finds a subtree by
 * that leading text. Both reads select the same columns and share one row conversion.
 */
#include "basicdata/core/categories.h"

#include "common/db/identifiers.h"
#include "common/db/query.h"

namespace Dovrak::BasicData {

namespace {

// The order matters: categoryFrom reads these columns by position, 0 to 5.
const QString CategoryColumns = QStringLiteral("fitemid, fname, fparentid, fdepth, fNBNumber, fnumber");

Category categoryFrom(const QSqlQuery &query)
{
    Category category;
    category.id = query.value(0).toLongLong();
    category.name = query.value(1).toString();
    category.parentId = query.value(2).toLongLong();
    // A row without a depth counts as top level, as childDepth counts a row without a parent.
    category.depth = query.value(3).isNull() ? 1 : query.value(3).toInt();
    category.path = query.value(4).toString();
    category.number = query.value(5).toString();
    return category;
}

} // namespace

Result<QList<Category>> readCategories(const QSqlDatabase &db, int classId)
{
    Result<QSqlQuery> query = Db::select(db,
                                         QStringLiteral("SELECT %1 FROM tblItem WHERE fisdetail = 0 AND fitemclassid = ? "
                                                        "ORDER BY fdepth, fnumber, fname")
                                             .arg(CategoryColumns),
                                         {classId});
    if (!query)
        return Result<QList<Category>>::failure(query.error());
    QList<Category> categories;
    while (query.value().next())
        categories.append(categoryFrom(query.value()));
    return categories;
}

Result<std::optional<Category>> readCategory(const QSqlDatabase &db, int classId, qint64 categoryId)
{
    Result<QSqlQuery> query = Db::select(
        db,
        QStringLiteral("SELECT %1 FROM tblItem WHERE fisdetail = 0 AND fitemclassid = ? AND fitemid = ?").arg(CategoryColumns),
        {classId, categoryId});
    if (!query)
        return Result<std::optional<Category>>::failure(query.error());
    // Finding no row is an outcome of its own, kept apart from a failed query.
    if (!query.value().next())
        return std::optional<Category>();
    return std::optional<Category>(categoryFrom(query.value()));
}

QString categoryCaption(const QString &name, const QString &number)
{
    return name + u'(' + number + u')';
}

// Callers must tell three successes apart: an empty condition for the root, no condition for a
// missing category, and a condition on fitemid otherwise.
Result<std::optional<Query::Condition>> categoryCondition(const QSqlDatabase &db, int classId, qint64 categoryId)
{
    using Outcome = Result<std::optional<Query::Condition>>;
    if (categoryId == 0)
        return std::optional<Query::Condition>(Query::Condition());
    const Result<std::optional<Category>> category = readCategory(db, classId, categoryId);
    if (!category)
        return Outcome::failure(category.error());
    if (!category.value())
        return std::optional<Query::Condition>();
    const QString path = category.value()->path;
    if (path.isEmpty()) {
        // A category without a path (written by an older import) still shows its own records.
        return std::optional<Query::Condition>(
            Query::Condition(QStringLiteral("fitemid IN (SELECT fitemid FROM tblItem WHERE fitemclassid = ? AND fparentid = ?)"),
                             {classId, categoryId}, {QStringLiteral("fitemid")}, Query::Condition::Form::Term));
    }
    // The path ends in a dot, so ".3.%" takes in ".3.17." but not ".31.".
    return std::optional<Query::Condition>(Query::Condition(
        QStringLiteral("fitemid IN (SELECT fitemid FROM tblItem WHERE fitemclassid = ? AND fNBNumber LIKE ?")
            + Db::LikeEscapeClause + u')',
        {classId, QString(Db::escapeLike(path) + u'%')}, {QStringLiteral("fitemid")}, Query::Condition::Form::Term));
}

// Id 17 under ".3." gives ".3.17."; id 3 at the top level gives ".3.", with a leading dot.
QString childPath(const std::optional<Category> &parent, qint64 id)
{
    const QString own = QString::number(id) + u'.';
    return parent ? QString(parent->path + own) : QString(u'.' + own);
}

int childDepth(const std::optional<Category> &parent)
{
    return parent ? parent->depth + 1 : 1;
}

} // namespace Dovrak::BasicData
