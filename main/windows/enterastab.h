#pragma once

#include <QObject>

class QWidget;

namespace Dovrak {

// Enter in an edit box moves the focus on as Tab does; Enter on a button presses it, as desktop users
// expect (the windows' buttons are no default buttons, so that Enter in a box never presses one).
// Install on each box and each button with installOn().
class EnterAsTab : public QObject
{
    Q_OBJECT

public:
    using QObject::QObject;
    static void installOn(QWidget *widget);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
};

} // namespace Dovrak
