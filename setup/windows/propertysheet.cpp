/*
 * Builds a modal dialog whose grid shows one setting per row, and moves values between that grid
 * and a subclass. The subclass calls setRows first, which gives the grid its rows, then fills them
 * with the setters. Those raise m_filling while they write values, so that the cellEdited handler
 * passes just the user's edits on to rowEdited. Before a save acceptValues has to succeed; textOf,
 * flagOf and codeOf then read the values back. Callers number rows from 1, the model from 0.
 */
#include "setup/windows/propertysheet.h"

#include "common/platform/messages.h"
#include "common/ui/sheet.h"
#include "common/ui/twips.h"

#include <QHeaderView>
#include <QMenuBar>
#include <QToolBar>
#include <QVBoxLayout>

namespace Dovrak::Setup {

namespace {
constexpr int PropertyLabelColumn = 0;
constexpr int PropertyValueColumn = 1;
constexpr int PropertyCodeColumn = 2;
const QString MsgRequiredValue = QStringLiteral("不能为空!");
} // namespace

PropertySheet::PropertySheet(const QString &objectName, const QString &caption, int widthTwips, int heightTwips, QWidget *parent)
    : QDialog(parent)
{
    setObjectName(objectName);
    setWindowTitle(caption);
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowCloseButtonHint | Qt::WindowTitleHint);
    setModal(true);
    resize(twipsSize(widthTwips, heightTwips));

    m_menuBar = new QMenuBar(this);
    m_toolbar = new QToolBar(this);
    m_toolbar->setObjectName(QStringLiteral("Toolbar1"));
    m_toolbar->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    m_fps1 = new Sheet(this);
    m_fps1->setObjectName(QStringLiteral("fps1"));
    m_fps1->setColumns({{QStringLiteral("项目"), CellType::text(), true, false},
                        {QStringLiteral("值"), CellType::text(), false, false},
                        {QString(), CellType::text(), true, true}});
    m_fps1->setColumnWidth(PropertyLabelColumn, twipsToPixels(2400));
    m_fps1->horizontalHeader()->setStretchLastSection(false);
    // The label column takes 2400 twips and 800 more are left free: a sheet 8000 twips wide gives
    // this column 4800.
    m_fps1->setColumnWidth(PropertyValueColumn, twipsToPixels(widthTwips - 3200));

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->setMenuBar(m_menuBar);
    layout->addWidget(m_toolbar);
    layout->addWidget(m_fps1, 1);

    // Edits of the other columns and writes made while m_filling is set stop here. The model's row
    // 4 reaches rowEdited as 5.
    connect(m_fps1->sheetModel(), &SheetModel::cellEdited, this, [this](int row, int column) {
        if (m_filling || column != PropertyValueColumn)
            return;
        // The hidden code column follows the entry shown.
        if (m_choices.contains(row + 1)) {
            // Keeps the write of the code from being taken for an edit. It comes before rowEdited,
            // so the subclass finds code and entry in step.
            m_filling = true;
            model()->setValue(row, PropertyCodeColumn, codeOf(row + 1));
            m_filling = false;
        }
        rowEdited(row + 1);
    });
}

QMenu *PropertySheet::addMenu(const QString &objectName, const QString &title)
{
    QMenu *menu = m_menuBar->addMenu(title);
    menu->setObjectName(objectName);
    return menu;
}

QAction *PropertySheet::addToolButton(const QString &key, const QString &caption)
{
    QAction *action = m_toolbar->addAction(caption);
    action->setObjectName(key);
    return action;
}

SheetModel *PropertySheet::model() const
{
    return m_fps1->sheetModel();
}

// Rows hidden or locked by an earlier filling come back shown and unlocked, so a subclass has to
// hide and lock again after this call.
void PropertySheet::setRows(const QStringList &labels)
{
    m_filling = true;
    model()->setRowCount(int(labels.size()));
    for (int r = 0; r < labels.size(); ++r) {
        model()->setValue(r, PropertyLabelColumn, labels.at(r));
        m_fps1->setRowHidden(r, false);
        model()->setCellLocked(r, PropertyValueColumn, false);
    }
    m_filling = false;
}

void PropertySheet::setTextRow(int row, const QString &text, bool locked)
{
    m_filling = true;
    model()->setCellType(row - 1, PropertyValueColumn, CellType::text());
    model()->setValue(row - 1, PropertyValueColumn, text);
    model()->setCellLocked(row - 1, PropertyValueColumn, locked);
    m_filling = false;
}

void PropertySheet::setCheckRow(int row, const QString &flag)
{
    m_filling = true;
    model()->setCellType(row - 1, PropertyValueColumn, CellType::checkBox());
    // Only "1", with or without blanks around it, ticks the box; an empty flag or "0" leaves it
    // clear.
    model()->setValue(row - 1, PropertyValueColumn, flag.trimmed() == u"1");
    m_filling = false;
}

void PropertySheet::setNumberRow(int row, const QString &text, int minimum, int maximum, bool required)
{
    if (required)
        m_requiredRows.insert(row);
    else
        m_requiredRows.remove(row);
    m_filling = true;
    model()->setCellType(row - 1, PropertyValueColumn, CellType::number(0, minimum, maximum));
    // A text the cell refuses is replaced by an empty one, so that the value of an earlier filling
    // does not stay in the cell.
    if (!model()->setValue(row - 1, PropertyValueColumn, text.trimmed()))
        model()->setValue(row - 1, PropertyValueColumn, QString());
    m_filling = false;
}

void PropertySheet::setChoiceRow(int row, const ChoiceList &choices, const QString &code)
{
    m_filling = true;
    m_choices[row] = choices;
    model()->setCellType(row - 1, PropertyValueColumn, CellType::combo(choices.names));
    const int index = choices.indexOf(code);
    model()->setComboIndex(row - 1, PropertyValueColumn, index);
    // With codes A and B, code B selects index 1 and stores B; a negative index stores an empty
    // code.
    model()->setValue(row - 1, PropertyCodeColumn, index >= 0 ? choices.codes.at(index) : QString());
    m_filling = false;
}

void PropertySheet::setRowLocked(int row, bool locked)
{
    model()->setCellLocked(row - 1, PropertyValueColumn, locked);
}

void PropertySheet::setRowHidden(int row, bool hidden)
{
    m_fps1->setRowHidden(row - 1, hidden);
}

void PropertySheet::applyHiddenRows(const QSet<int> &hidden, const QList<int> &rows)
{
    // Rows outside `rows` keep their state: hidden {4} with rows 3, 4, 5 hides 4 and shows 3 and
    // 5.
    for (int row : rows)
        setRowHidden(row, hidden.contains(row));
}

bool PropertySheet::acceptValues()
{
    // The text being typed has to reach the model first, or the check below would judge the old
    // value.
    if (!m_fps1->commitEditing())
        return false;
    for (int r = 0; r < model()->rowCount(); ++r) {
        // A hidden row is passed over, as the user could not reach its cell to fill it.
        if (!m_requiredRows.contains(r + 1) || m_fps1->isRowHidden(r) || model()->value(r, PropertyValueColumn).isValid())
            continue;
        warning(model()->text(r, PropertyLabelColumn) + MsgRequiredValue);
        m_fps1->setCurrentCell(r, PropertyValueColumn);
        return false;
    }
    return true;
}

QString PropertySheet::textOf(int row) const
{
    return model()->text(row - 1, PropertyValueColumn);
}

QString PropertySheet::flagOf(int row) const
{
    return model()->value(row - 1, PropertyValueColumn).toBool() ? QStringLiteral("1") : QStringLiteral("0");
}

QString PropertySheet::codeOf(int row) const
{
    // Read from the list's index and not from the hidden column, because the cellEdited handler
    // calls this to fill that column. A row without choices gets an empty list and so an empty
    // code.
    const int index = model()->comboIndex(row - 1, PropertyValueColumn);
    const ChoiceList choices = m_choices.value(row);
    return index >= 0 && index < choices.codes.size() ? choices.codes.at(index) : QString();
}

} // namespace Dovrak::Setup

#include "moc_propertysheet.cpp"
