#pragma once

#include "setup/core/propertyrules.h"

#include <QDialog>
#include <QString>

class QMenu;
class QMenuBar;
class QToolBar;

namespace Dovrak {
class Sheet;
class SheetModel;
} // namespace Dovrak

namespace Dovrak::Setup {

// What the two property sheets of the designer share: the grid "fps1" of three columns (项目, 值 and
// the hidden codes of the list rows), the tool bar "Toolbar1" and the menu bar. Rows are numbered from
// 1 as the sheets' tables number them.
class PropertySheet : public QDialog
{
    Q_OBJECT
public:
    Sheet *grid() const { return m_fps1; }
    QToolBar *toolbar() const { return m_toolbar; }

protected:
    PropertySheet(const QString &objectName, const QString &caption, int widthTwips, int heightTwips, QWidget *parent);

    QMenu *addMenu(const QString &objectName, const QString &title);
    QAction *addToolButton(const QString &key, const QString &caption);

    void setRows(const QStringList &labels);
    void setTextRow(int row, const QString &text, bool locked = false);
    void setCheckRow(int row, const QString &flag);
    // A whole number from `minimum` to `maximum`; a required one may not be left empty (acceptValues).
    void setNumberRow(int row, const QString &text, int minimum, int maximum, bool required);
    // Puts `choices` into the row and selects the entry whose code is `code` (none when it is not
    // among them).
    void setChoiceRow(int row, const ChoiceList &choices, const QString &code);
    void setRowLocked(int row, bool locked);
    void setRowHidden(int row, bool hidden);
    void applyHiddenRows(const QSet<int> &hidden, const QList<int> &rows);

    QString textOf(int row) const;
    QString flagOf(int row) const; // "1" ticked, "0" not
    // The code of the entry the row shows; empty when none.
    QString codeOf(int row) const;

    // A value typed or chosen by the user, row numbered from 1.
    virtual void rowEdited(int row) = 0;

    // Before a save: stores what is being typed into a cell, and checks that every required number
    // row shown holds a number, as the other setting windows do ("小数点位数不能为空!"). False, after
    // the message and with the cell active, when the cell being typed refuses its text or a required
    // number row is empty.
    bool acceptValues();

private:
    SheetModel *model() const;

    QMenuBar *m_menuBar;
    QToolBar *m_toolbar;
    Sheet *m_fps1;
    QHash<int, ChoiceList> m_choices;
    QSet<int> m_requiredRows; // numbered from 1
    bool m_filling = false;
};

} // namespace Dovrak::Setup
