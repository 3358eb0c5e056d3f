/*
 * Sets up a small account set, a fixed date and a filled session, then lets a test drive the bill
 * entry window with keystrokes and read its cells back. SetUp ends by publishing the session, so
 * the component's class is created from values already in place. TearDown removes the window
 * before the connections, the clock and the session it ran on. The helpers that look up controls
 * go through m_window, so open or openNew must come before them. storedTransfer needs no window:
 * it writes its bill through the engine.
 */
#include "bills/windows/tests/entrywindowtesting.h"

#include "bills/core/billcomponent.h"
#include "bills/core/billengine.h"
#include "bills/windows/lookupwidgets.h"
#include "common/platform/clock.h"
#include "common/session/session.h"
#include "common/session/sessionsettings.h"
#include "common/ui/sheet.h"
#include "testsupport/testenvironment.h"

#include <QAction>
#include <QGuiApplication>
#include <QLineEdit>
#include <QTest>

namespace Dovrak::Bills::Testing {

using namespace Qt::Literals::StringLiterals;

void EntryWindowTest::SetUp()
{
    // The base runs first because m_path and the database that exec writes to come from it.
    AccountSetTest::SetUp();
    Clock::setNow(QDateTime(QDate(2024, 3, 15), QTime(10, 0)));
    Session &s = session();
    s = Session();
    s.connectionString = m_path;
    s.accountSetFile = m_path;
    s.loginUserId = u"1"_s;
    s.loginUserName = u"管理员"_s;
    s.userType = 1;
    s.gCurrentYear = 2024;
    s.gCurrentPeriod = 3;
    s.intZeroNumber = 2;
    s.intPriceNumber = 2;
    // The ids tie the tables together: 200 and 201 come back in tblStock, 7 and 8 in icitem, and
    // tblTimeStock refers to both kinds.
    exec(u"INSERT INTO tblItem (fitemid, fnumber, fname, fitemclassid, fisdetail) VALUES (200, '001', '主仓库', 4, 1), "
         "(201, '002', '工地仓库', 4, 1), (300, 'E01', '张工', 9, 1), "
         "(7, '01.007', '螺纹钢', 3, 1), (8, '01.008', '水泥', 3, 1)"_s);
    exec(u"INSERT INTO tblStock (fitemid, fnumber, fname) VALUES (200, '001', '主仓库'), (201, '002', '工地仓库')"_s);
    exec(u"INSERT INTO icitem (fitemid, fnumber, fname, fmodel, funit) VALUES (7, '01.007', '螺纹钢', 'HRB400', '吨'), "
         "(8, '01.008', '水泥', 'P.O 42.5', '袋')"_s);
    // The unit costs that follow are 100 / 10 = 10 for steel and 80 / 20 = 4 for cement.
    exec(u"INSERT INTO tblTimeStock (fitemid, fstockid, fqty, famount) VALUES (7, 200, 10, 100), (8, 200, 20, 80)"_s);
    publishSession();
}

void EntryWindowTest::publishSession()
{
    // What the login publishes, read by the component when its class is created.
    SessionSettings::publishSystemSetup(session(), Dovrak::Testing::programFolder());
    SessionSettings::publishUser(session());
    BillComponent::of(9).initialise();
}

void EntryWindowTest::TearDown()
{
    // A window with unsaved changes asks before it closes, so the answer No is queued first. The
    // reset drops the window whether or not reject hid it.
    if (m_window) {
        Dovrak::Testing::messages().answerNext(MessageAnswer::No);
        m_window->reject();
        m_window.reset();
    }
    for (const BillKind &kind : billKinds())
        BillComponent::of(kind.type).closeDB();
    Clock::reset();
    session() = Session();
    AccountSetTest::TearDown();
}

frmMainBill *EntryWindowTest::open(BillContext &context)
{
    m_window = std::make_unique<frmMainBill>(context);
    // Clears a maximised state first, so that the fixed size takes effect.
    m_window->setWindowState(Qt::WindowNoState);
    m_window->resize(1100, 600);
    m_window->show();
    QApplication::setActiveWindow(m_window.get());
    // On a real X server without a window manager (the screen tests) the window system makes no
    // window active: the application's active window is what the keys and the focus follow.
    if (QGuiApplication::platformName() == u"xcb")
        EXPECT_TRUE(QTest::qWaitForWindowExposed(m_window.get()));
    else
        EXPECT_TRUE(QTest::qWaitForWindowActive(m_window.get()));
    return m_window.get();
}

frmMainBill *EntryWindowTest::openNew(int billType)
{
    // The window takes the context by reference, so it is kept in a member that outlives this
    // call.
    m_context = std::make_unique<BillContext>(billType);
    return open(*m_context);
}

void EntryWindowTest::close()
{
    m_window->reject();
    // A window still visible has refused to close; it is kept so the test can go on with it.
    if (!m_window->isVisible())
        m_window.reset();
}

QAction *EntryWindowTest::action(const QString &name) const
{
    QAction *found = m_window->findChild<QAction *>(name);
    EXPECT_NE(found, nullptr) << "no action " << name.toStdString();
    return found;
}

Sheet *EntryWindowTest::grid() const
{
    return control<Sheet>(u"fps1"_s);
}

QString EntryWindowTest::cellText(int row, int column) const
{
    return grid()->sheetModel()->text(row, column);
}

QString EntryWindowTest::total(int column) const
{
    return control<Sheet>(u"fps2"_s)->sheetModel()->text(0, column);
}

void EntryWindowTest::moveTo(int row, int column)
{
    Sheet *sheet = grid();
    sheet->setFocus();
    sheet->setCurrentCell(row, column);
    // Delivers pending events before the next key is sent.
    QCoreApplication::processEvents();
}

void EntryWindowTest::typeKeys(const QString &text)
{
    Dovrak::Testing::keys(text);
}

void EntryWindowTest::press(Qt::Key key, Qt::KeyboardModifiers modifiers)
{
    Dovrak::Testing::key(key, modifiers);
}

void EntryWindowTest::typeCell(int row, int column, const QString &text, bool leave)
{
    moveTo(row, column);
    typeKeys(text);
    if (leave)
        press(Qt::Key_Tab);
}

void EntryWindowTest::typeCombo(int index, const QString &code)
{
    auto *combo = control<HeaderCombo>(u"td(%1)"_s.arg(index));
    combo->setFocus();
    QCoreApplication::processEvents();
    // Selecting the old text makes the typed code replace it instead of adding to it.
    combo->lineEdit()->selectAll();
    typeKeys(code);
    press(Qt::Key_Tab);
}

void EntryWindowTest::fillTransfer(double qty, double price)
{
    typeCombo(1, u"001"_s);
    typeCombo(2, u"002"_s);
    typeCell(0, 1, u"01.007"_s);
    // QString::number keeps six significant digits, so 1234567 would be typed as 1.23457e+06.
    typeCell(0, 5, QString::number(qty));
    moveTo(0, 6);
    typeKeys(QString::number(price));
    press(Qt::Key_Tab);
}

qint64 EntryWindowTest::storedTransfer(const QList<std::pair<int, double>> &lines, bool red, bool checked)
{
    BillEngine engine(m_db);
    BillDraft draft;
    draft.billType = 9;
    draft.date = QDate(2024, 3, 5);
    draft.rob = red ? 1 : 0;
    // fstockid2 is the warehouse the goods leave, fstockid1 the one that receives them.
    draft.headerFields = {
        {u"fstockid2"_s, MainWarehouse}, {u"fstockid1"_s, SiteWarehouse}, {u"femperid"_s, 0}, {u"fexplanation"_s, u""_s}};
    draft.lineColumns = {u"fitemid"_s, u"fqty"_s, u"fprice"_s, u"famount"_s, u"fPriceKept"_s};
    const double sign = red ? -1 : 1;
    // The values must follow the order of lineColumns. A red line of 2 steel becomes quantity -2,
    // price 10, amount -20.
    for (const auto &[item, qty] : lines)
        draft.lines.append({0, {item, sign * qty, 10.0, sign * qty * 10, 1}});
    SaveOptions options;
    options.operatorId = 1;
    options.year = 2024;
    options.period = 3;
    // The callback answers true to a negative stock warning, so no prompt is involved.
    const Result<SavedBill> saved = engine.insertBill(draft, options, [](const NegativeStockWarning &) { return true; });
    EXPECT_TRUE(saved.ok()) << qPrintable(saved.error());
    if (checked) {
        EXPECT_TRUE(engine.checkBill({saved->interId}, 1).ok());
    }
    return saved->interId;
}

QStringList EntryWindowTest::messageTexts() const
{
    return Dovrak::Testing::messages().texts();
}

} // namespace Dovrak::Bills::Testing
