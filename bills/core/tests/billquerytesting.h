#pragma once

#include "bills/core/billlistquery.h"
#include "bills/core/tests/billfixtures.h"

#include <QSet>

namespace Dovrak::Testing {

// Transfer bills to find, saved through the engine on a new account set:
//   A  2024-03-05  main → site   line 1: item 7 (01.007 螺纹钢) 10 units, memo "急用"
//                                line 2: item 8 (01.008 水泥)   2 units, memo "x' or '1'='1"
//   B  2024-03-20  main → site   line 1: item 8 5 units, no memo, batch "B%1"
//   C  2024-02-28  site → main   line 1: item 7 1 unit, memo "50%_off"
// Lines are named by bill and line ("A1", "A2", "B1", "C1").
class BillQueryTest : public EngineTest
{
protected:
    void SetUp() override
    {
        EngineTest::SetUp();
        exec(QStringLiteral("INSERT INTO tblItem (fitemid, fnumber, fname, fitemclassid, fisdetail) VALUES "
                            "(7, '01.007', '螺纹钢', 3, 1), (8, '01.008', '水泥', 3, 1)"));
        exec(QStringLiteral("INSERT INTO icitem (fitemid, fnumber, fname, fmodel, funit) VALUES "
                            "(7, '01.007', '螺纹钢', 'HRB400', '吨'), (8, '01.008', '水泥', 'P.O 42.5', '袋')"));
        // Stock to move, so that no transfer is refused.
        save(billDraft(Receipt, MainWarehouse, 0, {{7, 100, 1000}, {8, 100, 500}}, QDate(2024, 1, 2)));
        save(billDraft(Receipt, SiteWarehouse, 0, {{7, 100, 1000}}, QDate(2024, 1, 2)));

        m_a = saveTransfer(
            QDate(2024, 3, 5), SiteWarehouse, MainWarehouse,
            {{7, 10, 100, QStringLiteral("急用"), QString()}, {8, 2, 10, QStringLiteral("x' or '1'='1"), QString()}});
        m_b = saveTransfer(QDate(2024, 3, 20), SiteWarehouse, MainWarehouse, {{8, 5, 25, QString(), QStringLiteral("B%1")}});
        m_c = saveTransfer(QDate(2024, 2, 28), MainWarehouse, SiteWarehouse, {{7, 1, 10, QStringLiteral("50%_off"), QString()}});
    }

    struct MemoLine
    {
        int item;
        double qty;
        double amount;
        QString memo;
        QString batch;
    };
    qint64 saveTransfer(const QDate &date, int stock1, int stock2, const QList<MemoLine> &lines)
    {
        Bills::BillDraft draft;
        draft.billType = Transfer;
        draft.date = date;
        draft.headerFields = {{QStringLiteral("fstockid1"), stock1}, {QStringLiteral("fstockid2"), stock2}};
        draft.lineColumns = {QStringLiteral("fitemid"), QStringLiteral("fqty"),    QStringLiteral("fprice"),
                             QStringLiteral("famount"), QStringLiteral("fmemory"), QStringLiteral("fbatchno")};
        for (const MemoLine &line : lines)
            draft.lines.append({0, {line.item, line.qty, line.amount / line.qty, line.amount, line.memo, line.batch}});
        return save(draft);
    }

    // The lines a list query finds, named as above.
    QSet<QString> find(const Query::Condition &criteria, const Query::Condition &main = {})
    {
        Bills::ListQuery query;
        query.billType = Transfer;
        query.viewName = QStringLiteral("vDB");
        query.criteria = criteria;
        query.main = main;
        const Result<Bills::BillList> list = Bills::queryBillList(m_db, query);
        EXPECT_TRUE(list.ok()) << qPrintable(list.error());
        QSet<QString> lines;
        if (!list)
            return lines;
        for (const Bills::BillListRow &row : list->rows)
            lines.insert(billName(row.billId) + QString::number(row.entryId));
        return lines;
    }
    QString billName(qint64 id) const
    {
        return id == m_a ? QStringLiteral("A")
            : id == m_b  ? QStringLiteral("B")
            : id == m_c  ? QStringLiteral("C")
                         : QStringLiteral("?");
    }

    qint64 m_a = 0;
    qint64 m_b = 0;
    qint64 m_c = 0;
};

inline QSet<QString> lines(std::initializer_list<const char *> names)
{
    QSet<QString> set;
    for (const char *name : names)
        set.insert(QString::fromLatin1(name));
    return set;
}

} // namespace Dovrak::Testing

inline void PrintTo(const QSet<QString> &set, std::ostream *out)
{
    QStringList sorted(set.begin(), set.end());
    sorted.sort();
    *out << '{' << sorted.join(u',').toStdString() << '}';
}
