#pragma once

#include "common/ui/sheet.h"
#include "testsupport/testenvironment.h"

#include <QApplication>
#include <QLineEdit>
#include <QStringList>
#include <QTest>

// Types into a cell of an editable sheet as a person does, key by key, and leaves it: for the tests
// of windows whose sheets take typed figures (header-only: the tests that use it link the sheet's
// library). The sheet's window must be shown and active, so that keys reach the cell's editor.
namespace Dovrak::Testing {

// What became of a text typed into a cell: the messages shown while leaving it, and, when the cell
// refused it, the text its editor still holds and whether the cell is still the active one.
struct TypedCell
{
    QStringList messages;
    bool editorOpen = false;
    QString editorText;
    bool stayed = false; // the active cell is still the one typed into
};

// Moves to the cell, opens it (F2), clears it and types `text` (an empty text empties the cell), then
// leaves it with `leave` (Tab, Return, …). The message recorder is emptied first.
inline TypedCell typeIntoCell(Sheet &sheet, int row, int column, const QString &text, Qt::Key leave = Qt::Key_Tab)
{
    messages().clear();
    TypedCell typed;
    if (!sheet.setCurrentCell(row, column)) {
        typed.messages = messages().texts();
        return typed;
    }
    sheet.setFocus();
    QTest::keyClick(&sheet, Qt::Key_F2);
    auto *editor = qobject_cast<QLineEdit *>(QApplication::focusWidget());
    if (!editor)
        return typed;
    QTest::keyClick(editor, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(editor, Qt::Key_Backspace);
    QTest::keyClicks(editor, text);
    QTest::keyClick(editor, leave);
    QCoreApplication::processEvents(); // Enter in an editor finishes it through a queued call
    typed.messages = messages().texts();
    typed.editorOpen = sheet.isEditing() && editor->isVisible();
    typed.editorText = typed.editorOpen ? editor->text() : QString();
    typed.stayed = sheet.currentRow() == row && sheet.currentColumn() == column;
    return typed;
}

// A text typed into a cell and the message that refuses it; an empty refusal: the cell takes it.
struct TypedFigure
{
    int row;
    int column;
    QString typed;
    QString refusal;
};

// Types each text into its cell and leaves the cell with Tab. A text the cell takes must be stored
// without a word, the cell left; one it refuses must bring exactly its message, leave the cell active
// and its editor open on the text as typed, and is then given up with Escape (the cell keeps its
// value). Returns what went otherwise, one line a text; empty when everything went as expected.
inline QStringList typedFiguresGoneWrong(Sheet &sheet, const QList<TypedFigure> &figures)
{
    QStringList problems;
    for (const TypedFigure &f : figures) {
        const QString where = QStringLiteral("(%1, %2) \"%3\": ").arg(f.row).arg(f.column).arg(f.typed);
        const QVariant before = sheet.sheetModel()->value(f.row, f.column);
        const TypedCell typed = typeIntoCell(sheet, f.row, f.column, f.typed);
        const QStringList expected = f.refusal.isEmpty() ? QStringList() : QStringList{f.refusal};
        if (typed.messages != expected)
            problems.append(where + QStringLiteral("messages ") + typed.messages.join(u'|'));
        if (f.refusal.isEmpty())
            continue;
        if (!typed.stayed || !typed.editorOpen || typed.editorText != f.typed)
            problems.append(where + QStringLiteral("the cell was left or lost the text (%1)").arg(typed.editorText));
        if (QWidget *editor = QApplication::focusWidget(); editor && sheet.isEditing())
            QTest::keyClick(editor, Qt::Key_Escape);
        if (sheet.sheetModel()->value(f.row, f.column) != before)
            problems.append(where + QStringLiteral("the cell changed to ") + sheet.sheetModel()->text(f.row, f.column));
    }
    return problems;
}

} // namespace Dovrak::Testing
