#pragma once

#include <QObject>

class QWidget;

namespace Dovrak {

// Enter in an edit box moves the focus on as Tab does. Install on each box with installOn().
class EnterAsTab : public QObject
{
    Q_OBJECT

public:
    using QObject::QObject;
    static void installOn(QWidget *box);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
};

} // namespace Dovrak
