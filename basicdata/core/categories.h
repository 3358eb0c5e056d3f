#pragma once

#include "common/platform/result.h"
#include "common/query/condition.h"

#include <QList>
#include <QSqlDatabase>
#include <QString>

#include <optional>

namespace Dovrak::BasicData {

// A category of a tree class: a tblItem row with fisdetail 0.
struct Category
{
    qint64 id = 0;
    QString name;
    qint64 parentId = 0;
    int depth = 1;
    QString path;   // fNBNumber: ".3.17."
    QString number; // full code
};

// The categories of a class, parents before their children (by depth, code and name).
Result<QList<Category>> readCategories(const QSqlDatabase &db, int classId);

// One category of the class; none when the id is no category of that class.
Result<std::optional<Category>> readCategory(const QSqlDatabase &db, int classId, qint64 categoryId);

// The text a category shows in the tree and in the parent list: "name(code)".
QString categoryCaption(const QString &name, const QString &number);

// The condition that lists the records of a category and of all categories below it, found by the
// ancestor path (so "01" does not take in the records of "012"). The root (0) lists everything;
// none when the category no longer exists.
Result<std::optional<Query::Condition>> categoryCondition(const QSqlDatabase &db, int classId, qint64 categoryId);

// The ancestor path and depth of a row placed under `parent` (none = top level).
QString childPath(const std::optional<Category> &parent, qint64 id);
int childDepth(const std::optional<Category> &parent);

} // namespace Dovrak::BasicData
