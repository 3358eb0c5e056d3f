/*
 * Words the criteria of a summary query for display and finishes the number cells of its result
 * rows. The criteria texts and the tip take dates and ranges through the same Query text
 * functions, so both show them alike. Of the row rules, setSummaryPrice goes before
 * blankZeroCells: a zero amount gives a price of 0, which only the later step empties.
 */
#include "reports/core/summaryquery.h"

#include "common/db/numbers.h"

namespace Dovrak::Reports {

QStringList summaryStatusNames()
{
    return {QStringLiteral("审核"), QStringLiteral("全部")};
}

SummaryStatus summaryStatusOfEntry(int entry)
{
    // An entry outside the list, such as -1, also reads as All.
    return entry == 0 ? SummaryStatus::Checked : SummaryStatus::All;
}

QStringList SummaryQuery::criteriaTexts() const
{
    QStringList texts{Query::dateText(dates.from), Query::dateText(dates.to)};
    for (const Query::CodeRange &codes : ranges)
        texts.append(codes.text());
    return texts;
}

QString summaryTip(const SummaryQuery &query, const QStringList &rangeCaptions, int rangesOnFirstLine)
{
    const QString lineBreak = QStringLiteral("\r\n");
    QString tip = QStringLiteral("起始日期：") + Query::dateText(query.dates.from) + QStringLiteral(" 截止日期：")
        + Query::dateText(query.dates.to);
    if (rangesOnFirstLine <= 0)
        tip += lineBreak;
    for (int i = 0; i < rangeCaptions.size(); ++i) {
        // A caption without a matching range shows the text of an empty range; a range without a
        // caption is left out.
        tip += rangeCaptions.at(i) + query.range(i).text();
        if (rangesOnFirstLine > 0 && i + 1 == rangesOnFirstLine)
            tip += lineBreak;
    }
    return tip;
}

void setSummaryPrice(Report::Table &table, int row, const PriceColumns &columns, int decimals)
{
    const Report::Cell &quantity = table.cell(row, columns.quantity);
    const double count = table.number(row, columns.quantity);
    if (quantity.type() != Report::Cell::Type::Number || isZero(count)) {
        table.clear(row, columns.price);
        return;
    }
    table.setNumber(row, columns.price, Round(table.number(row, columns.amount) / count, decimals));
}

void blankZeroCells(Report::Table &table, const QList<int> &columns)
{
    for (int r = 0; r < table.rowCount(); ++r) {
        for (const int c : columns) {
            if (table.cell(r, c).type() == Report::Cell::Type::Number && isZero(table.number(r, c)))
                table.clear(r, c);
        }
    }
}

} // namespace Dovrak::Reports
