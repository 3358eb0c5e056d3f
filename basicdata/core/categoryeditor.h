#pragma once

#include "basicdata/core/itemclass.h"
#include "basicdata/core/recordsave.h"

#include "common/platform/result.h"

#include <QList>
#include <QSqlDatabase>
#include <QString>

#include <optional>

namespace Dovrak::BasicData {

inline const QString MsgCategoryNameEmpty = QStringLiteral("请输入分类名称!");
inline const QString MsgCategoryShortEmpty = QStringLiteral("请输入分类短代码!");
inline const QString MsgCategoryCodeTaken = QStringLiteral("代码不能重复!");
inline const QString MsgCategoryInOwnSubtree = QStringLiteral("新分类设置不正确，不能设置在原有分类及其以下分类，请检查！");
inline const QString MsgCategoryMissing = QStringLiteral("该分类不存在!");
inline const QString MsgSubtreeCodeMismatch = QStringLiteral("下级代码与原分类代码不一致,不能修改!");

// One entry of the category editor's parent list: "无" (id 0, no code) first, then every category
// of the class by code, indented three blanks for every level below the first.
struct ParentChoice
{
    qint64 id = 0;
    QString number;
    QString caption;
};

Result<QList<ParentChoice>> parentChoices(const QSqlDatabase &db, int classId);

// A category as typed in the category editor.
struct CategoryInput
{
    QString shortNumber; // as typed; stored without blanks at both ends
    QString number;      // the full code shown; stored without blanks at both ends
    QString name;
    qint64 parentId = 0; // 0 = top level
};

// The category as the editor shows it for editing; none when it is no category of the class.
Result<std::optional<CategoryInput>> readCategoryInput(const QSqlDatabase &db, int classId, qint64 categoryId);

// The name first, then the short code: the first empty one (blanks only count as empty) names itself.
Status checkCategoryInput(const CategoryInput &input);

// Stores a new category under its parent, with a new id from the counter 'tblItem', in one
// transaction. The outcome holds the new id.
Result<qint64> insertCategory(const QSqlDatabase &db, int classId, const CategoryInput &input);

// Renames or moves the category `categoryId`: its own row, and the codes, paths and depths of every
// category and record below it (in tblItem and in the class's table), in one transaction. A code
// below it is rewritten only in its leading part, the category's old code.
Status updateCategory(const QSqlDatabase &db, const ItemClass &itemClass, qint64 categoryId, const CategoryInput &input);

} // namespace Dovrak::BasicData
