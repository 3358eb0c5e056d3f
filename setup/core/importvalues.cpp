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
    // The cell's text, read where the cell is not a number or a date already: a number turned into
    // text costs more than the rest of its row's reading.
    const auto textOf = [&cell] { return sheetCellText(cell).trimmed(); };
    const auto wrong = [&field] { return Result<QVariant>::refused(field.caption + MsgWrongValueSuffix); };
    switch (field.fieldType) {
    case BasicData::NumberField:
    case BasicData::CurrencyField: {
        if (cell.typeId() == QMetaType::Double) {
            const double number = cell.toDouble();
            // A number cell is named as a grid shows it (1e+308), not with all its digits.
            if (!isStorableNumber(number))
                return Result<QVariant>::refused(field.caption + numberOutOfRangeMessage(plainNumberText(number)));
            return QVariant(number);
        }
        const QString text = textOf();
        if (text.isEmpty())
            return QVariant(0.0);
        const std::optional<double> number = readFigure(text);
        if (!number)
            return wrong();
        if (!isStorableNumber(*number))
            return Result<QVariant>::refused(field.caption + numberOutOfRangeMessage(text));
        return QVariant(*number);
    }
    case BasicData::DateField: {
        if (cell.typeId() == QMetaType::QDate || cell.typeId() == QMetaType::QDateTime)
            return QVariant(Db::isoDate(cell.typeId() == QMetaType::QDate ? cell.toDate() : cell.toDateTime().date()));
        const QString text = textOf();
        if (text.isEmpty())
            return QVariant(Db::storedBlankDate());
        for (const QString &format : {QStringLiteral("yyyy-M-d"), QStringLiteral("yyyy/M/d")}) {
            if (const QDate date = QDate::fromString(text, format); date.isValid())
                return QVariant(Db::isoDate(date));
        }
        return wrong();
    }
    default:
        return QVariant(textOf());
    }
}

} // namespace Dovrak::Setup
