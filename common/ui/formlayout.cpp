/*
 * Records where a window's controls stand and later moves them to suit a new size. Both passes
 * describe each control in twips and ask the layout rules; placing turns the answer back into
 * pixels. A recorded entry belongs to its control only by index, so both passes must find the same
 * controls in the same order.
 */
#include "common/ui/formlayout.h"

#include <QComboBox>
#include <QGuiApplication>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QScreen>
#include <QStatusBar>
#include <QToolBar>
#include <QWidget>

namespace Dovrak {

using namespace Layout;

static QList<QWidget *> controlsOf(QWidget *form)
{
    QList<QWidget *> controls;
    for (QWidget *w : form->findChildren<QWidget *>()) {
        const QString name = w->objectName();
        // An unnamed widget is left out, but its named descendants are still found because the
        // search is recursive.
        if (!name.isEmpty() && !name.startsWith(QLatin1String("qt_")))
            controls.append(w);
    }
    return controls;
}

static ControlKind kindOf(const QWidget *w)
{
    if (qobject_cast<const QToolBar *>(w) || qobject_cast<const QStatusBar *>(w) || qobject_cast<const QMenuBar *>(w)
        || qobject_cast<const QMenu *>(w) || w->objectName() == QLatin1String("stb1"))
        return ControlKind::Skipped;
    if (qobject_cast<const QComboBox *>(w))
        return ControlKind::Combo;
    // Comes after the combo box test, so a combo box with this property stays a Combo.
    if (w->property("powerEdit").toBool())
        return ControlKind::PowerEdit;
    if (qobject_cast<const QLabel *>(w) && w->property("picture").toBool())
        return ControlKind::Picture;
    return ControlKind::Other;
}

static Control describe(QWidget *form, QWidget *w)
{
    Control c;
    c.kind = kindOf(w);
    c.name = w->objectName();
    c.tag = w->property("tag").toString();
    const QRect r = w->geometry();
    c.geometry = {r.x() * TwipsPerPixel, r.y() * TwipsPerPixel, r.width() * TwipsPerPixel, r.height() * TwipsPerPixel};
    QWidget *container = w->parentWidget();
    // Qt gives geometry relative to the direct parent: inside a container, left and top count from
    // the container's corner, not the form's.
    c.inFrame = container && container != form;
    c.frameWidth = c.inFrame ? container->width() * TwipsPerPixel : 0;
    return c;
}

static Form describeForm(QSize shown)
{
    Form f;
    f.scaleWidth = shown.width() * TwipsPerPixel;
    f.scaleHeight = shown.height() * TwipsPerPixel;
    const QScreen *screen = QGuiApplication::primaryScreen();
    f.screenWidth = (screen ? screen->geometry().width() : shown.width()) * TwipsPerPixel;
    return f;
}

void GetSourcePos(QWidget *form, ControlPositions &positions, bool /*flag*/, Variant variant)
{
    const QList<QWidget *> controls = controlsOf(form);
    const Form f = describeForm(form->size());
    // One entry more than there are controls: three controls give four entries, and the last keeps
    // its default values.
    positions = ControlPositions(controls.size() + 1);
    for (int i = 0; i < controls.size(); ++i)
        positions[i] = recordPosition(describe(form, controls.at(i)), f, variant);
}

void SetNewPos(QWidget *form, const ControlPositions &positions, Variant variant)
{
    SetNewPos(form, positions, form->size(), variant);
}

void SetNewPos(QWidget *form, const ControlPositions &positions, QSize shown, Variant variant)
{
    const QList<QWidget *> controls = controlsOf(form);
    const Form f = describeForm(shown);
    // Stops at the shorter list, so an empty record moves nothing.
    for (int i = 0; i < controls.size() && i < positions.size(); ++i) {
        QWidget *w = controls.at(i);
        // The control is described as it is now, so a container placed earlier in this loop
        // already reports its new width.
        const std::optional<Geometry> g = placeControl(describe(form, w), positions.at(i), f, variant);
        if (!g)
            continue;
        // Dividing as double lets qRound pick the nearest pixel, where integer division would drop
        // the fraction.
        const auto pixels = [](int twips) { return qRound(double(twips) / TwipsPerPixel); };
        w->setGeometry(pixels(g->left), pixels(g->top), qMax(0, pixels(g->width)), qMax(0, pixels(g->height)));
    }
}

void GetSourcePosProgram(QWidget *form, ControlPositions &positions)
{
    GetSourcePos(form, positions, true, Variant::Program);
}

void SetNewPosProgram(QWidget *form, const ControlPositions &positions)
{
    SetNewPos(form, positions, Variant::Program);
}

} // namespace Dovrak
