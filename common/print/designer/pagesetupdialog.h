#pragma once

#include "common/platform/result.h"
#include "common/print/printtemplate.h"

#include <QDialog>

#include <functional>

class QComboBox;

namespace Dovrak {
class FigureEdit;
}

namespace Dovrak::Print {

// Paper, orientation and margins of a template (页面设置), starting from its own.
class PageSetupDialog : public QDialog
{
    Q_OBJECT
public:
    explicit PageSetupDialog(const Template &tmpl, QWidget *parent = nullptr);
    PageSetup pageSetup() const;

    // A further rule the set-up must keep, with the reason for refusing it (a preview's bound on its
    // pages).
    void setCheck(std::function<Status(const PageSetup &page)> check) { m_check = std::move(check); }
    // The room a page needs, where the caller knows it better than the template alone does (a preview
    // whose records were read knows its table's widest figures); by default checkPageRoom of the
    // template.
    void setRoomCheck(std::function<Status(const PageSetup &page)> check) { m_roomCheck = std::move(check); }

    // Takes every figure typed first: a figure out of its bounds is refused with a message, and the
    // dialog stays open on it; so it does on a set-up that leaves no room for a page of the template
    // (checkPageRoom, or the room check set) or that the further rule refuses.
    void accept() override;

private:
    void paperChosen();
    FigureEdit *millimetres(const QString &name, double value, double min);

    Template m_template;
    std::function<Status(const PageSetup &page)> m_check;
    std::function<Status(const PageSetup &page)> m_roomCheck;

    QComboBox *m_paper;
    QComboBox *m_orientation;
    FigureEdit *m_width;
    FigureEdit *m_height;
    FigureEdit *m_margins[4];
};

} // namespace Dovrak::Print
