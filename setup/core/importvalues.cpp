#include "setup/core/importvalues.h"

#include "basicdata/core/typedvalue.h"
#include "common/db/dates.h"
#include "common/db/numbers.h"
#include "setup/core/basicdatasheet.h"

#include <QDate>
#include <QDateTime>

#include <optional>

namespace Dovrak::Setup {

Result<QVariant> typedImportValue(const ImportField &field, const QVariant &cell)
{
    const QString text = sheetCellText(cell).trimmed();
    const auto wrong = [&field] { return Result<QVariant>::refused(field.caption + MsgWrongValueSuffix); };
    switch (field.fieldType) {
    case BasicData::NumberField:
    case BasicData::CurrencyField: {
        std::optional<double> number;
        if (cell.typeId() == QMetaType::Double)
            number = cell.toDouble();
        else if (text.isEmpty())
            return QVariant(0.0);
        else
            number = readFigure(text);
        if (!number)
            return wrong();
        // A number cell is named as a grid shows it (1e+308), not with all its digits.
        if (!isStorableNumber(*number))
            return Result<QVariant>::refused(
                field.caption + numberOutOfRangeMessage(cell.typeId() == QMetaType::Double ? plainNumberText(*number) : text));
        return QVariant(*number);
    }
    case BasicData::DateField: {
        if (cell.typeId() == QMetaType::QDate || cell.typeId() == QMetaType::QDateTime)
            return QVariant(Db::isoDate(cell.typeId() == QMetaType::QDate ? cell.toDate() : cell.toDateTime().date()));
        if (text.isEmpty())
            return QVariant(Db::storedBlankDate());
        for (const QString &format : {QStringLiteral("yyyy-M-d"), QStringLiteral("yyyy/M/d")}) {
            if (const QDate date = QDate::fromString(text, format); date.isValid())
                return QVariant(Db::isoDate(date));
        }
        return wrong();
    }
    default:
        return QVariant(text);
    }
}

} // namespace Dovrak::Setup
