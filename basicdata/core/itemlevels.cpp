/*
 * Checks the prices and stock levels of an item against one set of rules, whatever the source of
 * the figures. The rules ask for each figure by field name through a callback, and the overload
 * for typed records supplies one that searches the input.
 */
#include "basicdata/core/itemlevels.h"

#include "basicdata/core/classschema.h"
#include "basicdata/core/typedvalue.h"

namespace Dovrak::BasicData {

namespace {

std::optional<ItemFigure> typedItemFigure(const RecordInput &input, const QString &fieldName)
{
    for (qsizetype i = 0; i < input.fields.size(); ++i) {
        const FieldDefinition &field = input.fields.at(i);
        // Fields and values are matched by position. Text that does not parse, a blank included,
        // counts as 0.
        if (field.fieldName.compare(fieldName, Qt::CaseInsensitive) == 0 && !field.isLookup())
            return ItemFigure{field.caption, parsePlainDecimal(input.values.value(i)).value_or(0)};
    }
    return std::nullopt;
}

} // namespace

QString minimumAboveMaximumMessage(const QString &minimumCaption, const QString &maximumCaption)
{
    return QStringLiteral("%1不能大于%2!").arg(minimumCaption, maximumCaption);
}

Status checkItemFigures(const ItemFigureOf &figureOf)
{
    for (const QString &fieldName :
         {QStringLiteral("fInPrice"), QStringLiteral("fOutPrice"), QStringLiteral("fMinQty"), QStringLiteral("fMaxQty")}) {
        const std::optional<ItemFigure> figure = figureOf(fieldName);
        if (figure && figure->value < 0)
            return Status::refused(figure->caption + MsgBelowZeroSuffix);
    }
    const std::optional<ItemFigure> minimum = figureOf(QStringLiteral("fMinQty"));
    const std::optional<ItemFigure> maximum = figureOf(QStringLiteral("fMaxQty"));
    // Equal levels pass. A blank maximum counts as 0, so a minimum of 5 beside it is refused (5 >
    // 0), while a field the record lacks skips the comparison.
    if (minimum && maximum && minimum->value > maximum->value)
        return Status::refused(minimumAboveMaximumMessage(minimum->caption, maximum->caption));
    return {};
}

Status checkItemFigures(const ItemClass &itemClass, const RecordInput &input)
{
    if (itemClass.id != ItemClassId)
        return {};
    return checkItemFigures([&input](const QString &fieldName) { return typedItemFigure(input, fieldName); });
}

} // namespace Dovrak::BasicData
