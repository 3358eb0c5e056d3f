#pragma once

#include "common/billlayout/billlayoutwidgets.h"
#include "common/ui/formlayout.h"

#include <QScrollArea>

namespace Dovrak::Bills {

// The strip at the top of a bill window that holds its head. The head's controls are placed on a
// head of the design width (HeadDesignWidth); a window that scales them (scaleWithWidth) scales
// them from that width to the strip's, whatever its header fields reach: a field that the
// definitions put further right stays as far right at the same scale, and the head widens to it
// and scrolls sideways, so that a field added far right never narrows or moves the others. Giving
// a header control the focus scrolls it into view with its label.
//
//   auto *strip = new BillHeadStrip(this);
//   layout->addWidget(strip);
//   QWidget *head = strip->head();             // the head "picHead": make the controls on it
//   placeBillHead(controls, fields);           // on a head of the design width
//   strip->setControls(controls, headerFields);
//   strip->scaleWithWidth();                   // where the window scales its head
class BillHeadStrip : public QScrollArea
{
public:
    explicit BillHeadStrip(QWidget *parent);
    ~BillHeadStrip() override;

    QWidget *head() const { return m_head; }

    // The head's fixed controls and header fields, made and placed: from now on the head is as wide
    // as the strip or as far as its rightmost control reaches, and the strip as high as the head.
    void setControls(const BillHead &controls, const HeaderFields &fields);
    // Takes the places the controls have now, on the head of the design width, as their design
    // (GetSourcePos). From now on each change of the strip's width places them again as on a head
    // of the strip's width (SetNewPos) and puts every header control after its label
    // (placeBesideLabels).
    void scaleWithWidth();

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void layOut();
    // The rightmost edge, in pixels of the head, of a control of the head that is shown.
    int contentRight() const;
    void showFocused(QWidget *focused);

    QWidget *m_head = nullptr;
    BillHead m_controls;
    HeaderFields m_fields;
    ControlPositions m_positions;
    bool m_laidOut = false; // the controls are set
    bool m_scaled = false;  // the controls are scaled with the strip's width
};

} // namespace Dovrak::Bills
