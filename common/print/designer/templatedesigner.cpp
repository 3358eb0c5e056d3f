/*
 * Joins a canvas and a property panel over one template, m_template, to which both hold a pointer,
 * so a new template is assigned into it. Edits from the panel pass through edit(), which redraws
 * the canvas with its signals blocked. Changes from the tool bar and the canvas write the template
 * directly and end in refresh(), and a selectionChanged from the canvas makes the panel rebuild
 * its form. Where the sender is still in its own handler, that refresh waits for the event loop.
 */
#include "common/print/designer/templatedesigner.h"

#include "common/print/designer/designcanvas.h"
#include "common/print/designer/propertypanel.h"

#include <QAction>
#include <QScrollArea>
#include <QSplitter>
#include <QTimer>
#include <QToolBar>
#include <QVBoxLayout>

namespace Dovrak::Print {

TemplateDesigner::TemplateDesigner(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("grds1"));
    m_canvas = new DesignCanvas;
    m_panel = new PropertyPanel(&m_template, [this](const auto &change) { edit(change); });
    auto *scroll = new QScrollArea;
    scroll->setWidget(m_panel);
    scroll->setWidgetResizable(true);
    scroll->setMinimumWidth(260);
    auto *splitter = new QSplitter;
    splitter->addWidget(m_canvas);
    splitter->addWidget(scroll);
    splitter->setStretchFactor(0, 1);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    // The canvas has to exist by now, since buildToolBar() adds the delete action to it.
    layout->addWidget(buildToolBar());
    layout->addWidget(splitter);

    connect(m_canvas, &DesignCanvas::selectionChanged, m_panel, &PropertyPanel::show);
    connect(m_canvas, &DesignCanvas::itemGeometryChanged, this, &TemplateDesigner::applyGeometry);
    connect(m_canvas, &DesignCanvas::columnWidthChanged, this, &TemplateDesigner::applyColumnWidth);
    connect(m_panel, &PropertyPanel::columnCommand, this, &TemplateDesigner::columnCommand);
    m_canvas->setTemplate(&m_template);
}

QToolBar *TemplateDesigner::buildToolBar()
{
    auto *bar = new QToolBar;
    bar->setObjectName(QStringLiteral("designTools"));
    const std::pair<const char16_t *, ItemKind> kinds[] = {
        {u"文本", ItemKind::Text},       {u"字段", ItemKind::Field},     {u"参数", ItemKind::Parameter},
        {u"页号", ItemKind::PageNumber}, {u"页数", ItemKind::PageCount}, {u"打印日期", ItemKind::PrintDate},
        {u"统计", ItemKind::Summary},    {u"直线", ItemKind::Line},      {u"方框", ItemKind::Box}};
    for (const auto &[caption, kind] : kinds) {
        QAction *action = bar->addAction(QString::fromUtf16(caption));
        // The name carries the numeric value of the kind, so reordering ItemKind renames these
        // actions.
        action->setObjectName(QStringLiteral("add%1").arg(int(kind)));
        connect(action, &QAction::triggered, this, [this, kind = kind] { addItem(kind); });
    }
    bar->addSeparator();
    QAction *column = bar->addAction(QStringLiteral("添加列"));
    column->setObjectName(QStringLiteral("addColumn"));
    connect(column, &QAction::triggered, this, &TemplateDesigner::addColumn);
    QAction *remove = bar->addAction(QStringLiteral("删除"));
    remove->setObjectName(QStringLiteral("deleteSelection"));
    remove->setShortcut(QKeySequence::Delete);
    // Limits the key to the widgets that hold the action and their children. With the focus in the
    // property panel, Delete therefore removes a character and not the selected item.
    remove->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    m_canvas->addAction(remove);
    connect(remove, &QAction::triggered, this, &TemplateDesigner::deleteSelection);
    return bar;
}

void TemplateDesigner::setTemplate(const Template &tmpl)
{
    m_template = tmpl;
    // Each band is made sure of, so the copy may hold bands that tmpl lacks. The flag is cleared
    // last, and adding them does not count as a change.
    for (BandKind kind : {BandKind::ReportHeader, BandKind::PageHeader, BandKind::ColumnHeader, BandKind::Detail,
                          BandKind::PageFooter, BandKind::ReportFooter})
        m_template.ensureBand(kind);
    refresh(DesignRef::page());
    setChanged(false);
}

void TemplateDesigner::setChanged(bool changed)
{
    // The signal marks a turn of the flag, not an edit: ten edits after setTemplate() send it
    // once.
    if (m_changed == changed)
        return;
    m_changed = changed;
    Q_EMIT changedFlagChanged(changed);
}

void TemplateDesigner::setPageView(bool pageView)
{
    m_canvas->setPageView(pageView);
}

bool TemplateDesigner::isPageView() const
{
    return m_canvas->isPageView();
}

void TemplateDesigner::refresh(const DesignRef &select)
{
    m_canvas->rebuild();
    m_canvas->select(select);
}

void TemplateDesigner::edit(const std::function<void(Template &)> &change)
{
    change(m_template);
    m_template.declareReferencedFields();
    setChanged(true);
    // The panel that made the edit stays as it is; only the canvas is drawn again.
    const QSignalBlocker blocker(m_canvas);
    // Read before the rebuild and set again after it. The reference goes by index, so a change
    // that reorders items or columns would leave it naming another one.
    const DesignRef selection = m_canvas->selection();
    m_canvas->rebuild();
    m_canvas->select(selection);
}

void TemplateDesigner::applyGeometry(const DesignRef &ref, const QRectF &rect)
{
    Item &item = m_template.band(ref.band)->items[ref.index];
    item.x = rect.x();
    item.y = rect.y();
    item.width = rect.width();
    item.height = rect.height();
    setChanged(true);
    // The graphic that reported the change is still handling its mouse event: redraw afterwards.
    QTimer::singleShot(0, this, [this, ref] { refresh(ref); });
}

void TemplateDesigner::applyColumnWidth(int column, double width)
{
    m_template.table.columns[column].width = width;
    setChanged(true);
    // The timer runs once the mouse event is over, as in applyGeometry(). With this as its context
    // it is dropped if the designer is gone by then.
    QTimer::singleShot(0, this, [this, column] { refresh(DesignRef::ofColumn(column)); });
}

void TemplateDesigner::addItem(ItemKind kind)
{
    const DesignRef selection = m_canvas->selection();
    // A selected item lends its band to the new one; with the page or a column selected the item
    // goes to the page header.
    const BandKind bandKind = selection.kind == DesignRef::Kind::Band || selection.kind == DesignRef::Kind::Item
        ? selection.band
        : BandKind::PageHeader;
    const QString firstField = m_template.fields.isEmpty() ? QStringLiteral("f1") : m_template.fields.first().name;
    Item item;
    item.kind = kind;
    switch (kind) {
    case ItemKind::Text:
        item.text = QStringLiteral("文本");
        break;
    case ItemKind::Field:
    case ItemKind::Summary:
        item.field = firstField;
        break;
    case ItemKind::Parameter:
        item.parameter = TitleParameter;
        break;
    case ItemKind::PageNumber:
        item.text = QStringLiteral("第 {page} 页 共 {pages} 页");
        item.width = 40;
        break;
    case ItemKind::Line:
        item.width = 50;
        item.height = 0;
        break;
    case ItemKind::Box:
        item.height = 10;
        break;
    default:
        break;
    }
    Band &band = m_template.ensureBand(bandKind);
    // The band grows to hold the item but does not shrink: for a box of height 10, a band of 6
    // becomes 10 and one of 15 stays.
    band.height = std::max(band.height, item.height);
    band.items.append(item);
    m_template.declareReferencedFields();
    setChanged(true);
    refresh(DesignRef::ofItem(bandKind, int(band.items.size() - 1)));
}

void TemplateDesigner::addColumn()
{
    Column column;
    // Numbered by position: after three columns the new one takes field f4, whatever fields the
    // others use.
    column.field = QStringLiteral("f%1").arg(m_template.table.columns.size() + 1);
    column.title = QStringLiteral("新列");
    m_template.table.columns.append(column);
    for (BandKind kind : {BandKind::ColumnHeader, BandKind::Detail}) {
        Band &band = m_template.ensureBand(kind);
        // Gives the title row and the record row room for the column: a height of 0 becomes 6, one
        // of 8 stays.
        band.height = std::max(band.height, 6.0);
    }
    m_template.declareReferencedFields();
    setChanged(true);
    refresh(DesignRef::ofColumn(int(m_template.table.columns.size() - 1)));
}

void TemplateDesigner::deleteSelection()
{
    const DesignRef selection = m_canvas->selection();
    if (selection.kind == DesignRef::Kind::Item) {
        m_template.band(selection.band)->items.removeAt(selection.index);
    } else if (selection.kind == DesignRef::Kind::Column) {
        m_template.table.columns.removeAt(selection.index);
    } else {
        // With the page or a band selected nothing is removed, and the changed flag stays as it
        // was.
        return;
    }
    setChanged(true);
    // The old index would now name the following item or column, so the selection goes back to the
    // page.
    refresh(DesignRef::page());
}

void TemplateDesigner::columnCommand(int column, int command)
{
    QList<Column> &columns = m_template.table.columns;
    if (command == 0) {
        columns.removeAt(column);
        setChanged(true);
        // The clicked button belongs to the form that the new selection replaces, so the refresh
        // waits until the click has been handled.
        QTimer::singleShot(0, this, [this] { refresh(DesignRef::page()); });
        return;
    }
    const int target = column + command;
    // The first column moved left gives -1 and the last moved right gives the size; both are
    // ignored without marking a change.
    if (target < 0 || target >= columns.size())
        return;
    columns.swapItemsAt(column, target);
    setChanged(true);
    // Selects the target position, so the selection follows the moved column and a further click
    // moves the same one again.
    QTimer::singleShot(0, this, [this, target] { refresh(DesignRef::ofColumn(target)); });
}

} // namespace Dovrak::Print

#include "moc_templatedesigner.cpp"
