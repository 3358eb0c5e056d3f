/*
 * Builds the controls of a bill window from a BillLayout and places them, converting the twips of
 * the definitions to pixels. makeBillHead() and addHeaderFields() create the controls as one set
 * of pointers each, and placeBillHead() then gives the fixed ones their places at the design
 * width. placeBesideLabels() repairs the positions after the head has been scaled, since labels
 * keep the size of their text while the boxes change. setGridColumns() is separate from the head:
 * it gives the line and totals grids the same columns and widths, with cell types from
 * sheetCellType().
 */
#include "common/billlayout/billlayoutwidgets.h"

#include "common/ui/datebox.h"
#include "common/ui/sheet.h"
#include "common/ui/sheetdelegate.h"
#include "common/ui/twips.h"

#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QScrollBar>

#include <algorithm>

namespace Dovrak::Bills {

namespace {

constexpr int MinimumControlWidth = 40; // pixels a header control keeps however narrow the window

} // namespace

int layoutPixels(double twips)
{
    // Each value is rounded to the nearest pixel by itself, so a sum of converted parts can differ
    // by a pixel from the converted sum.
    return qRound(twips / TwipsPerPixel);
}

QFont headerLabelFont()
{
    QFont font(QStringLiteral("宋体"));
    font.setPointSize(9);
    return font;
}

QLabel *makeHeaderLabel(QWidget *parent, const QString &name, const QString &caption)
{
    auto *label = new QLabel(caption, parent);
    label->setObjectName(name);
    // The font is set before adjustSize(), because the label's size is measured with it.
    label->setFont(headerLabelFont());
    label->setAttribute(Qt::WA_TranslucentBackground);
    label->adjustSize();
    return label;
}

QString indexedName(const char16_t *name, int index)
{
    // The name must end in a null character, since no length is passed to fromUtf16().
    return QString::fromUtf16(name) + u'(' + QString::number(index) + u')';
}

BillHead makeBillHead(QWidget *head, const QString &title, const QString &redCaption)
{
    // The controls get no positions here. placeBillHead() needs all of them, so none of the
    // pointers set below may stay null when it is called.
    BillHead controls;
    controls.head = head;
    controls.lblTitle = new QLabel(title, head);
    controls.lblTitle->setObjectName(QStringLiteral("lblTitle"));
    QFont titleFont = controls.lblTitle->font();
    titleFont.setPointSize(18);
    titleFont.setBold(true);
    controls.lblTitle->setFont(titleFont);
    controls.lblTitle->setAlignment(Qt::AlignCenter);
    controls.lblTitle->setProperty("tag", QStringLiteral("t"));

    controls.imgRed = new QLabel(redCaption, head);
    controls.imgRed->setObjectName(QStringLiteral("ImgRed"));
    QFont red(QStringLiteral("宋体"));
    red.setPointSize(15);
    red.setBold(true);
    red.setUnderline(true);
    controls.imgRed->setFont(red);
    controls.imgRed->setStyleSheet(QStringLiteral("color: rgb(255, 0, 0);"));
    controls.imgRed->setProperty("tag", QStringLiteral("t"));
    // Both stamps start hidden; the window shows them when the state of its bill calls for it.
    controls.imgRed->hide();

    controls.imgCheck = new QLabel(QStringLiteral("已审核"), head);
    controls.imgCheck->setObjectName(QStringLiteral("ImgCheck"));
    controls.imgCheck->setAlignment(Qt::AlignCenter);
    QFont stamp = controls.imgCheck->font();
    stamp.setPointSize(14);
    stamp.setBold(true);
    controls.imgCheck->setFont(stamp);
    controls.imgCheck->setStyleSheet(
        QStringLiteral("color: rgb(220, 0, 0); border: 2px solid rgb(220, 0, 0); border-radius: 6px;"));
    controls.imgCheck->setProperty("tag", QStringLiteral("t"));
    controls.imgCheck->hide();

    controls.label3 = makeHeaderLabel(head, QStringLiteral("Label3"), QStringLiteral("日 期："));
    controls.label3->setProperty("tag", QStringLiteral("t"));
    controls.thdate = new DateBox(head);
    controls.thdate->setObjectName(QStringLiteral("thdate"));
    controls.thdate->setCalendarPopup(true);
    controls.thdate->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    controls.thdate->setProperty("tag", QStringLiteral("t"));

    controls.label4 = makeHeaderLabel(head, QStringLiteral("Label4"), QStringLiteral("编 号："));
    controls.label4->setProperty("tag", QStringLiteral("rt"));
    controls.txtBillNo = new QLineEdit(head);
    controls.txtBillNo->setObjectName(QStringLiteral("txtBillNo"));
    controls.txtBillNo->setProperty("powerEdit", true);
    controls.txtBillNo->setProperty("tag", QStringLiteral("rt"));
    return controls;
}

HeaderFields addHeaderFields(QWidget *head, const QList<HeaderField> &fields, const HeaderControlFactory &makeCombo,
                             const HeaderControlFactory &makeEdit, QWidget *tabStart)
{
    HeaderFields made;
    // Index 0 of each array is the hidden template the fields are made from.
    const auto make = [head](QList<QLabel *> &labels, QList<QWidget *> &controls, const char16_t *labelName,
                             const HeaderControlFactory &factory, int field) {
        // The size before appending is the index of the new element. Label and control are
        // appended together, so lblA(i) belongs to td(i) and lblB(i) to teB(i).
        const int index = int(controls.size());
        QLabel *label = makeHeaderLabel(head, indexedName(labelName, index), QString());
        // The factory must return a control: the result is used at once, for the template as well.
        QWidget *control = factory(index, field);
        label->setProperty("tag", QStringLiteral("t"));
        control->setProperty("tag", QStringLiteral("t"));
        label->hide();
        control->hide();
        labels.append(label);
        controls.append(control);
        return std::pair{label, control};
    };
    // The templates come first so that they take index 0, matching the -1 with which comboField
    // and editField begin. The first look-up field is then td(1), and comboField.at(1) is its
    // index in the layout.
    make(made.lblA, made.td, u"lblA", makeCombo, -1);
    make(made.lblB, made.teB, u"lblB", makeEdit, -1);

    QList<std::pair<int, QWidget *>> tabOrder;
    for (int k = 0; k < int(fields.size()); ++k) {
        const HeaderField &field = fields.at(k);
        // Look-up fields and edit boxes are counted separately: an edit box between two look-ups
        // becomes teB(1), and the look-ups are td(1) and td(2).
        const auto [label, input] = field.isLookUp() ? make(made.lblA, made.td, u"lblA", makeCombo, k)
                                                     : make(made.lblB, made.teB, u"lblB", makeEdit, k);
        (field.isLookUp() ? made.comboField : made.editField).append(k);
        label->setText(field.caption);
        label->setProperty("headerFieldInfo", field.definitionTag);
        // The label must have its final size before the next lines read its width and height to
        // place the control.
        label->adjustSize();
        const int height = input->sizeHint().height();
        input->setGeometry(layoutPixels(field.left) + label->width(), layoutPixels(field.top), layoutPixels(field.width), height);
        // The label stands centred on its control; an edit box's label 20 twips higher.
        const int lift = field.isLookUp() ? 0 : layoutPixels(20);
        // Half the difference in height centres the label: beside a control 24 pixels high, a
        // label of 12 starts 6 pixels below the control's top, less the lift.
        label->move(layoutPixels(field.left), input->y() + (height - label->height()) / 2 - lift);
        label->setVisible(field.visible);
        input->setVisible(field.visible);
        // Hidden fields join the chain too; Qt passes over invisible widgets when the focus moves.
        tabOrder.append({field.tabIndex, input});
    }
    // Only the tab indexes are compared, and the sort is stable, so fields with equal indexes,
    // such as the 0 read for an empty ftabindex, keep the order of the definitions.
    std::stable_sort(tabOrder.begin(), tabOrder.end(), [](const auto &a, const auto &b) { return a.first < b.first; });
    QWidget *previous = tabStart;
    for (const auto &[index, widget] : std::as_const(tabOrder)) {
        // Without a tabStart the chain begins at the first control, which then has no predecessor
        // to be linked to.
        if (previous)
            QWidget::setTabOrder(previous, widget);
        previous = widget;
    }
    made.lastInTabOrder = previous;
    return made;
}

void placeBillHead(const BillHead &head, const QList<HeaderField> &fields)
{
    // In twips: the head is at least 1560 high, and 420 are reserved from the top of each field,
    // hidden ones included. A field at 1500 therefore makes it 1920.
    int bottom = 1140 + 420;
    for (const HeaderField &field : fields)
        bottom = std::max(bottom, int(field.top) + 420);
    const int width = layoutPixels(HeadDesignWidth);
    head.head->resize(width, layoutPixels(bottom));
    head.head->setFixedHeight(layoutPixels(bottom));
    // Centred: of 12000 twips the title takes 4000 to 8000, and the stamps are placed from its two
    // edges.
    head.lblTitle->setGeometry((width - layoutPixels(4000)) / 2, layoutPixels(60), layoutPixels(4000), layoutPixels(540));
    // The red stamp ends 200 twips before the title, so its width must be known before it is
    // moved.
    head.imgRed->adjustSize();
    head.imgRed->move(head.lblTitle->x() - head.imgRed->width() - layoutPixels(200), layoutPixels(150));
    head.imgCheck->setGeometry(head.lblTitle->geometry().right() + layoutPixels(200), layoutPixels(90), layoutPixels(1100),
                               layoutPixels(480));
    int left = head.imgCheck->geometry().right();
    // Each further stamp starts 200 twips after the one before it, so the order of otherStamps is
    // the order from left to right.
    for (QLabel *stamp : head.otherStamps) {
        stamp->setGeometry(left + layoutPixels(200), layoutPixels(90), layoutPixels(900), layoutPixels(480));
        left = stamp->geometry().right();
    }
    // The box is placed first, leaving room for its label, so that the label moved before it below
    // starts at the margin.
    head.thdate->setGeometry(layoutPixels(HeadMargin) + head.label3->width() + layoutPixels(HeadLabelGap), layoutPixels(300),
                             layoutPixels(1600), layoutPixels(HeadDateHeight));
    // Measured from the right edge: the box runs from 9560 to 11760 twips, leaving the margin of
    // 240.
    head.txtBillNo->setGeometry(width - layoutPixels(HeadMargin) - layoutPixels(2200), layoutPixels(300), layoutPixels(2200),
                                layoutPixels(HeadDateHeight));
    head.label3->move(head.thdate->x() - layoutPixels(HeadLabelGap) - head.label3->width(),
                      head.thdate->y() + (head.thdate->height() - head.label3->height()) / 2);
    head.label4->move(head.txtBillNo->x() - layoutPixels(HeadLabelGap) - head.label4->width(),
                      head.txtBillNo->y() + (head.txtBillNo->height() - head.label4->height()) / 2);
}

void placeBesideLabels(const BillHead &head, const HeaderFields &fields)
{
    const auto besideLabel = [](QLabel *label, QWidget *input) {
        // The label's width is taken off the control's current width, so a second call without a
        // new scaling in between would take it off twice. A control of 200 pixels beside a label
        // of 60 keeps 140; one of 90 gets the minimum of 40, not 30.
        label->adjustSize();
        // QRect::right() is the last pixel inside the label, hence the 1 before the gap.
        input->move(label->geometry().right() + 1 + layoutPixels(HeadLabelGap), input->y());
        // The field keeps its share of the width: what the label takes off it.
        input->resize(std::max(MinimumControlWidth, input->width() - label->width()), input->height());
    };
    for (int i = 0; i < int(fields.td.size()); ++i)
        besideLabel(fields.lblA.at(i), fields.td.at(i));
    for (int i = 0; i < int(fields.teB.size()); ++i)
        besideLabel(fields.lblB.at(i), fields.teB.at(i));
    // Both labels return to the size of their text first, as their widths decide where they stand
    // before the boxes below.
    head.label3->adjustSize();
    head.label4->adjustSize();
    // Captions and stamps keep the size of their text however narrow the window.
    QList<QLabel *> keepSize{head.lblTitle, head.imgRed, head.imgCheck};
    keepSize.append(head.otherStamps);
    for (QLabel *label : std::as_const(keepSize)) {
        const QSize needed = label->sizeHint();
        // The labels only grow here, to the right and downwards; a label already larger than its
        // text keeps its size.
        label->resize(std::max(label->width(), needed.width()), std::max(label->height(), needed.height()));
    }
    // The height is restored before the date label is centred on it.
    head.thdate->resize(head.thdate->width(), layoutPixels(HeadDateHeight));
    head.label3->move(head.thdate->x() - layoutPixels(HeadLabelGap) - head.label3->width(),
                      head.thdate->y() + (head.thdate->height() - head.label3->height()) / 2);
    head.label4->move(head.txtBillNo->x() - layoutPixels(HeadLabelGap) - head.label4->width(),
                      head.txtBillNo->y() + (head.txtBillNo->height() - head.label4->height()) / 2);
}

CellType sheetCellType(const GridColumn &column, bool totals, bool bounded)
{
    // The lower bound needs both the caller's wish for bounds and a column whose role takes no
    // negative values; it applies to totals as well as lines.
    const std::optional<double> floor = bounded && column.nonNegative ? std::optional<double>(0.0) : std::nullopt;
    // This comes before the switch because a look-up column shows a code or name even when its
    // definition gives a number or date kind.
    if (column.isLookUp())
        return CellType::text();
    switch (column.cellKind) {
    case Bills::CellKind::Integer:
        return CellType::number(0, floor);
    case Bills::CellKind::Float:
    case Bills::CellKind::Currency:
        // A line keeps the values it is given (a book cost, a stored price) to the last digit, and a
        // total the sum it is given; the column's decimals say how they are shown (halves away from
        // zero, the one rounding of shown figures, so that a total rounds as its lines) and typed.
        return CellType::fullNumber(column.decimals, floor);
    case Bills::CellKind::Percent:
        if (totals)
            return CellType::text();
        // The range 0 to 100 depends on bounded alone, not on nonNegative, and the two decimals
        // are fixed whatever the column defines.
        return bounded ? CellType::number(2, 0.0, 100.0) : CellType::number(2);
    case Bills::CellKind::Date:
        return totals ? CellType::text() : CellType::date();
    case Bills::CellKind::Text:
        return totals ? CellType::text() : CellType::text(column.multiLine);
    case Bills::CellKind::Other:
        break;
    }
    return CellType::text();
}

QStringList setGridColumns(const BillLayout &layout, Sheet *lines, Sheet *totals, bool bounded)
{
    QStringList problems;
    // The values are caption, cell type, locked and hidden. This entry for column 0 makes list
    // index and layout column number agree, which the loops below rely on.
    QList<SheetColumn> lineColumns{{QString(), CellType::text(), true, true}};
    QList<SheetColumn> totalColumns{{QString(), CellType::text(), true, true}};
    for (int c = 1; c <= layout.columnCount(); ++c) {
        const GridColumn &column = layout.column(c);
        lineColumns.append({column.caption, sheetCellType(column, false, bounded), column.locked, !column.visible});
        // Every totals column is locked, whatever the definition says.
        totalColumns.append({column.caption, sheetCellType(column, true, bounded), true, !column.visible});
    }
    lines->setColumns(lineColumns);
    totals->setColumns(totalColumns);
    totals->sheetModel()->setRowCount(1);
    // The font is set before anything is measured, because the row-header width below comes from
    // the line grid's font metrics.
    QFont font = lines->font();
    font.setPointSize(10);
    lines->setFont(font);
    totals->setFont(font);
    const int dateWidth = dateCellWidth(*lines);
    for (int c = 1; c <= layout.columnCount(); ++c) {
        const GridColumn &column = layout.column(c);
        if (!column.formula.trimmed().isEmpty()) {
            // A formula that is refused is reported and the loop goes on, so the remaining columns
            // still get their formulas and widths.
            const Status formula = lines->sheetModel()->setColumnFormula(c, column.formula);
            if (!formula)
                problems.append(formula.error());
        }
        // A width of 0, also read for an empty fWidth, becomes 80 pixels. The date test below asks
        // the cell type, not the definition, so a look-up column defined as a date is not widened.
        int width = column.width > 0 ? layoutPixels(column.width) : 80;
        // A date column is never narrower than a date typed into it: a designed width below it would
        // cut the year off while the date is typed.
        if (lineColumns.at(c).type.kind == Dovrak::CellKind::Date)
            width = std::max(width, dateWidth);
        lines->setColumnWidth(c, width);
        totals->setColumnWidth(c, width);
    }
    // Row headers of one width, so that each total stands under its column.
    const int rowHeader = lines->fontMetrics().horizontalAdvance(QStringLiteral("00000")) + 8;
    lines->verticalHeader()->setFixedWidth(rowHeader);
    totals->verticalHeader()->setFixedWidth(rowHeader);
    // Room for the single row, the frame at top and bottom, and the scroll bar that is always
    // shown.
    totals->setFixedHeight(totals->verticalHeader()->defaultSectionSize() + 2 * totals->frameWidth()
                           + totals->horizontalScrollBar()->sizeHint().height());
    // The totals grid carries the horizontal scroll bar and the line grid shows none.
    totals->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    lines->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    return problems;
}

} // namespace Dovrak::Bills
