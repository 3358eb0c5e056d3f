#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <utility>

class QAction;

namespace Dovrak {
class Sheet;
namespace Bills {
class frmMainBill;
class frmMainBillFind;
class frmMainBillResult;
class HeaderCombo;
} // namespace Bills
} // namespace Dovrak

// Drives the bill windows that every bill kind shares as a store keeper meets them: the entry window
// frmMainBill opened modally from a menu command or a list, its header look-ups, lines typed into
// the grid and the item picker, the save; the query window frmMainBillFind and the list
// frmMainBillResult it opens, and the selection of a bill's lines there (dovrak_testsupport_bills).
//
//     const bool ran = Testing::withEntryWindow([&] { main.action(u"MenuDB"_s)->trigger(); },
//         [&](Testing::EntryWindowDriver &bill) {
//             bill.field(1, u"01"_s);
//             bill.type(0, 1, u"01.001"_s);
//             bill.type(0, 5, u"2"_s);
//             EXPECT_EQ(bill.save(), QStringList{u"数据保存成功！"_s});
//         });
//     ASSERT_TRUE(ran);
namespace Dovrak::Testing {

class EntryWindowDriver
{
public:
    explicit EntryWindowDriver(Bills::frmMainBill *window) : m_window(window) { }

    Bills::frmMainBill *window() const { return m_window; }
    // The line grid fps1, its text of a cell, and the total row (fps2) of a column.
    Sheet *grid() const;
    QString cell(int row, int column) const;
    QString total(int column) const;
    // A command of the window (Save, Copy, Red, Preview, MenuCGIn, …); null when the kind lacks it.
    QAction *action(const QString &name) const;
    // The header look-up td(index); fails the test when it is missing.
    Bills::HeaderCombo *header(int index) const;
    // The bill number box txtBillNo.
    QString billNumber() const;

    // The window takes the keyboard, as it does on a desktop.
    void activate();
    // Puts the cursor in a cell of the grid.
    void at(int row, int column);
    // Types into a cell as a person does: moves there, types, and leaves it with Tab.
    void type(int row, int column, const QString &text);
    // A header look-up: focuses td(index), types the code and leaves it with Tab.
    void field(int index, const QString &code);
    // The header look-ups in order: {{1, "01"}, {2, "02"}}.
    void fillHeader(const QList<std::pair<int, QString>> &fields);
    // A line typed cell by cell, in the order given: {{1, "01.001"}, {5, "2"}, {6, "3900"}}.
    void fillLine(int row, const QList<std::pair<int, QString>> &cells);
    // Triggers Save and returns the messages it showed (the message recorder is emptied first).
    QStringList save();

    // Chooses items in the item picker frmBasicInfoList that F7 opens in the item cell of `row`:
    // each code is looked up in every column of the picker's list and taken with Return; then, when
    // quantities are given, they go into the picker's gathered lines (one per code, in order); then
    // 添加 (cmdAddItem) hands them over. The entry window takes the keyboard again afterwards.
    void pickItems(int row, const QStringList &codes, const QList<double> &quantities = {});

private:
    Bills::frmMainBill *m_window;
};

// Runs `steps` in the entry window that `open` brings up (a menu command, showEntryWindow, a list's
// command), modally as a person meets it, and closes the window after them when the steps did not;
// a question about unsaved changes is the steps' to answer (messages().answerNext). False when no
// entry window came up.
bool withEntryWindow(const std::function<void()> &open, const std::function<void(EntryWindowDriver &)> &steps);

// Opens a bill list as a person does: `open` brings up the query window, `criteria` fills it (may be
// empty), 确定 (cmdXPOK) is pressed, and `steps` run in the list window; the list is closed after them
// when the steps did not (MenuFileExit). False when no list came up.
bool withBillList(const std::function<void()> &open, const std::function<void(Bills::frmMainBillFind *)> &criteria,
                  const std::function<void(Bills::frmMainBillResult *)> &steps);

// Selects every line of bill `id` in a list, the first of them current, and nothing else. Fails the
// test and returns false when the list does not hold the bill.
bool selectBill(Bills::frmMainBillResult *list, int id);

} // namespace Dovrak::Testing
