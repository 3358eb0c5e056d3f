// Random histories of bills kept open in several entry windows at once (bill models), each changed and
// saved again and again while other windows and the bill list save, check, cancel and restore the same
// bills: a save either stores the bill as its window shows it (a window that opens the bill afresh
// shows the same lines, ids and values) or is refused and changes nothing, and current stock stays a
// rebuild from the bills after every step.

#include "bills/core/billengine.h"
#include "bills/core/billmodel.h"
#include "bills/core/codelookup.h"
#include "bills/core/tests/billfixtures.h"
#include "common/session/session.h"
#include "common/stock/tests/stockcheck.h"
#include "testsupport/storedtext.h"

#include <QRandomGenerator>

#include <memory>
#include <vector>

using namespace Dovrak;
using namespace Qt::Literals::StringLiterals;

namespace {

using Bills::Role::Amount;
using Bills::Role::Qty;

constexpr int WindowItems[] = {7, 8, 9, 10};

// One entry window: the bill it shows and where it came from, and the bill as it was last opened.
struct Window
{
    Bills::BillContext context;
    std::unique_ptr<Bills::BillModel> bill;
    std::unique_ptr<Bills::BillModel> asOpened;
};

class OpenWindows : public Testing::EngineTest, public ::testing::WithParamInterface<quint32>
{
protected:
    void SetUp() override
    {
        Testing::EngineTest::SetUp();
        session().userType = 1;
        // The bills name their warehouses alone.
        exec(u"UPDATE tblBillInfo SET fCanNull = 1 WHERE fFieldName NOT IN ('fstockid1', 'fstockid2')"_s);
        for (const int item : WindowItems) {
            exec(u"INSERT INTO tblItem (fitemid, fnumber, fname, fitemclassid, fisdetail) VALUES (?, ?, '材料', 3, 1)"_s,
                 {item, itemCode(item)});
            exec(u"INSERT INTO icitem (fitemid, fnumber, fname, funit) VALUES (?, ?, '材料', '件')"_s, {item, itemCode(item)});
        }
    }

    int pick(int bound) { return int(m_random.bounded(bound)); }
    static QString itemCode(int item) { return u"01.%1"_s.arg(item, 3, 10, QChar(u'0')); }

    // A new bill of a random kind saved through the engine, as another window saves one.
    void saveANewBill()
    {
        static const int types[] = {Testing::Receipt, Testing::Issue, Testing::Transfer};
        const int type = types[pick(3)];
        QList<Testing::TestLine> lines;
        for (int i = 0, count = 1 + pick(5); i < count; ++i) {
            const double qty = 1 + pick(20);
            lines.append({WindowItems[pick(4)], qty, qty * (1 + pick(9))});
        }
        const Bills::BillDraft draft = Testing::billDraft(type, Testing::MainWarehouse,
                                                          type == Testing::Transfer ? Testing::SiteWarehouse : 0, lines);
        m_bills.append({save(draft), type});
    }

    // Opens a stored bill in a new window (a bill another window may show too).
    void openAWindow()
    {
        const auto &[id, type] = m_bills.at(pick(int(m_bills.size())));
        Window window{Bills::BillContext{type, Bills::BillMode::Modify, id}, std::make_unique<Bills::BillModel>(entryModel(type)),
                      std::make_unique<Bills::BillModel>(entryModel(type))};
        if (open(window))
            m_windows.push_back(std::move(window));
    }
    bool open(Window &window)
    {
        return window.bill->load(m_db, window.context).ok() && window.asOpened->load(m_db, window.context).ok();
    }

    // What a user does to the lines of a window: a quantity typed (the amount following), a line
    // dropped, copied or added, or a quantity and amount typed back as the bill was opened with.
    void editAWindow()
    {
        const Window &window = m_windows[size_t(pick(int(m_windows.size())))];
        Bills::BillModel &bill = *window.bill;
        const int rows = bill.rowCount();
        const int qty = bill.layout().roleColumn(Qty);
        const int amount = bill.layout().roleColumn(Amount);
        const int row = rows == 0 ? 0 : pick(rows);
        switch (pick(6)) {
        case 0: {
            if (rows == 0 || bill.entryId(row) == 0)
                break;
            const Bills::BillModel &opened = *window.asOpened;
            for (int was = 0; was < opened.rowCount(); ++was) {
                if (opened.entryId(was) == bill.entryId(row)) {
                    bill.setCell(row, qty, opened.cell(was, qty));
                    bill.setCell(row, amount, opened.cell(was, amount));
                }
            }
            break;
        }
        case 1: {
            if (rows == 0 || !bill.isLine(row))
                break;
            const double typed = 1 + pick(20);
            bill.setCell(row, qty, Bills::BillCell::number(typed));
            bill.setCell(row, amount, Bills::BillCell::number(typed * 3));
            break;
        }
        case 2:
            if (rows > 1)
                bill.removeRow(row);
            break;
        case 3:
            if (rows > 0 && bill.isLine(row))
                ASSERT_TRUE(bill.copyRow(m_db, row).ok());
            break;
        default: {
            bill.insertRow(row);
            const auto item = Bills::checkItemNumber(m_db, Bills::CodeKind::ClassRecord, 3, itemCode(WindowItems[pick(4)]));
            ASSERT_TRUE(item.ok() && item->has_value());
            bill.setItem(row, **item);
            bill.setCell(row, qty, Bills::BillCell::number(2));
            bill.setCell(row, amount, Bills::BillCell::number(6));
            break;
        }
        }
    }

    // A window's lines as its save stores them: each line's id and values, in order.
    static QString linesOf(const Bills::BillModel &bill)
    {
        const Result<Bills::BillDraft> draft = bill.makeDraft();
        EXPECT_TRUE(draft.ok()) << qPrintable(draft.error());
        QStringList lines;
        for (const Bills::BillLine &line : draft->lines) {
            QStringList values{QString::number(line.entryId)};
            for (const QVariant &value : line.values)
                values.append(Testing::storedText(value.typeId() == QMetaType::Int ? QVariant(value.toLongLong()) : value));
            lines.append(values.join(u'|'));
        }
        return lines.join(u',');
    }

    // Saves a window: stored as it shows, or refused with nothing changed.
    void saveAWindow()
    {
        Window &window = m_windows[size_t(pick(int(m_windows.size())))];
        const QString lines = u"SELECT * FROM icstockbillentry WHERE finterid = ? ORDER BY fentryid"_s;
        const QString before = Testing::rowsText(m_db, lines, {window.context.billId});
        const Result<Bills::SavedBill> saved = window.bill->save(*m_engine, window.context, Testing::saveOptions(),
                                                                 Testing::keepTheBill);
        if (!saved) {
            ASSERT_FALSE(Testing::failedWithError(saved)) << qPrintable(saved.error());
            EXPECT_EQ(Testing::rowsText(m_db, lines, {window.context.billId}), before) << qPrintable(saved.error());
            ++m_refused;
            // As the user is told: the bill is opened again, and the window goes on from it.
            open(window);
            return;
        }
        ++m_saved;
        Bills::BillModel reopened = entryModel(window.context.billType);
        ASSERT_TRUE(reopened.load(m_db, window.context).ok());
        EXPECT_EQ(linesOf(reopened), linesOf(*window.bill)) << "the window shows what its save stored";
    }

    // Another writer: the bill list checks and unchecks, cancels and restores bills, each raising
    // their change stamps.
    void changeStates()
    {
        const qint64 id = m_bills.at(pick(int(m_bills.size()))).first;
        // Mostly undone soon after, so that most bills stay open to change.
        switch (pick(6)) {
        case 0:
            m_engine->checkBill({id}, 1);
            break;
        case 1:
            m_engine->cancelBill({id}, nullptr, Testing::saveOptions(), Testing::keepTheBill);
            break;
        case 2:
        case 3:
            m_engine->unCheckBill({id});
            break;
        default:
            m_engine->unCancelBill({id}, nullptr, Testing::saveOptions(), Testing::keepTheBill);
            break;
        }
    }

    void step()
    {
        if (m_bills.isEmpty() || pick(8) == 0)
            return saveANewBill();
        if (m_windows.size() < 2 || pick(6) == 0) {
            if (m_windows.size() >= 4)
                m_windows.erase(m_windows.begin() + pick(int(m_windows.size())));
            return openAWindow();
        }
        switch (pick(10)) {
        case 0:
        case 1:
        case 2:
        case 3:
            return editAWindow();
        case 4:
        case 5:
        case 6:
        case 7:
        case 8:
            return saveAWindow();
        default:
            return changeStates();
        }
    }

    QRandomGenerator m_random{GetParam()};
    QList<std::pair<qint64, int>> m_bills; // id and kind
    std::vector<Window> m_windows;
    int m_saved = 0;
    int m_refused = 0;
};

TEST_P(OpenWindows, EachSaveStoresWhatItsWindowShowsOrChangesNothing)
{
    for (int i = 0; i < 300; ++i) {
        ASSERT_NO_FATAL_FAILURE(step()) << "step " << i;
        ASSERT_TRUE(Testing::stockIsARebuild(m_db)) << "after step " << i;
    }
    EXPECT_GT(m_saved, 20);
    EXPECT_GT(m_refused, 2) << "windows left behind by another save";
}

INSTANTIATE_TEST_SUITE_P(Seeds, OpenWindows, ::testing::Range(quint32(1), quint32(9)));

} // namespace
