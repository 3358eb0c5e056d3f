#include "basicdata/core/itemlevels.h"

#include "basicdata/core/classschema.h"
#include "basicdata/core/typedvalue.h"

#include <optional>

namespace Dovrak::BasicData {

namespace {

// A figure field of the record: its caption and the number it will store.
struct Figure
{
    QString caption;
    double value = 0;
};

std::optional<Figure> figureField(const RecordInput &input, const QString &fieldName)
{
    for (qsizetype i = 0; i < input.fields.size(); ++i) {
        const FieldDefinition &field = input.fields.at(i);
        if (field.fieldName.compare(fieldName, Qt::CaseInsensitive) == 0 && !field.isLookup())
            return Figure{field.caption, parsePlainDecimal(input.values.value(i)).value_or(0)};
    }
    return std::nullopt;
}

} // namespace

QString minimumAboveMaximumMessage(const QString &minimumCaption, const QString &maximumCaption)
{
    return QStringLiteral("%1不能大于%2!").arg(minimumCaption, maximumCaption);
}

Status checkItemFigures(const ItemClass &itemClass, const RecordInput &input)
{
    if (itemClass.id != ItemClassId)
        return {};
    for (const QString &fieldName :
         {QStringLiteral("fInPrice"), QStringLiteral("fOutPrice"), QStringLiteral("fMinQty"), QStringLiteral("fMaxQty")}) {
        const std::optional<Figure> figure = figureField(input, fieldName);
        if (figure && figure->value < 0)
            return Status::refused(figure->caption + MsgBelowZeroSuffix);
    }
    const std::optional<Figure> minimum = figureField(input, QStringLiteral("fMinQty"));
    const std::optional<Figure> maximum = figureField(input, QStringLiteral("fMaxQty"));
    if (minimum && maximum && minimum->value > maximum->value)
        return Status::refused(minimumAboveMaximumMessage(minimum->caption, maximum->caption));
    return {};
}

} // namespace Dovrak::BasicData
