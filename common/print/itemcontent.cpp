/*
 * Works out the text one template item prints, mostly the item's own text as a caption followed by
 * a value from the context. The item's kind picks the source of the value; without records or a
 * template the caption stands alone. The caption stays in front unchanged because itemLineBreaks
 * tells the value from it by its length.
 */
#include "common/print/itemcontent.h"

#include "common/print/summary.h"
#include "common/print/valueformat.h"

namespace Dovrak::Print {

namespace {

// On page 2 of 5, "{page}/{pages}" gives "2/5", while a text without either placeholder gets the
// page number appended.
QString pageNumberText(const Item &item, const ItemContext &c)
{
    const QString page = QString::number(c.pageNumber);
    const QString pages = QString::number(c.pageCount);
    if (!item.text.contains(u"{page}") && !item.text.contains(u"{pages}"))
        return item.text + page;
    return QString(item.text).replace(QStringLiteral("{pages}"), pages).replace(QStringLiteral("{page}"), page);
}

QString summaryText(const Item &item, const ItemContext &c)
{
    if (!c.records)
        return {};
    // A given index of -1 means the field was already looked up and not found, so it is not
    // searched for by name again.
    const int field = c.field ? *c.field : c.records->fieldIndex(item.field);
    if (field < 0 && item.function != SummaryFunction::Count)
        return {};
    const bool page = item.scope == SummaryScope::Page;
    // A page summary starting at record 40 with 20 records covers 40 to 59; any other scope covers
    // the whole set.
    const int first = page ? c.pageFirstRecord : 0;
    const int count = page ? c.pageRecordCount : c.records->count();
    // Only a count gets here without a field, and it needs just the number of records.
    if (field < 0)
        return formatValue(count, item.format);
    return formatValue(summarize(*c.records, field, item.function, first, count), item.format);
}

} // namespace

QString fieldText(const RecordSet &records, int record, const QString &field, const QString &format)
{
    if (record < 0)
        return {};
    return formatValue(records.value(record, field), format);
}

QString itemContent(const Item &item, const ItemContext &c)
{
    switch (item.kind) {
    case ItemKind::Text:
        return item.text;
    case ItemKind::Field:
        if (!c.records)
            return item.text;
        if (c.field)
            return c.record < 0 ? item.text : item.text + formatValue(c.records->value(c.record, *c.field), item.format);
        return item.text + fieldText(*c.records, c.record, item.field, item.format);
    case ItemKind::Parameter:
        return c.tmpl ? item.text + c.tmpl->parameterValue(item.parameter) : item.text;
    case ItemKind::PageNumber:
        return pageNumberText(item, c);
    case ItemKind::PageCount:
        return item.text + QString::number(c.pageCount);
    case ItemKind::PrintDate:
        return item.text + c.today.toString(item.format.isEmpty() ? QStringLiteral("yyyy-MM-dd") : item.format);
    case ItemKind::Summary:
        return item.text + summaryText(item, c);
    case ItemKind::Line:
    case ItemKind::Box:
        return {};
    }
    return {};
}

} // namespace Dovrak::Print
