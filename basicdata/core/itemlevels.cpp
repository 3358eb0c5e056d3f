#include "basicdata/core/itemlevels.h"

#include "basicdata/core/classschema.h"
#include "basicdata/core/typedvalue.h"

#include <optional>

namespace Dovrak::BasicData {

namespace {

// A level field of the record: its caption and the number it will store.
struct Level
{
    QString caption;
    double value = 0;
};

std::optional<Level> levelField(const RecordInput &input, const QString &fieldName)
{
    for (qsizetype i = 0; i < input.fields.size(); ++i) {
        const FieldDefinition &field = input.fields.at(i);
        if (field.fieldName.compare(fieldName, Qt::CaseInsensitive) == 0 && !field.isLookup())
            return Level{field.caption, parsePlainDecimal(input.values.value(i)).value_or(0)};
    }
    return std::nullopt;
}

} // namespace

QString minimumAboveMaximumMessage(const QString &minimumCaption, const QString &maximumCaption)
{
    return QStringLiteral("%1不能大于%2!").arg(minimumCaption, maximumCaption);
}

Status checkStockLevels(const ItemClass &itemClass, const RecordInput &input)
{
    if (itemClass.id != ItemClassId)
        return {};
    const std::optional<Level> minimum = levelField(input, QStringLiteral("fMinQty"));
    const std::optional<Level> maximum = levelField(input, QStringLiteral("fMaxQty"));
    for (const std::optional<Level> &level : {minimum, maximum}) {
        if (level && level->value < 0)
            return Status::refused(level->caption + MsgLevelBelowZeroSuffix);
    }
    if (minimum && maximum && minimum->value > maximum->value)
        return Status::refused(minimumAboveMaximumMessage(minimum->caption, maximum->caption));
    return {};
}

} // namespace Dovrak::BasicData
