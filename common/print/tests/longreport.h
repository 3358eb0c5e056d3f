#pragma once

#include "common/print/defaulttemplates.h"
#include "common/print/pagination.h"
#include "common/print/recordset.h"

// A stock list of as many pages as a test needs: an item code, a name and a quantity per line, in
// the layout a report without a template of its own prints with.
namespace Dovrak::Print::Testing {

struct LongReport
{
    Template layout;
    RecordSet records;
};

inline Template stockListLayout()
{
    return defaultTemplateForColumns(QStringLiteral("库存清单"),
                                     {{QStringLiteral("fcode"), QStringLiteral("货品代码"), 20, 1, false},
                                      {QStringLiteral("fname"), QStringLiteral("货品名称"), 40, 1, false},
                                      {QStringLiteral("fqty"), QStringLiteral("数量"), 20, 3, true}});
}

// The records that fill at least `pages` pages of the list.
inline LongReport longStockList(int pages)
{
    LongReport report{stockListLayout(), {}};
    report.records = RecordSet(report.layout.fields);
    const QList<PagePlan> plans = paginate(report.layout, 1000);
    const int perPage = plans.size() > 1 ? plans.at(1).recordCount : 1;
    const int lines = pages * perPage;
    for (int line = 0; line < lines; ++line) {
        report.records.addRow({QStringLiteral("A%1").arg(line + 1, 6, 10, QLatin1Char('0')),
                               QStringLiteral("水泥%1号").arg(line % 97), 1.5 * line});
    }
    return report;
}

} // namespace Dovrak::Print::Testing
