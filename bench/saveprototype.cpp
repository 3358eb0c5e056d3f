/*
 * Saves a new bill through prepared SQLite statements, as a yardstick for the bill engine. open
 * prepares the statements once; saveBill hands one attempt, saveInTransaction, to saveAsAgreed,
 * which may run it again. An attempt draws an id and a free number, stores header and lines, reads
 * them back to sum the stock changes, posts these to tblTimeStock and lists the rows left below
 * zero. The steps build on each other: the lines need the id, the posting needs the stored lines,
 * and the list needs the posted stock.
 */
#include "bench/saveprototype.h"

#include <QByteArray>

#include <sqlite3.h>

#include <algorithm>
#include <functional>
#include <map>
#include <utility>
#include <vector>

namespace Dovrak::Bench {

namespace {

void bindText(sqlite3_stmt *statement, int index, const QByteArray &text)
{
    // SQLITE_TRANSIENT makes SQLite copy the bytes, so a temporary QByteArray may be passed.
    sqlite3_bind_text(statement, index, text.constData(), int(text.size()), SQLITE_TRANSIENT);
}

} // namespace

bool SavePrototype::open(const QString &path, const QString &synchronous, QString *error)
{
    if (!PlainConnection::open(path, synchronous, error))
        return false;
    m_raiseId = prepare("UPDATE tblMaxNum SET fmaxnum = fmaxnum + 1 WHERE ftablename = 'ICStockBill'", error);
    m_nextId = prepare("SELECT fmaxnum FROM tblMaxNum WHERE ftablename = 'ICStockBill'", error);
    m_rule = prepare("SELECT fPreLetter, fbillno, flength, fYLength FROM tblMaxBillNo WHERE ftypeid = ?", error);
    m_numberTaken = prepare("SELECT 1 FROM icstockbill WHERE fbillno = ? AND finterid <> ? LIMIT 1", error);
    m_raiseSerial = prepare("UPDATE tblMaxBillNo SET fbillno = fbillno + ? WHERE ftypeid = ?", error);
    m_removeFreed = prepare("DELETE FROM tblBillNoAdd WHERE ftypeid = ? AND finterid = ?", error);
    m_header = prepare(
        "INSERT INTO icstockbill (finterid, fstatus, fcancellation, \"fstockid1\", \"fstockid2\", fdate, fOperator, "
        "ftrantype, fyear, fperiod, frob, fBillNumber, fbillno) VALUES (?, 0, 0, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)",
        error);
    // Each line kept in its item's unit, as the engine keeps a line whose draft names no unit.
    m_line = prepare(
        "INSERT INTO icstockbillentry (finterid, forderid, fentryid, \"fitemid\", \"fqty\", \"fprice\", \"famount\", "
        "funitid) VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ifnull((SELECT funitid FROM icitem WHERE fitemid = ?4), 0))",
        error);
    m_movements = prepare("SELECT b.fitemid, a.fstockid1, a.fstockid2, a.ftrantype, b.fqty, b.famount "
                          "FROM icstockbill AS a INNER JOIN icstockbillentry AS b ON b.finterid = a.finterid "
                          "WHERE a.finterid = ?",
                          error);
    // A null quantity or amount counts as 0, since null plus a number would stay null. IS lets a
    // null warehouse match too, where = would not.
    m_update = prepare("UPDATE tblTimeStock SET fqty = ifnull(fqty, 0) + ?, famount = ifnull(famount, 0) + ? "
                       "WHERE fitemid = ? AND fstockid IS ?",
                       error);
    m_insert = prepare("INSERT INTO tblTimeStock (fitemid, fqty, famount, fstockid) VALUES (?, ?, ?, ?)", error);
    // The prepares are not checked one by one: `error` still being empty stands for all of them.
    return error->isEmpty() && readZeroBounds(error);
}

bool SavePrototype::saveBill(int type, int stock1, int stock2, const QList<PrototypeLine> &lines, QString *error)
{
    // The two attempts' lists are compared whole with equal_to, so the order of the rows counts as
    // well as their content.
    return saveAsAgreed<QList<ShortRow>>(
        [&](QList<ShortRow> *listed) { return saveInTransaction(type, stock1, stock2, lines, listed, error); }, std::equal_to<>(),
        error);
}

// Neither begins, commits nor rolls back. False leaves the transaction to the caller, and each
// attempt draws its id and number afresh, as a rollback undoes those of the one before.
bool SavePrototype::saveInTransaction(int type, int stock1, int stock2, const QList<PrototypeLine> &lines,
                                      QList<ShortRow> *listed, QString *error)
{
    // Internal id.
    if (!runToEnd(m_raiseId, error))
        return false;
    // Read after the raise in the same transaction, so the id belongs to this bill alone: a
    // counter at 41 becomes 42, and 42 is the id.
    if (sqlite3_step(m_nextId) != SQLITE_ROW) {
        *error = lastError();
        sqlite3_reset(m_nextId);
        return false;
    }
    const sqlite3_int64 id = sqlite3_column_int64(m_nextId, 0);
    // Set before the rest of the save has succeeded, so it names a stored bill only once saveBill
    // has returned true.
    m_lastBillId = id;
    sqlite3_reset(m_nextId);

    // Numbering rule and the next serial whose number is free.
    sqlite3_bind_int(m_rule, 1, type);
    if (sqlite3_step(m_rule) != SQLITE_ROW) {
        *error = QStringLiteral("no numbering rule");
        sqlite3_reset(m_rule);
        return false;
    }
    // Copied into a QString before the reset, which ends the life of SQLite's text pointer.
    const QString pattern = QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(m_rule, 0)));
    const qint64 lastSerial = sqlite3_column_int64(m_rule, 1);
    const int length = sqlite3_column_int(m_rule, 2);
    // A null year length means two digits, so 年 becomes 24; a length of 4 gives 2024.
    const int yearDigits = sqlite3_column_type(m_rule, 3) == SQLITE_NULL ? 2 : sqlite3_column_int(m_rule, 3);
    sqlite3_reset(m_rule);
    QString number = pattern;
    // The date parts are fixed to match the header's date of 2024-12-30. The serial's placeholder
    // stays in place for the loop to fill.
    number.replace(QStringLiteral("月"), QStringLiteral("12"));
    number.replace(QStringLiteral("日"), QStringLiteral("30"));
    number.replace(QStringLiteral("年"), QStringLiteral("2024").right(yearDigits));
    qint64 serial = lastSerial + 1;
    QString serialText;
    QByteArray billNo;
    for (;; ++serial) {
        // Padded with zeros to `length` but never cut: at length 4, 7 gives 0007 and 12345 stays
        // whole. The pattern 年月日序号 with a null year length then gives 2412300007.
        serialText = QStringLiteral("%1").arg(serial, length, 10, QChar(u'0'));
        billNo = QString(number).replace(QStringLiteral("序号"), serialText).toUtf8();
        bindText(m_numberTaken, 1, billNo);
        // The second parameter is the id of a bill to leave out of the check; the new bill has no
        // row yet, so 0 is bound.
        sqlite3_bind_int(m_numberTaken, 2, 0);
        const int rc = sqlite3_step(m_numberTaken);
        sqlite3_reset(m_numberTaken);
        if (rc == SQLITE_DONE)
            break;
        if (rc != SQLITE_ROW) {
            *error = lastError();
            return false;
        }
    }
    const QByteArray serialBytes = serialText.toUtf8();
    // Raised by the distance, not by one: from 10, with 11 and 12 taken, serial 13 is used and 3
    // is added.
    sqlite3_bind_int64(m_raiseSerial, 1, serial - lastSerial);
    sqlite3_bind_int(m_raiseSerial, 2, type);
    if (!runToEnd(m_raiseSerial, error))
        return false;
    sqlite3_bind_int(m_removeFreed, 1, type);
    // The freed number is matched by the padded serial text, not by the bill's id, although the
    // column is finterid.
    bindText(m_removeFreed, 2, serialBytes);
    if (!runToEnd(m_removeFreed, error))
        return false;

    // Header and lines.
    sqlite3_bind_int64(m_header, 1, id);
    sqlite3_bind_int(m_header, 2, stock1);
    sqlite3_bind_int(m_header, 3, stock2);
    bindText(m_header, 4, QByteArrayLiteral("2024-12-30"));
    sqlite3_bind_int(m_header, 5, 1);
    sqlite3_bind_int(m_header, 6, type);
    sqlite3_bind_int(m_header, 7, 2024);
    sqlite3_bind_int(m_header, 8, 12);
    sqlite3_bind_int(m_header, 9, 0);
    // The bare serial goes to fBillNumber and the full number to fbillno, the column the number
    // check searches.
    bindText(m_header, 10, serialBytes);
    bindText(m_header, 11, billNo);
    if (!runToEnd(m_header, error))
        return false;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const PrototypeLine &line = lines.at(i);
        sqlite3_bind_int64(m_line, 1, id);
        sqlite3_bind_int(m_line, 2, int(i + 1));
        sqlite3_bind_int(m_line, 3, int(i + 1));
        sqlite3_bind_int(m_line, 4, line.item);
        sqlite3_bind_double(m_line, 5, line.qty);
        sqlite3_bind_double(m_line, 6, line.price);
        sqlite3_bind_double(m_line, 7, line.amount);
        if (!runToEnd(m_line, error))
            return false;
    }

    // Posting of the stored lines, summed per item and warehouse.
    const int signs[10][2] = {{0, 0}, {1, 0}, {0, 0}, {-1, 0}, {0, 0}, {1, 0}, {0, 0}, {0, 0}, {0, 0}, {1, -1}};
    // Keyed by item and warehouse, so two lines of 3 and 4 of one item become a single change of
    // 7. The sorted keys also give both attempts the same order of posting and listing.
    std::map<std::pair<sqlite3_int64, sqlite3_int64>, std::pair<double, double>> movements;
    sqlite3_bind_int64(m_movements, 1, id);
    int rc;
    while ((rc = sqlite3_step(m_movements)) == SQLITE_ROW) {
        const sqlite3_int64 item = sqlite3_column_int64(m_movements, 0);
        const int billType = sqlite3_column_int(m_movements, 3);
        const double qty = sqlite3_column_double(m_movements, 4);
        const double amount = sqlite3_column_double(m_movements, 5);
        for (int side = 0; side < 2; ++side) {
            // Types 1 and 5 add to the first warehouse and type 3 takes from it. Type 9 does both:
            // a quantity of 5 adds 5 at fstockid1 and takes 5 from fstockid2. Other types post
            // nothing.
            const int sign = billType >= 0 && billType < 10 ? signs[billType][side] : 0;
            if (sign == 0)
                continue;
            auto &movement = movements[{item, sqlite3_column_int64(m_movements, 1 + side)}];
            movement.first += sign * qty;
            movement.second += sign * amount;
        }
    }
    sqlite3_reset(m_movements);
    // The loop also ends on an error, and the changes summed so far would then be incomplete, so
    // nothing is posted.
    if (rc != SQLITE_DONE) {
        *error = lastError();
        return false;
    }
    for (const auto &[key, change] : movements) {
        sqlite3_bind_double(m_update, 1, change.first);
        sqlite3_bind_double(m_update, 2, change.second);
        sqlite3_bind_int64(m_update, 3, key.first);
        sqlite3_bind_int64(m_update, 4, key.second);
        if (!runToEnd(m_update, error))
            return false;
        // No row matched, so the item is new to this warehouse and the change itself becomes its
        // stock. The count is that of the update just run; another write in between would replace
        // it.
        if (sqlite3_changes(m_db) == 0) {
            sqlite3_bind_int64(m_insert, 1, key.first);
            sqlite3_bind_double(m_insert, 2, change.first);
            sqlite3_bind_double(m_insert, 3, change.second);
            sqlite3_bind_int64(m_insert, 4, key.second);
            if (!runToEnd(m_insert, error))
                return false;
        }
    }
    std::vector<std::pair<qint64, qint64>> posted;
    posted.reserve(movements.size());
    for (const auto &[key, change] : movements)
        posted.emplace_back(key);
    // Every key posted to is passed on, even one whose changes cancelled out to zero.
    if (!removeEmptyRows(posted, error))
        return false;

    // The negative-stock list: wherever the bill lowers a warehouse's stock, for every kind (a
    // stocktake's loss and a red receipt lower it as an issue does).
    for (const auto &[key, change] : movements)
        listIfBelowZero(key.first, key.second, change.first, listed);
    // True even when rows were listed: stock below zero is no failure here, and the caller decides
    // by `listed`.
    return true;
}

} // namespace Dovrak::Bench
