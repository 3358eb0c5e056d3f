#pragma once

#include "common/print/designer/designref.h"
#include "common/print/printtemplate.h"

#include <QWidget>

#include <functional>

class QFormLayout;

namespace Dovrak::Print {

// The properties of what is selected on the canvas, edited in place: the page and table when nothing
// is selected, a band's height, an item's or a column's properties. Every edit goes through `edit`,
// which changes the template and marks the design changed.
class PropertyPanel : public QWidget
{
    Q_OBJECT
public:
    using Edit = std::function<void(const std::function<void(Template &)> &change)>;

    PropertyPanel(const Template *tmpl, Edit edit, QWidget *parent = nullptr);
    void show(const DesignRef &ref);
    const DesignRef &shown() const { return m_ref; }
    // Takes what is typed into a figure or a field's cell and not yet left, as leaving it would: false
    // when something typed is refused (said in words, its edit or cell keeping the text and the focus).
    [[nodiscard]] bool takeTyped();

Q_SIGNALS:
    // A column asks to move (-1 left, +1 right) or to be removed (0).
    void columnCommand(int column, int command);

private:
    void clear();
    void showPage();
    void showBand();
    void showItem();
    void showColumn();
    void addFieldTable();

    void addText(const QString &label, const QString &name, const QString &value,
                 std::function<void(Template &, const QString &)> apply);
    void addNumber(const QString &label, const QString &name, double value, double min, double max,
                   std::function<void(Template &, double)> apply);
    void addCheck(const QString &label, const QString &name, bool value, std::function<void(Template &, bool)> apply);
    void addChoice(const QString &label, const QString &name, const QStringList &choices, int current,
                   std::function<void(Template &, int)> apply);
    void addEditableChoice(const QString &label, const QString &name, const QStringList &choices, const QString &value,
                           std::function<void(Template &, const QString &)> apply);

    Item &item(Template &t) const;
    Column &column(Template &t) const;

    const Template *m_template;
    Edit m_edit;
    DesignRef m_ref;
    QFormLayout *m_form = nullptr;
};

} // namespace Dovrak::Print
