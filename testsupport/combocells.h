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

// For every list cell the user can enter (shown, not locked): opens its list and closes it with
// Escape, then starts typing into it and leaves it with Enter. Neither may change any cell of the
// sheet, and the list must open on the value the cell shows. Returns what went wrong, one line a
// gesture and cell; empty when nothing did.
inline QStringList comboCellsChangedWithoutAChoice(Sheet &sheet)
{
    SheetModel &model = *sheet.sheetModel();
    QStringList problems;
    const auto where = [](int row, int column, const char *gesture) {
        return QStringLiteral("(%1, %2) %3: ").arg(row).arg(column).arg(QString::fromLatin1(gesture));
    };
    for (int row = 0; row < model.rowCount(); ++row) {
        for (int column = 0; column < model.columnCount(); ++column) {
            if (sheet.isRowHidden(row) || sheet.isColumnHidden(column) || model.isCellLocked(row, column)
                || model.cellType(row, column).kind != CellKind::Combo)
                continue;
            const QStringList before = sheetCellTexts(model);
            const QString shown = model.text(row, column);

            // Open the list, look, Escape it and the cell.
            if (!sheet.setCurrentCell(row, column)) {
                problems.append(where(row, column, "enter") + QStringLiteral("refused"));
                continue;
            }
            sheet.setFocus();
            QTest::keyClick(&sheet, Qt::Key_F2);
            QComboBox *combo = openComboEditor(sheet);
            if (!combo) {
                problems.append(where(row, column, "open") + QStringLiteral("no list"));
                continue;
            }
            combo->showPopup();
            QAbstractItemView *list = combo->view();
            const QString offered = list->currentIndex().data().toString();
            if (combo->currentText() != shown || offered != shown)
                problems.append(where(row, column, "open") + QStringLiteral("shows %1 / %2 for %3").arg(combo->currentText(), offered, shown));
            QTest::keyClick(list, Qt::Key_Escape);
            if (QWidget *editor = openComboEditor(sheet))
                QTest::keyClick(editor, Qt::Key_Escape);
            if (const QStringList after = sheetCellTexts(model); after != before)
                problems.append(where(row, column, "Escape") + QStringLiteral("changed %1 -> %2").arg(before.join(u'|'), after.join(u'|')));

            // Pass through with Enter; what the next cell is given is stored with the sheet's own commit.
            sheet.setCurrentCell(row, column);
            sheet.setFocus();
            QTest::keyClick(&sheet, Qt::Key_F2);
            if (QWidget *editor = openComboEditor(sheet))
                QTest::keyClick(editor, Qt::Key_Return);
            sheet.commitEditing();
            if (const QStringList after = sheetCellTexts(model); after != before)
                problems.append(where(row, column, "Enter") + QStringLiteral("changed %1 -> %2").arg(before.join(u'|'), after.join(u'|')));
        }
    }
    return problems;
}

} // namespace Dovrak::Testing
