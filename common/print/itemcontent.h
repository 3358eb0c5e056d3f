#pragma once

#include "common/print/printtemplate.h"
#include "common/print/recordset.h"

#include <QDate>

#include <optional>

namespace Dovrak::Print {

// Where an item is printed: the record its fields read, the records of its page, the page numbers.
struct ItemContext
{
    const Template *tmpl = nullptr;
    const RecordSet *records = nullptr;
    int record = -1;         // the record field items read; -1 none
    int pageFirstRecord = 0; // the records of the page, for page summaries
    int pageRecordCount = 0;
    int pageNumber = 1;
    int pageCount = 1;
    QDate today;
    // The index of the item's field in the records where the caller found it once (-1: none);
    // otherwise the field is found by its name.
    std::optional<int> field;
};

// The text an item prints in that place (empty for lines and boxes).
QString itemContent(const Item &item, const ItemContext &context);

// The text of a field's value in a record, formatted.
QString fieldText(const RecordSet &records, int record, const QString &field, const QString &format);

} // namespace Dovrak::Print
