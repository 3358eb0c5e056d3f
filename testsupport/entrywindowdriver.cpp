/*
 * Acts as the user of the bill windows in tests, by sending focus, keystrokes and clicks to
 * controls found by their object names. withEntryWindow and withBillList first register a handler
 * with whenOpen and then call `open`; the handler receives the window, runs the test's steps on it
 * and closes it if they left it visible. EntryWindowDriver is what those steps work with in the
 * entry window, and it keeps a plain pointer to that window, so it must not be used after the
 * window is gone. Failures are reported through gtest.
 */
#include "testsupport/entrywindowdriver.h"

#include "bills/windows/billlistgrid.h"
#include "bills/windows/frmmainbill.h"
#include "bills/windows/frmmainbillfind.h"
#include "bills/windows/frmmainbillresult.h"
#include "bills/windows/lookupwidgets.h"
#include "common/ui/listgrid.h"
#include "common/ui/listgridmodel.h"
#include "common/ui/sheet.h"
#include "testsupport/modal.h"
#include "testsupport/testenvironment.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

namespace Dovrak::Testing {

Sheet *EntryWindowDriver::grid() const
{
    return control<Sheet>(m_window, QStringLiteral("fps1"));
}

QString EntryWindowDriver::cell(int row, int column) const
{
    Sheet *sheet = grid();
    return sheet ? sheet->sheetModel()->text(row, column) : QString();
}

QString EntryWindowDriver::total(int column) const
{
    Sheet *totals = control<Sheet>(m_window, QStringLiteral("fps2"));
    return totals ? totals->sheetModel()->text(0, column) : QString();
}

QAction *EntryWindowDriver::action(const QString &name) const
{
    return m_window->findChild<QAction *>(name);
}

Bills::HeaderCombo *EntryWindowDriver::header(int index) const
{
    return control<Bills::HeaderCombo>(m_window, QStringLiteral("td(%1)").arg(index));
}

QString EntryWindowDriver::billNumber() const
{
    auto *number = control<QLineEdit>(m_window, QStringLiteral("txtBillNo"));
    return number ? number->text() : QString();
}

void EntryWindowDriver::activate()
{
    Testing::activate(m_window);
}

void EntryWindowDriver::at(int row, int column)
{
    Sheet *sheet = grid();
    if (!sheet)
        return;
    sheet->setFocus();
    sheet->setCurrentCell(row, column);
    // Events queued by the focus and cell change are handled before the caller sends keys, so the
    // keys meet the cell just chosen.
    QCoreApplication::processEvents();
}

void EntryWindowDriver::type(int row, int column, const QString &text)
{
    at(row, column);
    keys(text);
    key(Qt::Key_Tab);
}

void EntryWindowDriver::field(int index, const QString &code)
{
    Bills::HeaderCombo *combo = header(index);
    if (!combo)
        return;
    combo->setFocus();
    keys(code);
    key(Qt::Key_Tab);
}

void EntryWindowDriver::fillHeader(const QList<std::pair<int, QString>> &fields)
{
    for (const auto &[index, code] : fields)
        field(index, code);
}

void EntryWindowDriver::fillLine(int row, const QList<std::pair<int, QString>> &cells)
{
    for (const auto &[column, text] : cells)
        type(row, column, text);
}

QStringList EntryWindowDriver::save()
{
    QAction *saving = action(QStringLiteral("Save"));
    if (!saving) {
        // ADD_FAILURE does not leave the function, hence the return. The empty list also stands
        // for a save that showed no message, but here the test has already failed.
        ADD_FAILURE() << "the window has no Save";
        return {};
    }
    messages().clear();
    saving->trigger();
    return messages().texts();
}

void EntryWindowDriver::pickItems(int row, const QStringList &codes, const QList<double> &quantities)
{
    bool handedOver = false;
    // The handler is registered before F7 is pressed at the end of the method, because the picker
    // comes up in answer to that key.
    whenOpen<QDialog>(
        [&](QDialog *picker) {
            Testing::activate(picker);
            auto *list = control<ListGrid>(picker, QStringLiteral("vsf1"));
            if (list) {
                const ListGridModel *model = list->listModel();
                for (const QString &code : codes) {
                    bool found = false;
                    // Rows are searched top down and each row from left to right. `found` stands
                    // in both loop conditions, so the first match ends the search and a code that
                    // shows up in several cells is taken once.
                    for (int r = 0; r < model->rowCount() && !found; ++r) {
                        for (int column = 0; column < model->columnCount() && !found; ++column) {
                            if (model->text(r, column) == code) {
                                list->setCurrentRow(r);
                                QTest::keyClick(list, Qt::Key_Return);
                                found = true;
                            }
                        }
                    }
                    EXPECT_TRUE(found) << "the picker lists " << qPrintable(code);
                }
            }
            if (!quantities.isEmpty()) {
                QWidget *frame = control<QWidget>(picker, QStringLiteral("Frame3"));
                Sheet *gathered = frame ? frame->findChild<Sheet *>() : nullptr;
                // EXPECT_NE lets the handler go on after a failure, so the pointer is tested again
                // before use and the picker still gets closed below.
                EXPECT_NE(gathered, nullptr) << "the picker gathers the chosen items";
                if (gathered) {
                    EXPECT_EQ(gathered->sheetModel()->rowCount(), codes.size());
                    // Quantities go into column 6, counted from 0, and the smaller count bounds
                    // the loop: with three quantities and two gathered rows, rows 0 and 1 are
                    // filled and the third is left out.
                    for (int r = 0; r < quantities.size() && r < gathered->sheetModel()->rowCount(); ++r)
                        gathered->sheetModel()->setData(gathered->sheetModel()->index(r, 6), quantities.at(r));
                }
            }
            // The click may close or delete the picker. The QPointer turns null on deletion, which
            // the plain `picker` pointer would not show.
            QPointer<QDialog> open(picker);
            auto *add = control<QPushButton>(picker, QStringLiteral("cmdAddItem"));
            if (add) {
                QTest::mouseClick(add, Qt::LeftButton);
                handedOver = true;
            }
            if (open && open->isVisible())
                open->reject();
        },
        QStringLiteral("frmBasicInfoList"));
    // Column 1 is the item cell, and the cursor has to be there before F7 is sent.
    at(row, 1);
    key(Qt::Key_F7);
    // handedOver is set once cmdAddItem has been clicked, so this fails when no picker came up as
    // well as when the button was not found.
    EXPECT_TRUE(handedOver) << "the item picker came up and handed the items over";
    activate();
}

bool withEntryWindow(const std::function<void()> &open, const std::function<void(EntryWindowDriver &)> &steps)
{
    bool ran = false;
    whenOpen<Bills::frmMainBill>([&](Bills::frmMainBill *window) {
        ran = true;
        // Within the handler `open` is this window pointer and hides the function parameter of the
        // same name; the `open()` after the handler calls the parameter.
        QPointer<Bills::frmMainBill> open(window);
        EntryWindowDriver driver(window);
        driver.activate();
        steps(driver);
        if (open && open->isVisible())
            open->reject();
    });
    open();
    return ran;
}

bool withBillList(const std::function<void()> &open, const std::function<void(Bills::frmMainBillFind *)> &criteria,
                  const std::function<void(Bills::frmMainBillResult *)> &steps)
{
    bool ran = false;
    whenOpen<Bills::frmMainBillFind>([&](Bills::frmMainBillFind *find) {
        QPointer<Bills::frmMainBillFind> openFind(find);
        if (criteria)
            criteria(find);
        // The list's handler is registered after the criteria are filled in and before cmdXPOK is
        // clicked, since that click is what brings the list up.
        whenOpen<Bills::frmMainBillResult>([&](Bills::frmMainBillResult *list) {
            ran = true;
            QPointer<Bills::frmMainBillResult> openList(list);
            steps(list);
            if (openList && openList->isVisible())
                openList->MenuFileExit_Click();
        });
        auto *ok = control<QAbstractButton>(find, QStringLiteral("cmdXPOK"));
        if (ok)
            QTest::mouseClick(ok, Qt::LeftButton);
        // By now the list's steps are done if a list came up. A query window still showing is
        // closed here, whether or not it led to a list.
        if (openFind && openFind->isVisible())
            openFind->cmdXPClose_Click();
    });
    open();
    return ran;
}

bool selectBill(Bills::frmMainBillResult *list, int id)
{
    Bills::BillListGrid *rows = list->grid();
    rows->clearSelection();
    bool first = true;
    for (int row = 0; row < list->lineRows(); ++row) {
        // Column 0 of the list holds the bill id, and a bill with several lines repeats it on
        // each. With ids 7, 9, 7 and `id` 7, row 0 becomes current and rows 0 and 2 are selected.
        if (rows->listModel()->value(row, 0).toInt() != id)
            continue;
        if (first)
            rows->setCurrentRow(row);
        first = false;
        // Select adds to what is already selected, so earlier lines of the bill stay chosen, and
        // Rows widens the one index to its whole row.
        rows->selectionModel()->select(rows->listModel()->index(row, 3), QItemSelectionModel::Select | QItemSelectionModel::Rows);
    }
    EXPECT_FALSE(first) << "bill " << id << " is listed";
    return !first;
}

} // namespace Dovrak::Testing
