#pragma once

#include "common/db/sqlitestatement.h"
#include "common/platform/result.h"
#include "common/stock/billmovements.h"
#include "common/stock/billsoflines.h"
#include "common/stock/billtypes.h"
#include "common/stock/linestatements.h"

#include <QList>
#include <QString>

#include <algorithm>
#include <array>
#include <functional>
#include <limits>
#include <map>
#include <string>
#include <string_view>

// Turning the rows of the line statements (linestatements.h) into the movements of the movement layer
// (itemmovements.h). For the sources of the stock library only.
namespace Dovrak::Stock {

// Texts of a line that repeat from row to row (a memo, a batch number), each made once while the bytes
// stay the same.
struct RepeatedLineText
{
    QString text;
    std::string bytes;

    const QString &of(std::string_view stored)
    {
        if (stored != bytes) {
            bytes.assign(stored);
            text = QString::fromUtf8(stored.data(), qsizetype(stored.size()));
        }
        return text;
    }
};

// The dates of bills as texts, each made once: a year's bills stand on a few hundred dates.
class BillDateTexts
{
public:
    const QString &of(std::string_view stored)
    {
        if (m_last && stored == m_lastBytes)
            return *m_last;
        auto found = m_dates.find(stored);
        if (found == m_dates.end()) {
            // Dates with a time of day can be as many as the bills: the list stays short.
            if (m_dates.size() >= 4096)
                m_dates.clear();
            found = m_dates.emplace(std::string(stored), QString::fromUtf8(stored.data(), qsizetype(stored.size()))).first;
        }
        m_lastBytes = found->first;
        m_last = &found->second;
        return found->second;
    }

private:
    std::map<std::string, QString, std::less<>> m_dates;
    std::string_view m_lastBytes;
    const QString *m_last = nullptr;
};

// The fields of a line's bill a movement takes: its place in the table of the bills that count, or as
// read beside the line.
struct BillOfMovement
{
    const BillOfLine &bill;
    const QString &date;
    const BillDetailOfLine &detail; // as read where the query asks for the bill's fields
    const QString &billNo;          // as read where the query asks for the detail
};

// The items a query chose where their lines are read with every other item's and the others passed
// over. The lines come item by item, so the answer for the last item is kept.
class ChosenItems
{
public:
    explicit ChosenItems(QList<qint64> ids) : m_ids(std::move(ids)) { } // ascending, each once

    bool contains(qint64 itemId)
    {
        if (itemId != m_lastId) {
            m_lastId = itemId;
            m_lastChosen = std::binary_search(m_ids.cbegin(), m_ids.cend(), itemId);
        }
        return m_lastChosen;
    }

private:
    QList<qint64> m_ids;
    qint64 m_lastId = std::numeric_limits<qint64>::min();
    bool m_lastChosen = false;
};

// Turns the rows of a line statement into movements and hands them on, each line's bill found in the
// table of the bills that count, or read beside the line.
class LineMovements
{
public:
    // The dates of the bills read beside their lines made into texts in `dates` where given (kept from
    // one reading to the next), else in its own.
    LineMovements(const MovementQuery &query, const LinePlaces &places, const std::function<bool(const Movement &)> &visit,
                  BillDateTexts *dates = nullptr);

    // Hands on only the lines of `chosen` from now on (the others of every row read are passed over).
    void keepOnly(ChosenItems *chosen) { m_chosen = chosen; }

    // Hands on every row of the statement as it stands, each line's bill found in `bills`; false once
    // `visit` asked to stop or a row could not be read (failed() then holds the error).
    bool visitRows(Db::SqliteStatement &lines, const BillsOfLines &bills);

    // The same for a statement that reads each line's bill beside it, its columns (JoinedField) from
    // `first` on.
    bool visitJoinedRows(Db::SqliteStatement &lines, int first);

    const Status &failed() const { return m_failed; }
    // Where the line statements hold the line's own fields.
    const LinePlaces &places() const { return m_places; }

private:
    bool finished(const Db::SqliteStatement &lines, int stepped);

    bool visitLine(const Db::SqliteStatement &line, qint64 billId, const BillOfMovement &of);

    const std::function<bool(const Movement &)> &m_visit;
    ChosenItems *m_chosen = nullptr;
    const bool m_date;
    const bool m_billFields;
    const bool m_billNo;
    const LinePlaces m_places;
    std::array<BillType, BillTypes.size()> m_rules{};
    Movement m_movement;
    RepeatedLineText m_memo;
    RepeatedLineText m_batchNo;
    RepeatedLineText m_joinedBillNo;
    BillDateTexts m_ownDates;
    BillDateTexts *m_joinedDates;
    Status m_failed;
};

} // namespace Dovrak::Stock
