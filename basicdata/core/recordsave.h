#pragma once

#include "basicdata/core/fielddefinitions.h"

#include "common/platform/result.h"

#include <functional>

namespace Dovrak::BasicData {

inline const QString MsgRequiredSuffix = QStringLiteral("不能为空!");
inline const QString MsgCodeExists = QStringLiteral("代码已经存在,保存不成功!");
inline const QString MsgNameExistsSuffix = QStringLiteral("名称已经存在,是否继续!");
inline const QString MsgRecordLocked = QStringLiteral("该项目已经禁用!不能修改");
inline const QString MsgNoSuchParent = QStringLiteral("所属分类不存在!");
inline const QString MsgRecordMissing = QStringLiteral("数据读取错误！");

// A record as typed in the record window: one value per field (short code, code, name, …), the
// chosen id of every look-up field, and the chosen category (0 = top level).
struct RecordInput
{
    QList<FieldDefinition> fields;
    QList<QString> values;
    QList<qint64> lookupIds;
    qint64 parentId = 0;

    QString shortNumber() const { return values.value(ShortNumberRow); }
    QString number() const { return values.value(NumberRow).trimmed(); }
    QString name() const { return values.value(NameRow).trimmed(); }
};

// Asked when a category of the class has the record's name; true goes on with the save.
using NameQuestion = std::function<bool(const QString &question)>;

// The first required field (whitespace only counts as empty) names itself: caption & "不能为空!".
Status checkRequiredFields(const RecordInput &input);

// Stores a new record of the class: its tblItem row and its class-table row, with a new id from the
// counter 'tblItem', all in one transaction. The record's id; refused with the reason (a missing
// value, a code taken, a category gone), cancelled when askName was answered No.
Result<qint64> insertBasicInfo(const QSqlDatabase &db, const ItemClass &itemClass, const RecordInput &input,
                               const NameQuestion &askName);

// Stores the edited record `itemId` in one transaction; a locked record is refused, and so is an item's
// unit that its history does not allow (itemunit.h). An item stores its unit's text and record as
// takeItemUnit gives them, on a new item as on an edited one.
Result<qint64> updateBasicInfo(const QSqlDatabase &db, const ItemClass &itemClass, qint64 itemId, const RecordInput &input,
                               const NameQuestion &askName);

} // namespace Dovrak::BasicData
