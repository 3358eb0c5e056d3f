#pragma once

#include "common/print/designer/designref.h"
#include "common/print/printtemplate.h"

#include <QWidget>

class QToolBar;

namespace Dovrak::Print {

class DesignCanvas;
class PropertyPanel;

// The template designer control: a tool bar to add items and columns, the design canvas and the
// property panel. It edits its own copy of a template and keeps a changed flag.
class TemplateDesigner : public QWidget
{
    Q_OBJECT
public:
    explicit TemplateDesigner(QWidget *parent = nullptr);

    void setTemplate(const Template &tmpl);
    // The template with every edit made so far (edits apply as they are made).
    const Template &currentTemplate() const { return m_template; }

    bool isChanged() const { return m_changed; }
    void setChanged(bool changed);

    void setPageView(bool pageView);
    bool isPageView() const;

    // Adds an item to the selected band (the page header when none is selected) and selects it.
    void addItem(ItemKind kind);
    void addColumn();
    void deleteSelection();
    // Changes the template as the property panel does.
    void edit(const std::function<void(Template &)> &change);

    DesignCanvas *canvas() const { return m_canvas; }
    PropertyPanel *panel() const { return m_panel; }

Q_SIGNALS:
    void changedFlagChanged(bool changed);

private:
    void applyGeometry(const DesignRef &ref, const QRectF &rect);
    void applyColumnWidth(int column, double width);
    void columnCommand(int column, int command);
    void refresh(const DesignRef &select);
    QToolBar *buildToolBar();

    Template m_template;
    bool m_changed = false;
    DesignCanvas *m_canvas;
    PropertyPanel *m_panel;
};

} // namespace Dovrak::Print
