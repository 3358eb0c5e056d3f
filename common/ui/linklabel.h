#pragma once

#include <QLabel>

namespace Dovrak {

// A picture link or text link of a start page: a label with a hand pointer that reports a click
// with the left button. A text link turns bold while the pointer is over it.
class LinkLabel : public QLabel
{
    Q_OBJECT

public:
    explicit LinkLabel(QWidget *parent = nullptr);

Q_SIGNALS:
    void clicked();

protected:
    void mouseReleaseEvent(QMouseEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;

private:
    void setHighlighted(bool highlighted);
};

} // namespace Dovrak
