/*
 * Reads, checks and stores the categories of an item class. Both saves check the input, the code
 * and the parent inside their transaction before they write. An insert then draws an id and writes
 * one row. An update notes the category's old path, depth and code, rewrites the whole subtree
 * from them, copies the new codes to the class's table, looks for clashes and last writes the
 * category's own row. That order is needed: the rewrite finds its rows by the old path, the steps
 * after it by the new one.
 */
#include "basicdata/core/categoryeditor.h"

#include "basicdata/core/categories.h"

#include "common/db/counters.h"
#include "common/db/identifiers.h"
#include "common/db/query.h"
#include "common/db/transaction.h"

namespace Dovrak::BasicData {

Result<QList<ParentChoice>> parentChoices(const QSqlDatabase &db, int classId)
{
    Result<QSqlQuery> query = Db::select(db,
                                         QStringLiteral("SELECT fitemid, fname, fdepth, coalesce(fnumber, '') FROM tblItem "
                                                        "WHERE fisdetail = 0 AND fitemclassid = ? ORDER BY fnumber, fdepth"),
                                         {classId});
    if (!query)
        return Result<QList<ParentChoice>>::failure(query.error());
    // Id 0 is what currentParent takes as no parent, so choosing this entry puts the category at
    // the top level.
    QList<ParentChoice> choices{{0, QString(), QStringLiteral("无")}};
    while (query.value().next()) {
        // A NULL depth reads as 0 and is raised to 1, so the indent below never gets a negative
        // length. Depth 3 gives 3 * 2 = 6 blanks.
        const int depth = qMax(1, query.value().value(2).toInt());
        const QString number = query.value().value(3).toString();
        const QString indent(3 * (depth - 1), u' ');
        choices.append(
            {query.value().value(0).toLongLong(), number, indent + categoryCaption(query.value().value(1).toString(), number)});
    }
    return choices;
}

Result<std::optional<CategoryInput>> readCategoryInput(const QSqlDatabase &db, int classId, qint64 categoryId)
{
    Result<QSqlQuery> query = Db::select(
        db,
        QStringLiteral("SELECT coalesce(fshortnumber, ''), coalesce(fnumber, ''), fname, coalesce(fparentid, 0) "
                       "FROM tblItem WHERE fitemid = ? AND fitemclassid = ? AND fisdetail = 0"),
        {categoryId, classId});
    if (!query)
        return Result<std::optional<CategoryInput>>::failure(query.error());
    if (!query.value().next())
        return std::optional<CategoryInput>();
    const QSqlQuery &row = query.value();
    // The values go in by position, so the SELECT list and the members of CategoryInput must keep
    // the same order.
    return std::optional<CategoryInput>(
        CategoryInput{row.value(0).toString(), row.value(1).toString(), row.value(2).toString(), row.value(3).toLongLong()});
}

Status checkCategoryInput(const CategoryInput &input)
{
    if (input.name.trimmed().isEmpty())
        return Status::refused(MsgCategoryNameEmpty);
    if (input.shortNumber.trimmed().isEmpty())
        return Status::refused(MsgCategoryShortEmpty);
    return {};
}

namespace {

// Whether another row of the class, category or record, has the full code.
Result<bool> codeTaken(const QSqlDatabase &db, int classId, qint64 ownId, const QString &number)
{
    // The category's own row is left out, so that saving it with an unchanged code is no clash.
    const Result<QVariant> taken = Db::scalar(
        db, QStringLiteral("SELECT 1 FROM tblItem WHERE fnumber = ? AND fitemclassid = ? AND fitemid <> ?"),
        {number, classId, ownId});
    if (!taken)
        return Result<bool>::failure(taken.error());
    // The query selects the constant 1, so a valid value means that a row was found.
    return taken->isValid();
}

// The parent category as it stands now; none for the top level. A parent deleted since the editor
// read its list is refused.
Result<std::optional<Category>> currentParent(const QSqlDatabase &db, int classId, qint64 parentId)
{
    if (parentId <= 0)
        return std::optional<Category>();
    Result<std::optional<Category>> parent = readCategory(db, classId, parentId);
    // The lookup takes only categories of this class, so a record's id or a category of another
    // class is refused as a parent in the same way.
    if (parent && !parent.value())
        return Result<std::optional<Category>>::refused(MsgNoSuchParent);
    return parent;
}

// Checks that come first in both saves: the input, the code and the parent. The parent as it stands
// now; none for the top level.
Result<std::optional<Category>> checkCategory(const QSqlDatabase &db, int classId, qint64 ownId, const CategoryInput &input)
{
    if (const Status checked = checkCategoryInput(input); !checked)
        return checked.problem();
    // The code is compared in its trimmed form because that is the form both saves store.
    const Result<bool> taken = codeTaken(db, classId, ownId, input.number.trimmed());
    if (!taken)
        return taken.problem();
    if (*taken)
        return Result<std::optional<Category>>::refused(MsgCategoryCodeTaken);
    return currentParent(db, classId, input.parentId);
}

} // namespace

Result<qint64> insertCategory(const QSqlDatabase &db, int classId, const CategoryInput &input)
{
    return Db::inTransaction(db, [&]() -> Result<qint64> {
        // The new row has no id yet, so 0 is passed as its own id.
        const Result<std::optional<Category>> parent = checkCategory(db, classId, 0, input);
        if (!parent)
            return parent.problem();
        // The id is drawn after the checks but before the insert, because the stored path ends in
        // it: a new category 17 under ".3." gets ".3.17.".
        const Result<qint64> id = Db::nextId(db, Db::CounterItems);
        if (!id)
            return id.problem();
        const Status inserted = Db::execute(
            db,
            QStringLiteral("INSERT INTO tblItem (fitemid, fshortnumber, fnumber, fname, fitemclassid, fparentid, "
                           "fisdetail, fdepth, fstatus, fcheckerid, fislock, flockerid, ffullname, fNBNumber) "
                           "VALUES (?, ?, ?, ?, ?, ?, 0, ?, 0, 0, 0, 0, '', ?)"),
            {*id, input.shortNumber.trimmed(), input.number.trimmed(), input.name.trimmed(), classId, *parent ? (*parent)->id : 0,
             childDepth(*parent), childPath(*parent, *id)});
        if (!inserted)
            return inserted.problem();
        return *id;
    });
}

namespace {

// Where a category stands before it is moved: its path, depth and full code.
struct CategoryPlace
{
    QString path;
    int depth = 1;
    QString number;
};

// The subtree of a category: the category itself and every row whose path begins with its path.
QString subtreeCondition()
{
    // Holds two placeholders, the class id and then the pattern. Callers must bind them in that
    // order, after the values of any placeholder that stands earlier in their statement.
    return QStringLiteral("fitemclassid = ? AND fNBNumber LIKE ?") + Db::LikeEscapeClause;
}

// The path is escaped before the wildcard is added, so that only the last % acts as one. The
// pattern ".3.%" matches ".3." itself as well, which is why the category's own row belongs to its
// subtree.
QString subtreePattern(const QString &path)
{
    return Db::escapeLike(path) + u'%';
}

// Must be called before the subtree is rewritten, since it reads the path, depth and code that the
// rewrite starts from.
Result<CategoryPlace> readPlace(const QSqlDatabase &db, int classId, qint64 categoryId)
{
    const Result<std::optional<Category>> category = readCategory(db, classId, categoryId);
    if (!category)
        return Result<CategoryPlace>::failure(category.error());
    // Without a path the subtree cannot be told apart from the rest of the class.
    if (!category.value() || category.value()->path.isEmpty())
        return Result<CategoryPlace>::refused(MsgCategoryMissing);
    return CategoryPlace{category.value()->path, category.value()->depth, category.value()->number};
}

// Every code below the category must begin with its old code, so that only that leading part changes.
Result<bool> subtreeCodesFit(const QSqlDatabase &db, int classId, const CategoryPlace &old)
{
    // The old code is bound twice, once for its length and once for the comparison, in which upper
    // and lower case differ. With the old code "01", "0105" fits, while "A105" or an empty code is
    // a misfit. One misfit is enough to decide.
    const Result<QVariant> misfit = Db::scalar(
        db,
        QStringLiteral("SELECT 1 FROM tblItem WHERE ") + subtreeCondition()
            + QStringLiteral(" AND substr(coalesce(fnumber, ''), 1, length(?)) <> ? COLLATE BINARY LIMIT 1"),
        {classId, subtreePattern(old.path), old.number, old.number});
    if (!misfit)
        return Result<bool>::failure(misfit.error());
    return !misfit->isValid();
}

// Rewrites the leading path, the leading code and the depth of every row of the subtree.
Status moveSubtree(const QSqlDatabase &db, int classId, const CategoryPlace &old, const CategoryPlace &moved)
{
    // In an UPDATE every right-hand side sees the row as it was before. Moving ".3.17." to
    // ".5.17." cuts 6 characters off ".3.17.42." and gives ".5.17.42."; with the code going from
    // "01" to "02", "0105" becomes "0205". The depth is shifted by the difference, so the levels
    // below keep their distance from the category.
    return Db::execute(
        db,
        QStringLiteral("UPDATE tblItem SET fNBNumber = ? || substr(fNBNumber, length(?) + 1), "
                       "fnumber = ? || substr(fnumber, length(?) + 1), fdepth = coalesce(fdepth, 0) + ? WHERE ")
            + subtreeCondition(),
        {moved.path, old.path, moved.number, old.number, moved.depth - old.depth, classId, subtreePattern(old.path)});
}

// The class's own table carries the code of each record as well.
Status copyCodesToClassTable(const QSqlDatabase &db, const ItemClass &itemClass, const QString &newPath)
{
    // A class without a table of its own, or whose table has no code column, has nothing to copy,
    // and that counts as success.
    if (itemClass.table.isEmpty() || !Db::columnExists(db, itemClass.table, QStringLiteral("fnumber")))
        return {};
    const QString table = Db::quoteIdentifier(itemClass.table);
    // Must run after moveSubtree: it finds the rows by their new path and copies codes that
    // tblItem already holds in rewritten form.
    return Db::execute(db,
                       QStringLiteral("UPDATE %1 SET fnumber = (SELECT t.fnumber FROM tblItem AS t WHERE t.fitemid = %1.fitemid) "
                                      "WHERE fitemid IN (SELECT fitemid FROM tblItem WHERE %2)")
                           .arg(table, subtreeCondition()),
                       {itemClass.id, subtreePattern(newPath)});
}

// After a move, no code of the subtree may be one that another row of the class already has.
Result<bool> subtreeCodesClash(const QSqlDatabase &db, int classId, const QString &newPath)
{
    // Joins the moved rows with rows of the same class that have the same code and another id.
    // checkCategory looked only at the category's own code; this also finds a record below it
    // whose "0105" became "0205" where a "0205" already stood.
    const Result<QVariant> clash = Db::scalar(
        db,
        QStringLiteral("SELECT 1 FROM tblItem AS a JOIN tblItem AS b ON b.fitemclassid = a.fitemclassid "
                       "AND b.fnumber = a.fnumber AND b.fitemid <> a.fitemid "
                       "WHERE a.fitemclassid = ? AND a.fNBNumber LIKE ?")
            + Db::LikeEscapeClause + QStringLiteral(" LIMIT 1"),
        {classId, subtreePattern(newPath)});
    if (!clash)
        return Result<bool>::failure(clash.error());
    return clash->isValid();
}

Status rewriteSubtree(const QSqlDatabase &db, const ItemClass &itemClass, const CategoryPlace &old, const CategoryPlace &moved)
{
    // This comes before the rewrite because moveSubtree cuts off the old code by length alone:
    // with the old code "01", a row coded "A105" would lose its "A1".
    const Result<bool> fits = subtreeCodesFit(db, itemClass.id, old);
    if (!fits)
        return fits.problem();
    // Shown with the error icon, as the database's own errors are.
    if (!*fits)
        return Status::failure(MsgSubtreeCodeMismatch);
    if (const Status done = moveSubtree(db, itemClass.id, old, moved); !done)
        return done;
    if (const Status done = copyCodesToClassTable(db, itemClass, moved.path); !done)
        return done;
    // Clashes below the category show only once the codes are rewritten. A refusal here comes
    // after rows have changed, so this function must run inside a transaction that undoes them.
    const Result<bool> clash = subtreeCodesClash(db, itemClass.id, moved.path);
    if (!clash)
        return clash.problem();
    if (*clash)
        return Status::refused(MsgCategoryCodeTaken);
    return {};
}

} // namespace

Status updateCategory(const QSqlDatabase &db, const ItemClass &itemClass, qint64 categoryId, const CategoryInput &input)
{
    return Db::inTransaction(db, [&]() -> Status {
        const Result<std::optional<Category>> parent = checkCategory(db, itemClass.id, categoryId, input);
        if (!parent)
            return parent.problem();
        const Result<CategoryPlace> old = readPlace(db, itemClass.id, categoryId);
        if (!old)
            return old.problem();
        const std::optional<Category> &under = *parent;
        // A category cannot go under itself or its own descendants: with the old path ".3.", a
        // parent at ".3.17." begins with it and is refused. Otherwise the parent links would form
        // a ring with no way up to the root.
        if (under && (under->id == categoryId || under->path.startsWith(old->path)))
            return Status::refused(MsgCategoryInOwnSubtree);
        // The category keeps its id as the last part of the path: 17 moved from under ".3." to
        // under ".5." gets ".5.17.", and at the top level ".17." with depth 1.
        const CategoryPlace moved{childPath(under, categoryId), childDepth(under), input.number.trimmed()};
        if (const Status rewritten = rewriteSubtree(db, itemClass, *old, moved); !rewritten)
            return rewritten;
        // The name, the short code and the parent belong to this row alone and are not touched by
        // the subtree rewrite. Path, depth and code are set outright here to the values the
        // rewrite worked towards.
        return Db::execute(
            db,
            QStringLiteral("UPDATE tblItem SET fname = ?, fparentid = ?, fNBNumber = ?, fdepth = ?, fshortnumber = ?, "
                           "fnumber = ? WHERE fitemid = ?"),
            {input.name.trimmed(), under ? under->id : 0, moved.path, moved.depth, input.shortNumber.trimmed(), moved.number,
             categoryId});
    });
}

} // namespace Dovrak::BasicData
