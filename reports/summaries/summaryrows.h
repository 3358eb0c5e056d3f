#pragma once

#include "common/platform/result.h"
#include "common/query/ranges.h"
#include "common/report/recordnames.h"

#include <QSet>
#include <QSqlDatabase>
#include <QString>

// What the summaries share in making their rows from bill lines.
namespace Dovrak::Summaries {

// Which records of one basic-data table (suppliers, warehouses, projects, customers) a whole-code
// range takes in, by id. A bill without such a record (id 0, or an id with no row) stands under the
// empty code, which a range takes in only when it has no lower bound.
class CodeFilter
{
public:
    // Whether the range takes in every record (it has no bounds).
    bool all() const { return m_mode == Mode::All; }

    bool passes(qint64 id) const
    {
        switch (m_mode) {
        case Mode::All:
            return true;
        case Mode::Included:
            return m_ids.contains(id);
        case Mode::Excluded:
            return !m_ids.contains(id);
        }
        return false;
    }

private:
    friend Result<CodeFilter> codeFilter(const QSqlDatabase &db, const QString &table, const Query::CodeRange &range);
    enum class Mode { All, Included, Excluded };
    Mode m_mode = Mode::All;
    QSet<qint64> m_ids;
};

// The filter of `range` (whole codes, compared as stored) on the records of `table`, a table name the
// caller writes.
Result<CodeFilter> codeFilter(const QSqlDatabase &db, const QString &table, const Query::CodeRange &range);

// Codes compared as the code columns are declared (NOCASE: ASCII letters without regard to case):
// < 0, 0 or > 0.
using Report::compareCodes;

} // namespace Dovrak::Summaries
