#pragma once

#include "common/ui/sheet.h"
#include "testsupport/qstringprinting.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QStringList>
#include <QTest>

// Walks every list cell of an editable sheet as a user who changes nothing: for a test of a window
// whose sheet holds list cells (header-only: the tests that use it link the sheet's library).
namespace Dovrak::Testing {

// The text of every cell of the sheet, hidden ones included.
inline QStringList sheetCellTexts(const SheetModel &model)
{
    QStringList texts;
    for (int row = 0; row < model.rowCount(); ++row) {
        for (int column = 0; column < model.columnCount(); ++column)
            texts.append(model.text(row, column));
    }
    return texts;
}

// The list cell being typed into, if any.
inline QComboBox *openComboEditor(Sheet &sheet)
{
    for (QComboBox *combo : sheet.findChildren<QComboBox *>()) {
        if (combo->isVisible())
            return combo;
    }
    return nullptr;
}

// Walks one list cell with the value it holds (see comboCellsChangedWithoutAChoice).
inline QStringList comboCellChangedWithoutAChoice(Sheet &sheet, int row, int column)
{
    SheetModel &model = *sheet.sheetModel();
    QStringList problems;
    const QString shown = model.text(row, column);
    const auto where = [&](const char *gesture) {
        return QStringLiteral("(%1, %2) %3 on %4: ").arg(row).arg(column).arg(QString::fromLatin1(gesture), shown);
    };
    const QStringList before = sheetCellTexts(model);

    // Open the list, look, Escape it and the cell.
    if (!sheet.setCurrentCell(row, column))
        return {where("enter") + QStringLiteral("refused")};
    sheet.setFocus();
    QTest::keyClick(&sheet, Qt::Key_F2);
    QComboBox *combo = openComboEditor(sheet);
    if (!combo)
        return {where("open") + QStringLiteral("no list")};
    combo->showPopup();
    QAbstractItemView *list = combo->view();
    // A text typed into an editable list that is none of its entries is shown in the box alone.
    const QString offered = list->currentIndex().data().toString();
    if (combo->currentText() != shown || (combo->findText(shown) >= 0 && offered != shown))
        problems.append(where("open") + QStringLiteral("shows %1 / %2").arg(combo->currentText(), offered));
    QTest::keyClick(list, Qt::Key_Escape);
    if (QWidget *editor = openComboEditor(sheet))
        QTest::keyClick(editor, Qt::Key_Escape);
    if (const QStringList after = sheetCellTexts(model); after != before)
        problems.append(where("Escape") + QStringLiteral("changed %1 -> %2").arg(before.join(u'|'), after.join(u'|')));

    // Pass through with Enter; what the next cell is given is stored with the sheet's own commit.
    sheet.setCurrentCell(row, column);
    sheet.setFocus();
    QTest::keyClick(&sheet, Qt::Key_F2);
    if (QWidget *editor = openComboEditor(sheet))
        QTest::keyClick(editor, Qt::Key_Return);
    if (!sheet.commitEditing())
        problems.append(where("Enter") + QStringLiteral("refused"));
    if (const QStringList after = sheetCellTexts(model); after != before)
        problems.append(where("Enter") + QStringLiteral("changed %1 -> %2").arg(before.join(u'|'), after.join(u'|')));
    return problems;
}

// The value a list cell is also walked with: one that is not (or no longer) among its entries, as a
// look-up whose entry was renamed or removed since the value was stored.
inline const QString ValueNotInTheList = QStringLiteral("已不在列表中的值");

// For every list cell the user can enter (shown, not locked), with its own value and with a value
// that is not among its entries: opens its list and closes it with Escape, then starts typing into
// it and leaves it with Enter. Neither may change any cell of the sheet; the cell's editor must show
// its value, and the list open on it wherever the list holds it (a fixed list always does). The
// cell's own value is put back after. Returns what went wrong, one line
// a gesture, cell and value; empty when nothing did.
inline QStringList comboCellsChangedWithoutAChoice(Sheet &sheet)
{
    SheetModel &model = *sheet.sheetModel();
    QStringList problems;
    for (int row = 0; row < model.rowCount(); ++row) {
        for (int column = 0; column < model.columnCount(); ++column) {
            if (sheet.isRowHidden(row) || sheet.isColumnHidden(column) || model.isCellLocked(row, column)
                || model.cellType(row, column).kind != CellKind::Combo)
                continue;
            const QVariant own = model.value(row, column);
            const QString values[] = {model.text(row, column), ValueNotInTheList};
            for (const QString &value : values) {
                model.setValue(row, column, value);
                problems += comboCellChangedWithoutAChoice(sheet, row, column);
            }
            model.setValue(row, column, own);
        }
    }
    return problems;
}

} // namespace Dovrak::Testing
