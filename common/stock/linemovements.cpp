/*
 * Turns the rows of a prepared and bound line statement into movements and hands them to a
 * visitor. visitRows finds each line's bill in a table read beforehand, while visitJoinedRows
 * takes it from further columns of the same row; both pass line and bill to visitLine, which
 * applies the sign rules. One Movement is refilled for every call, so a visitor that keeps one
 * must copy it. A false return means a stop by the visitor or a failed step, and only the latter
 * sets m_failed.
 */
#include "common/stock/linemovements.h"

#include "common/stock/countedbills.h"

namespace Dovrak::Stock {

namespace {

// Makes `to` the same text as `from`, without touching the shared count when it already is.
void shareText(QString &to, const QString &from)
{
    // Compares the buffer and not the characters, so equal text in another buffer is still
    // assigned; null is compared too, so that an empty text never passes for a null one.
    if (to.constData() != from.constData() || to.size() != from.size() || to.isNull() != from.isNull())
        to = from;
}

} // namespace

// Works out the rule of each type once, so that a line costs only an array look-up. A `dates`
// passed in is used by pointer and must outlive this object; without it the object's own store
// serves.
LineMovements::LineMovements(const MovementQuery &query, const LinePlaces &places,
                             const std::function<bool(const Movement &)> &visit, BillDateTexts *dates)
    : m_visit(visit), m_date(query.withDate), m_billFields(readsBillFields(query)), m_billNo(readsBillNoAndMemo(query)),
      m_places(places), m_joinedDates(dates ? dates : &m_ownDates)
{
    for (size_t type = 0; type < m_rules.size(); ++type)
        m_rules[type] = countingRule(int(type));
}

bool LineMovements::visitRows(Db::SqliteStatement &lines, const BillsOfLines &bills)
{
    static const BillDetailOfLine noDetail;
    static const QString noBillNo;
    int stepped = SQLITE_ROW;
    while ((stepped = lines.step()) == SQLITE_ROW) {
        // Tested before the bill is looked up, so that a line of another item costs one column
        // read.
        if (m_chosen && !m_chosen->contains(lines.integer(LineField::Item)))
            continue;
        const qint64 billId = lines.integer(LineField::Bill);
        const BillOfLine *bill = bills.find(billId);
        // A line whose bill is not in the table belongs to a bill that does not count, and is
        // passed over.
        if (!bill)
            continue;
        const BillOfMovement of{*bill, bills.date(*bill), m_billFields ? bills.detail(*bill) : noDetail,
                                m_billNo ? bills.billNo(*bill) : noBillNo};
        if (!visitLine(lines, billId, of))
            return false;
    }
    return finished(lines, stepped);
}

bool LineMovements::visitJoinedRows(Db::SqliteStatement &lines, int first)
{
    BillDetailOfLine detail;
    int stepped = SQLITE_ROW;
    while ((stepped = lines.step()) == SQLITE_ROW) {
        // The bill's columns start at `first`, while the line's own keep their LineField places in
        // the same row.
        const auto column = [first](int field) { return first + field; };
        const int type = int(lines.integer(column(JoinedField::Type)));
        const BillOfLine bill{.stock1 = lines.integer(column(JoinedField::Stock1)),
                              .stock2 = lines.integer(column(JoinedField::Stock2)),
                              .type = qint16(type),
                              .hasStock1 = !lines.isNull(column(JoinedField::Stock1)),
                              .hasStock2 = !lines.isNull(column(JoinedField::Stock2)),
                              .marked = lines.integer(column(JoinedField::Marked)) != 0};
        if (m_billFields) {
            detail = {.projectId = lines.integer(column(JoinedField::Project)),
                      .supplierId = lines.integer(column(JoinedField::Supplier)),
                      .customerId = lines.integer(column(JoinedField::Customer)),
                      .departmentId = lines.integer(column(JoinedField::Department)),
                      .status = int(lines.integer(column(JoinedField::Status)))};
        }
        const QString &billNo = m_billNo ? m_joinedBillNo.of(lines.text(column(JoinedField::BillNo))) : m_joinedBillNo.text;
        const BillOfMovement of{bill, m_joinedDates->of(lines.text(column(JoinedField::Date))), detail, billNo};
        if (!visitLine(lines, lines.integer(LineField::Bill), of))
            return false;
    }
    return finished(lines, stepped);
}

bool LineMovements::finished(const Db::SqliteStatement &lines, int stepped)
{
    // The loops end on anything but a row, so whatever is not SQLITE_DONE here is an error.
    if (stepped != SQLITE_DONE)
        m_failed = lines.failure();
    return stepped == SQLITE_DONE;
}

bool LineMovements::visitLine(const Db::SqliteStatement &line, qint64 billId, const BillOfMovement &of)
{
    const BillOfLine &bill = of.bill;
    Movement &m = m_movement;
    m.itemId = line.integer(LineField::Item);
    m.billId = billId;
    // A negative place means that the statement does not select the column; the field then keeps
    // its earlier value.
    if (m_places.line >= 0)
        m.lineId = line.integer(m_places.line);
    m.stock1 = bill.stock1;
    m.stock2 = bill.stock2;
    m.marked = bill.marked;
    if (m_date)
        shareText(m.date, of.date);
    if (m_billFields) {
        // Nesting this under m_billFields loses nothing: readsBillFields holds whenever
        // readsBillNoAndMemo does.
        if (m_billNo)
            shareText(m.billNo, of.billNo);
        m.status = of.detail.status;
        m.projectId = of.detail.projectId;
        m.supplierId = of.detail.supplierId;
        m.customerId = of.detail.customerId;
        m.departmentId = of.detail.departmentId;
    }
    if (m_places.unit >= 0)
        m.unitId = line.integer(m_places.unit);
    if (m_places.price >= 0)
        m.price = line.number(m_places.price);
    if (m_places.memo >= 0)
        shareText(m.memo, m_memo.of(line.text(m_places.memo)));
    if (m_places.batchNo >= 0)
        shareText(m.batchNo, m_batchNo.of(line.text(m_places.batchNo)));
    if (m_places.amountTax >= 0)
        m.amountTax = line.number(m_places.amountTax);
    // A negative type becomes a huge size_t, fails the bound and goes to countingRule instead of
    // indexing outside the array.
    const BillType rule = size_t(bill.type) < m_rules.size() ? m_rules[size_t(bill.type)] : countingRule(bill.type);
    const double qty = line.number(LineField::Qty);
    const double amount = m_places.amount >= 0 ? line.number(m_places.amount) : 0;
    // One line gives a call for each column with a sign. A transfer of 5 is visited as type 9 with
    // +5 at stock1, then as type 10 with -5 at stock2; a receipt of 5 only as +5 at stock1.
    if (rule.signStock1 != 0) {
        m.stockId = bill.stock1;
        m.type = bill.type;
        m.qty = rule.signStock1 * qty;
        m.amount = rule.signStock1 * amount;
        // Stopping here also drops the sending half of a transfer, so the visitor may have seen
        // only one side of the line.
        if (!m_visit(m))
            return false;
    }
    if (rule.signStock2 != 0) {
        m.stockId = bill.stock2;
        m.type = bill.type == BillTypeId::Transfer ? BillTypeId::TransferSending : bill.type;
        m.qty = rule.signStock2 * qty;
        m.amount = rule.signStock2 * amount;
        if (!m_visit(m))
            return false;
    }
    return true;
}

} // namespace Dovrak::Stock
