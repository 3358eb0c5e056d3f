/*
 * Holds a bill's head controls in a sideways scrolling area and fits head and strip to each other.
 * Setting the controls, turning on scaling and resizing all end in layOut, which does nothing
 * until setControls has run. Separately, the application's focus signal leads to showFocused,
 * which scrolls only for widgets inside the head.
 */
#include "common/billlayout/billheadstrip.h"

#include <QApplication>
#include <QLabel>
#include <QScrollBar>

#include <algorithm>

namespace Dovrak::Bills {

BillHeadStrip::BillHeadStrip(QWidget *parent) : QScrollArea(parent)
{
    setFrameShape(QFrame::NoFrame);
    setWidgetResizable(false);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    m_head = new QWidget;
    m_head->setObjectName(QStringLiteral("picHead"));
    setWidget(m_head);
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget *, QWidget *now) { showFocused(now); });
}

BillHeadStrip::~BillHeadStrip()
{
    // The head's controls go after this object: a focus change while they go must not reach it.
    disconnect(qApp, nullptr, this, nullptr);
}

void BillHeadStrip::setControls(const BillHead &controls, const HeaderFields &fields)
{
    m_controls = controls;
    m_fields = fields;
    m_laidOut = true;
    layOut();
}

void BillHeadStrip::scaleWithWidth()
{
    // The design is the head of the design width, whatever the strip showed before.
    m_head->resize(layoutPixels(HeadDesignWidth), m_head->height());
    GetSourcePos(m_head, m_positions);
    m_scaled = true;
    layOut();
}

void BillHeadStrip::resizeEvent(QResizeEvent *event)
{
    QScrollArea::resizeEvent(event);
    layOut();
}

void BillHeadStrip::layOut()
{
    if (!m_laidOut)
        return;
    const int shown = viewport()->width();
    if (m_scaled && shown > 0) {
        // Scales from the recorded design places, not the current ones, so rounding does not add
        // up over many resizes.
        SetNewPos(m_head, m_positions, QSize(shown, m_head->height()));
        placeBesideLabels(m_controls, m_fields);
    }
    // right() is the last pixel inside a control, hence the + 1: a right edge of 899 in a strip of
    // 800 gives a head of 900 plus the margin.
    const int width = std::max(shown, contentRight() + 1 + layoutPixels(HeadMargin));
    m_head->resize(width, m_head->height());
    // Adds the bar's height when the head is wider than the strip, so that the bar does not cover
    // the controls.
    const int scrollBar = width > shown ? horizontalScrollBar()->sizeHint().height() : 0;
    setFixedHeight(m_head->height() + scrollBar + 2 * frameWidth());
}

int BillHeadStrip::contentRight() const
{
    int right = 0;
    for (QWidget *control : m_head->findChildren<QWidget *>(Qt::FindDirectChildrenOnly)) {
        // isVisibleTo also counts controls before the window is shown, when isVisible would still
        // be false.
        if (control->isVisibleTo(m_head))
            right = std::max(right, control->geometry().right());
    }
    return right;
}

void BillHeadStrip::showFocused(QWidget *focused)
{
    if (!focused || !m_head->isAncestorOf(focused))
        return;
    // The header control that has the focus (or holds it, as a combo its line), with its label.
    const auto withLabel = [focused](const QList<QLabel *> &labels, const QList<QWidget *> &controls) -> QRect {
        // Labels and controls share their indexes, and entry 0 is passed over.
        for (int i = 1; i < int(controls.size()); ++i) {
            QWidget *control = controls.at(i);
            if (control == focused || control->isAncestorOf(focused))
                return control->geometry().united(labels.at(i)->geometry());
        }
        return QRect();
    };
    QRect place = withLabel(m_fields.lblA, m_fields.td);
    if (place.isNull())
        place = withLabel(m_fields.lblB, m_fields.teB);
    if (place.isNull()) {
        ensureWidgetVisible(focused);
        return;
    }
    const int margin = layoutPixels(HeadMargin);
    // Centre plus half the size on each side covers the whole of label and control.
    ensureVisible(place.center().x(), place.center().y(), place.width() / 2 + margin, place.height() / 2);
}

} // namespace Dovrak::Bills
