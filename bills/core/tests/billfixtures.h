#pragma once

#include "bills/core/billdraft.h"
#include "bills/core/billengine.h"
#include "bills/core/billmodel.h"
#include "bills/core/billsettings.h"
#include "bills/core/entrylayout.h"
#include "testsupport/accountsetfixture.h"
#include "testsupport/qstringprinting.h"

#include <QDate>
#include <QSqlQuery>
#include <QSqlRecord>

#include <cmath>
#include <memory>
#include <ostream>

namespace Dovrak::Testing {

// Bill types and warehouses of the test bills.
constexpr int Receipt = 1;
constexpr int Issue = 3;
constexpr int Stocktake = 5;
constexpr int Transfer = 9;
constexpr int MainWarehouse = 200;
constexpr int SiteWarehouse = 201;

// One line of a test bill: item, quantity and amount (price = amount / quantity).
struct TestLine
{
    int item = 0;
    double qty = 0;
    double amount = 0;
};

// A bill draft of `billType` with its warehouses (the receiving or only one, and the sending one of
// a transfer) and plain lines, as the bill model would hand it over.
inline Bills::BillDraft billDraft(int billType, int stock1, int stock2, const QList<TestLine> &lines,
                                  const QDate &date = QDate(2024, 3, 5))
{
    Bills::BillDraft draft;
    draft.billType = billType;
    draft.date = date;
    draft.headerFields = {{QStringLiteral("fstockid1"), stock1}, {QStringLiteral("fstockid2"), stock2}};
    draft.lineColumns = {QStringLiteral("fitemid"), QStringLiteral("fqty"), QStringLiteral("fprice"), QStringLiteral("famount")};
    for (const TestLine &line : lines)
        draft.lines.append({0, {line.item, line.qty, line.qty == 0 ? 0.0 : line.amount / line.qty, line.amount}});
    return draft;
}

// The session values of the test saves: user 1 in March 2024, numbers generated.
inline Bills::SaveOptions saveOptions(bool reuseFreedSerials = false, bool typedNumbers = false)
{
    Bills::SaveOptions options;
    options.reuseFreedSerials = reuseFreedSerials;
    options.typedNumbers = typedNumbers;
    options.operatorId = 1;
    options.year = 2024;
    options.period = 3;
    return options;
}

// The refusal code of an outcome of the bill engine or the bill model: None on success and for a
// database error.
template<typename Self> Bills::BillRefusal refusalOf(const Failable<Self> &outcome)
{
    return outcome.ok() ? Bills::BillRefusal::None : Bills::BillRefusal(outcome.problem().code);
}

// Whether an outcome failed with a database error rather than a refusal.
template<typename Self> bool failedWithError(const Failable<Self> &outcome)
{
    return !outcome.ok() && outcome.kind() == Failure::Error;
}

// A cell of a bill model as the tests write it down: a figure to 15 significant digits, a date in
// ISO form, a text as it is, an empty cell as nothing.
inline QString cellText(const Bills::BillCell &cell)
{
    if (const std::optional<double> figure = cell.number())
        return QString::number(*figure, 'g', 15);
    if (cell.date().isValid())
        return cell.date().toString(Qt::ISODate);
    return cell.text();
}

// Negative-stock answers.
inline bool keepTheBill(const Bills::NegativeStockWarning &)
{
    return true;
}

// A test on a new account set with a bill engine on its connection.
class EngineTest : public AccountSetTest
{
protected:
    // The warehouses the bills of the tests name are in the set: a save refuses a record that is not.
    void SetUp() override
    {
        AccountSetTest::SetUp();
        addWarehouses();
        m_engine = std::make_unique<Bills::BillEngine>(m_db);
    }
    void TearDown() override
    {
        m_engine.reset();
        AccountSetTest::TearDown();
    }

    // A bill model on the account set's entry layout of `type`; a layout that cannot be read fails the
    // test and leaves the model an empty layout of the type.
    Bills::BillModel entryModel(int type)
    {
        const Result<Bills::BillLayout> layout = Bills::readEntryLayout(m_db, type);
        EXPECT_TRUE(layout.ok()) << qPrintable(layout.error());
        return Bills::BillModel(layout.ok() ? *layout : Bills::BillLayout::empty(type));
    }
    // The two warehouses the bills of the tests name (MainWarehouse 主仓库 and SiteWarehouse 工地仓库), as
    // the warehouse list keeps them; every test of the engine has them.
    void addWarehouses()
    {
        exec(QStringLiteral("INSERT INTO tblItem (fitemid, fnumber, fname, fitemclassid, fisdetail) VALUES "
                            "(200, '001', '主仓库', 4, 1), (201, '002', '工地仓库', 4, 1)"));
        exec(QStringLiteral(
            "INSERT INTO tblStock (fitemid, fnumber, fname) VALUES (200, '001', '主仓库'), (201, '002', '工地仓库')"));
    }
    // Items `ids` as the item list keeps them (code "01.<id>", name "材料<id>"), for the tests whose
    // bills name items of no other note.
    void addItems(const QList<int> &ids)
    {
        for (const int id : ids) {
            exec(QStringLiteral("INSERT INTO tblItem (fitemid, fnumber, fname, fitemclassid, fisdetail) VALUES (?, ?, ?, 3, 1)"),
                 {id, QStringLiteral("01.%1").arg(id), QStringLiteral("材料%1").arg(id)});
            exec(QStringLiteral("INSERT INTO icitem (fitemid, fnumber, fname) VALUES (?, ?, ?)"),
                 {id, QStringLiteral("01.%1").arg(id), QStringLiteral("材料%1").arg(id)});
        }
    }
    // Saves a new bill that must be accepted (negative stock kept) and returns its id.
    qint64 save(const Bills::BillDraft &draft, const Bills::SaveOptions &options = saveOptions())
    {
        const Result<Bills::SavedBill> saved = m_engine->insertBill(draft, options, keepTheBill);
        EXPECT_TRUE(saved.ok()) << qPrintable(saved.error());
        return saved->interId;
    }
    // Makes `id` the internal id the next saved bill takes.
    void setNextBillId(qint64 id)
    {
        exec(QStringLiteral("DELETE FROM tblMaxNum WHERE ftablename = 'ICStockBill'"));
        exec(QStringLiteral("INSERT INTO tblMaxNum (ftablename, fmaxnum) VALUES ('ICStockBill', ?)"), {id - 1});
    }
    // Quantity and amount of a stock row; NaN when there is no row.
    std::pair<double, double> stock(int item, int warehouse)
    {
        const QVariant qty = value(QStringLiteral("SELECT fqty FROM tblTimeStock WHERE fitemid = ? AND fstockid = ?"),
                                   {item, warehouse});
        const QVariant amount = value(QStringLiteral("SELECT famount FROM tblTimeStock WHERE fitemid = ? AND fstockid = ?"),
                                      {item, warehouse});
        if (!qty.isValid())
            return {qQNaN(), qQNaN()};
        return {qty.toDouble(), amount.toDouble()};
    }
    // Every row of the tables a refused operation must leave alone, as one text; without the bills'
    // change stamps for a save that must leave everything but its stamp as it was.
    enum class Stamps { Included, Left };
    QString snapshot(Stamps stamps = Stamps::Included)
    {
        QString text;
        const QString tables[] = {
            stamps == Stamps::Included ? QStringLiteral("SELECT * FROM icstockbill ORDER BY finterid") : billsWithoutStamps(),
            QStringLiteral("SELECT * FROM icstockbillentry ORDER BY finterid, fentryid"),
            QStringLiteral(
                "SELECT fitemid, fstockid, round(fqty, 6), round(famount, 6) FROM tblTimeStock ORDER BY fitemid, fstockid"),
            QStringLiteral("SELECT * FROM tblBillNoAdd ORDER BY ftypeid, fOrder"),
            QStringLiteral("SELECT * FROM tblMaxBillNo ORDER BY ftypeid"),
            QStringLiteral("SELECT * FROM tblMaxNum ORDER BY ftablename"),
        };
        for (const QString &sql : tables) {
            QSqlQuery query(m_db);
            EXPECT_TRUE(query.exec(sql)) << qPrintable(sql);
            while (query.next()) {
                for (int i = 0; i < query.record().count(); ++i)
                    text += query.value(i).toString() + u'|';
                text += u'\n';
            }
            text += QStringLiteral("--\n");
        }
        return text;
    }

    std::unique_ptr<Bills::BillEngine> m_engine;

private:
    QString billsWithoutStamps()
    {
        QStringList columns;
        QSqlQuery query(m_db);
        EXPECT_TRUE(query.exec(QStringLiteral("SELECT name FROM pragma_table_info('icstockbill') WHERE name <> 'fChangeStamp'")));
        while (query.next())
            columns.append(QLatin1Char('"') + query.value(0).toString() + QLatin1Char('"'));
        return QStringLiteral("SELECT %1 FROM icstockbill ORDER BY finterid").arg(columns.join(u", "));
    }
};

} // namespace Dovrak::Testing
