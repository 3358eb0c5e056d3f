#pragma once

#include "common/billlayout/billlayout.h"
#include "common/ui/sheetmodel.h"

#include <QFont>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

class QLabel;
class QLineEdit;
class QWidget;

namespace Dovrak {
class DateBox;
class Sheet;
} // namespace Dovrak

namespace Dovrak::Bills {

// The controls of a bill window laid out from a BillLayout, the same in every window that shows a
// bill (the entry window of every kind and the bill viewer): the head with the title, the stamps,
// the date and the number, the header fields of the definitions, and the line and totals grids.
// The windows add their own behaviour to the controls made here.
//
//   m_head = strip->head();                     // the head on its BillHeadStrip
//   BillHead head = makeBillHead(m_head, name, u"红字"_s);
//   HeaderFields fields = addHeaderFields(m_head, layout.headerFields(),
//       [&](int i, int) { return makeCombo(i); }, [&](int i, int) { return makeEdit(i); });
//   placeBillHead(head, layout.headerFields());
//   strip->setControls(head, fields);           // the strip scales the head and calls
//   strip->scaleWithWidth();                    // placeBesideLabels after each scaling
//   for (const QString &problem : setGridColumns(layout, m_fps1, m_fps2)) ...

inline constexpr int HeadLabelGap = 50;    // twips between a label and its control
inline constexpr int HeadDateHeight = 315; // twips
// Twips: the width of the head on which the definitions place the header fields; the windows scale
// the head from it. A field may lie further right.
inline constexpr int HeadDesignWidth = 12000;
inline constexpr int HeadMargin = 240; // twips between the head's edges and the controls nearest them

// Twips of the definitions on the screen.
int layoutPixels(double twips);
// The font of the header labels: 宋体 9.
QFont headerLabelFont();
// A transparent label sized to its caption, named `name`.
QLabel *makeHeaderLabel(QWidget *parent, const QString &name, const QString &caption);
// "td(3)": the name of element `index` of a control array.
QString indexedName(const char16_t *name, int index);

// The fixed controls of the head.
struct BillHead
{
    QWidget *head = nullptr;
    QLabel *lblTitle = nullptr;  // the bill name, 18 bold
    QLabel *imgRed = nullptr;    // stamp of a red bill, hidden
    QLabel *imgCheck = nullptr;  // stamp of a checked bill, hidden
    QList<QLabel *> otherStamps; // further stamps of a window, placed after imgCheck
    QLabel *label3 = nullptr;    // "日 期："
    DateBox *thdate = nullptr;
    QLabel *label4 = nullptr; // "编 号："
    QLineEdit *txtBillNo = nullptr;
};

// Makes the fixed controls on `head`: the title showing `title`, the red stamp reading `redCaption`.
BillHead makeBillHead(QWidget *head, const QString &title, const QString &redCaption);

// The header fields made from the definitions: the look-up combos td(i) with their labels lblA(i)
// and the edit boxes teB(i) with lblB(i); index 0 of each array is the hidden template. Each label
// keeps the field's definition tag in its property "headerFieldInfo".
struct HeaderFields
{
    QList<QLabel *> lblA;
    QList<QWidget *> td;
    QList<QLabel *> lblB;
    QList<QWidget *> teB;
    QList<int> comboField = {-1};      // the header field (index in the layout) of td(i)
    QList<int> editField = {-1};       // … of teB(i)
    QWidget *lastInTabOrder = nullptr; // the last header control in the tab order (tabStart when none)
};

// Makes the control of element `index` of its array for header field `field` (-1 for the template):
// the window's own combo or edit box, named td(index) or teB(index), on the head.
using HeaderControlFactory = std::function<QWidget *(int index, int field)>;

// Makes the label and the control of every header field on `head`, in the order of `fields`: a
// combo for a look-up field (fitemclassid not 0), an edit box for any other. The label stands at
// (fleft, ftop) and sizes itself to its caption; the control follows right after it with the field's
// width, and the label is centred on it (20 twips higher beside an edit box). Both are shown only
// for a visible field. The controls take the tab order of ftabindex after `tabStart`.
HeaderFields addHeaderFields(QWidget *head, const QList<HeaderField> &fields, const HeaderControlFactory &makeCombo,
                             const HeaderControlFactory &makeEdit, QWidget *tabStart);

// Sizes the head to the design width and as high as the fields reach, and places the fixed controls
// on it: the title centred at the top, the stamps beside it, the date at the left and the number at
// the right. A field further right than the design width does not widen it (BillHeadStrip shows it).
void placeBillHead(const BillHead &head, const QList<HeaderField> &fields);

// After the layout helper scaled the head: every header control follows its label again, 50 twips
// after it (its width reduced by the label's, never below a small minimum), the date and number
// labels stand before their boxes, and the date box is 315 twips high.
void placeBesideLabels(const BillHead &head, const HeaderFields &fields);

// The sheet cell of a column (FieldDataType); a look-up column holds text (a code or a name).
// `totals`: the cell of the totals grid. `bounded`: number cells refuse values outside the
// column's bounds (the entry window; a window that only shows values sets none).
CellType sheetCellType(const GridColumn &column, bool totals, bool bounded = true);

// Gives the line grid and the totals grid the layout's columns after a row-header column 0:
// captions, cell kinds, locks, hidden columns, formulas and widths (a date column's no narrower than
// a date being typed into it), one row in the totals grid, the same row-header width in both so that
// each total stands under its column. Returns the problems met (a formula that cannot be read leaves
// its column without one).
QStringList setGridColumns(const BillLayout &layout, Sheet *lines, Sheet *totals, bool bounded = true);

} // namespace Dovrak::Bills
