/*
 * Builds a form of labelled editors for the selected part of the design and writes what they take
 * into the template. show() keeps the reference in m_ref, empties the form and builds its rows
 * from m_template, which is const here. The add helpers join an editor's signal to m_edit, the
 * callback that lends the template for changing. Setters of items and columns find their target
 * through m_ref when the edit comes, so m_ref has to match the rows on show. Moving or removing a
 * column goes out as a signal instead.
 */
#include "common/print/designer/propertypanel.h"

#include "common/ui/figureedit.h"
#include "common/ui/sheet.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace Dovrak::Print {

namespace {

// Bounds heights and widths (0 to 2000) and, with its negative, an item's left and top (-2000 to
// 2000); the line width has a bound of its own, 10.
constexpr double MaxMm = 2000;

// The columns of the record-set fields.
constexpr int FieldNameColumn = 0;
constexpr int FieldTypeColumn = 1;

// Suggestions for an editable box: a template with another family still shows it, since
// addEditableChoice() sets the text and not an index.
QStringList fontFamilies()
{
    return {QStringLiteral("宋体"), QStringLiteral("黑体"), QStringLiteral("楷体"), QStringLiteral("仿宋"),
            QStringLiteral("WenQuanYi Micro Hei")};
}

// Used for items and columns. The position in the list is cast to HAlign and back, so the captions
// have to stand in the order of its values.
QStringList alignments()
{
    return {QStringLiteral("左"), QStringLiteral("中"), QStringLiteral("右")};
}

// The tool bar in TemplateDesigner::buildToolBar() writes the same captions out again, so a kind
// renamed here has to be renamed there. The switch has no default, which lets a compiler warn of a
// kind left out.
QString kindCaption(ItemKind kind)
{
    switch (kind) {
    case ItemKind::Text:
        return QStringLiteral("文本");
    case ItemKind::Field:
        return QStringLiteral("字段");
    case ItemKind::Parameter:
        return QStringLiteral("参数");
    case ItemKind::PageNumber:
        return QStringLiteral("页号");
    case ItemKind::PageCount:
        return QStringLiteral("页数");
    case ItemKind::PrintDate:
        return QStringLiteral("打印日期");
    case ItemKind::Summary:
        return QStringLiteral("统计");
    case ItemKind::Line:
        return QStringLiteral("直线");
    case ItemKind::Box:
        return QStringLiteral("方框");
    }
    return {};
}

} // namespace

// Shows the page's rows at once, so tmpl has to point to a constructed template by now, and to one
// that outlives the panel's use of it. The edit callback is not called while the form is built.
PropertyPanel::PropertyPanel(const Template *tmpl, Edit edit, QWidget *parent)
    : QWidget(parent), m_template(tmpl), m_edit(std::move(edit))
{
    setObjectName(QStringLiteral("propertyPanel"));
    m_form = new QFormLayout(this);
    show(DesignRef::page());
}

// Finds the item anew for each edit, so no setter holds a reference into a list that may have
// grown or moved since. m_ref has to name a band and an index that t has.
Item &PropertyPanel::item(Template &t) const
{
    return t.band(m_ref.band)->items[m_ref.index];
}

Column &PropertyPanel::column(Template &t) const
{
    return t.table.columns[m_ref.index];
}

void PropertyPanel::clear()
{
    // removeRow() deletes the label and the editor, or the nested layout with its buttons, and
    // their connections go with them. The rows below move up, so row 0 is the next one until none
    // is left.
    while (m_form->rowCount() > 0)
        m_form->removeRow(0);
}

// Hides QWidget::show(), which has to be called by its qualified name on a panel. The form is
// rebuilt even when ref is what is already shown; the button that adds a field relies on that.
void PropertyPanel::show(const DesignRef &ref)
{
    m_ref = ref;
    clear();
    switch (ref.kind) {
    case DesignRef::Kind::Page:
        showPage();
        break;
    case DesignRef::Kind::Band:
        showBand();
        break;
    case DesignRef::Kind::Item:
        showItem();
        break;
    case DesignRef::Kind::Column:
        showColumn();
        break;
    }
}

// Applies the text at each change, so typing three letters makes three edits. The inner lambda
// holds text and apply by reference, so m_edit has to run the change before it returns; the other
// helpers need the same.
void PropertyPanel::addText(const QString &label, const QString &name, const QString &value,
                            std::function<void(Template &, const QString &)> apply)
{
    auto *edit = new QLineEdit(value);
    edit->setObjectName(name);
    connect(edit, &QLineEdit::textChanged, this,
            [this, apply](const QString &text) { m_edit([&](Template &t) { apply(t, text); }); });
    m_form->addRow(label, edit);
}

// The figure goes to the template when figureTaken comes, not at each key, so one still being
// typed is not in the template yet. That is why takeTyped() looks for these edits.
void PropertyPanel::addNumber(const QString &label, const QString &name, double value, double min, double max,
                              std::function<void(Template &, double)> apply)
{
    auto *edit = new FigureEdit(value, CellType::number(1, min, max));
    edit->setObjectName(name);
    connect(edit, &FigureEdit::figureTaken, this, [this, apply](double v) { m_edit([&](Template &t) { apply(t, v); }); });
    m_form->addRow(label, edit);
}

void PropertyPanel::addCheck(const QString &label, const QString &name, bool value, std::function<void(Template &, bool)> apply)
{
    auto *check = new QCheckBox;
    check->setObjectName(name);
    check->setChecked(value);
    // Connected after setChecked(), which sends toggled when the value is true and would mark a
    // design as changed for merely being shown.
    connect(check, &QCheckBox::toggled, this, [this, apply](bool on) { m_edit([&](Template &t) { apply(t, on); }); });
    m_form->addRow(label, check);
}

// The index itself is handed on, and the callers cast it to an enumeration, so choices have to
// follow its values from 0. A summary whose function has the value 2 opens on 平均, the third
// caption.
void PropertyPanel::addChoice(const QString &label, const QString &name, const QStringList &choices, int current,
                              std::function<void(Template &, int)> apply)
{
    auto *combo = new QComboBox;
    combo->setObjectName(name);
    combo->addItems(choices);
    combo->setCurrentIndex(current);
    // Adding entries to an empty box already moves its index from -1 to 0, so the connection has
    // to wait until the box is filled and set.
    connect(combo, &QComboBox::currentIndexChanged, this,
            [this, apply](int index) { m_edit([&](Template &t) { apply(t, index); }); });
    m_form->addRow(label, combo);
}

// Hands on the text, so a value missing from choices can be shown and typed. setEditable() has to
// come before setCurrentText(), which on a box that is not editable ignores text matching no
// entry.
void PropertyPanel::addEditableChoice(const QString &label, const QString &name, const QStringList &choices, const QString &value,
                                      std::function<void(Template &, const QString &)> apply)
{
    auto *combo = new QComboBox;
    combo->setObjectName(name);
    combo->setEditable(true);
    combo->addItems(choices);
    combo->setCurrentText(value);
    connect(combo, &QComboBox::currentTextChanged, this,
            [this, apply](const QString &text) { m_edit([&](Template &t) { apply(t, text); }); });
    m_form->addRow(label, combo);
}

void PropertyPanel::showPage()
{
    const Template &t = *m_template;
    addText(QStringLiteral("标题"), QStringLiteral("propTitle"), t.title, [](Template &t, const QString &v) { t.title = v; });
    addText(QStringLiteral("合计行标题"), QStringLiteral("propTotalCaption"), t.table.totalCaption,
            [](Template &t, const QString &v) { t.table.totalCaption = v; });
    addCheck(QStringLiteral("合计行"), QStringLiteral("propTotalRow"), t.table.totalRow,
             [](Template &t, bool v) { t.table.totalRow = v; });
    addCheck(QStringLiteral("表格线"), QStringLiteral("propGridLines"), t.table.gridLines,
             [](Template &t, bool v) { t.table.gridLines = v; });
    // One figure for two fonts: the content font's size is shown, and a new one goes to the titles
    // too. With content at 9 and titles at 12 the row shows 9, and typing 10 makes both 10.
    addNumber(QStringLiteral("表格字号"), QStringLiteral("propTableFontSize"), t.table.contentFont.pointSize, 1, 72,
              [](Template &t, double v) { t.table.contentFont.pointSize = t.table.titleFont.pointSize = v; });
    addFieldTable();
}

// Row r of the grid stands for fields[r], so an edit finds its field by position. The grid is
// filled before cellEdited is connected.
void PropertyPanel::addFieldTable()
{
    auto *table = new Sheet;
    table->setObjectName(QStringLiteral("propFields"));
    // A field's type is a figure from 0 to 255, taken whole when its cell is left or refused naming
    // the bound, as the panel's other figures are.
    table->setColumns({{QStringLiteral("字段名"), CellType::text()}, {QStringLiteral("类型"), CellType::number(0, 0, 255)}});
    table->horizontalHeader()->setStretchLastSection(true);
    SheetModel *model = table->sheetModel();
    model->setRowCount(int(m_template->fields.size()));
    for (int r = 0; r < m_template->fields.size(); ++r) {
        model->setValue(r, FieldNameColumn, m_template->fields.at(r).name);
        model->setValue(r, FieldTypeColumn, m_template->fields.at(r).type);
    }
    connect(model, &SheetModel::cellEdited, this, [this, model](int row, int column) {
        // An emptied type is type 0, shown as such.
        if (column == FieldTypeColumn && !model->value(row, column).isValid())
            model->setValue(row, column, 0);
        const QString name = model->text(row, FieldNameColumn).trimmed();
        const int type = int(model->number(row, FieldTypeColumn));
        // Both cells were read, but just the edited one is written, so a new name leaves the type
        // alone. A row past the end of the list changes no field.
        m_edit([&](Template &t) {
            if (row >= t.fields.size())
                return;
            if (column == FieldNameColumn)
                t.fields[row].name = name;
            else
                t.fields[row].type = type;
        });
    });
    auto *add = new QPushButton(QStringLiteral("添加字段"));
    add->setObjectName(QStringLiteral("propAddField"));
    connect(add, &QPushButton::clicked, this, [this] {
        // The name is made from the count: with three fields the new one is f4. The form is then
        // shown again, as the designer's edit() does not rebuild it and the new row would be
        // missing.
        m_edit([](Template &t) { t.fields.append(FieldDef{QStringLiteral("f%1").arg(t.fields.size() + 1), 1}); });
        show(m_ref);
    });
    m_form->addRow(new QLabel(QStringLiteral("记录集字段")));
    m_form->addRow(table);
    m_form->addRow(add);
}

// Texts, checks and choices need no step here, being applied as they change. The field grid exists
// in the page's form alone; elsewhere findChild() gives null and the figures are next. The first
// refusal ends the walk, and what was taken before it stays in the template.
bool PropertyPanel::takeTyped()
{
    if (auto *fields = findChild<Sheet *>(QStringLiteral("propFields")); fields && !fields->commitEditing())
        return false;
    for (FigureEdit *edit : findChildren<FigureEdit *>()) {
        if (!edit->take())
            return false;
    }
    return true;
}

void PropertyPanel::showBand()
{
    m_form->addRow(new QLabel(bandCaption(m_ref.band)));
    // Copied into the setter, which so keeps to its band without asking m_ref, unlike the setters
    // of items and columns.
    const BandKind kind = m_ref.band;
    addNumber(QStringLiteral("高度(毫米)"), QStringLiteral("propBandHeight"), m_template->bandHeight(kind), 0, MaxMm,
              [kind](Template &t, double v) { t.ensureBand(kind).height = v; });
}

void PropertyPanel::showItem()
{
    const Item &it = m_template->band(m_ref.band)->items.at(m_ref.index);
    m_form->addRow(new QLabel(bandCaption(m_ref.band) + QStringLiteral(" · ") + kindCaption(it.kind)));
    // Turns a setter of an Item into the setter of a Template that the helpers want. As v is auto,
    // one adapter serves texts, figures, checks and indexes; the std::function it is passed as
    // settles the type.
    auto at = [this](auto setter) { return [this, setter](Template &t, auto v) { setter(item(t), v); }; };
    const bool drawsText = it.kind != ItemKind::Line && it.kind != ItemKind::Box;
    if (drawsText)
        addText(QStringLiteral("文本"), QStringLiteral("propText"), it.text, at([](Item &i, const QString &v) { i.text = v; }));
    if (it.kind == ItemKind::Field || it.kind == ItemKind::Summary) {
        QStringList names;
        for (const FieldDef &f : m_template->fields)
            names.append(f.name);
        addEditableChoice(QStringLiteral("字段"), QStringLiteral("propField"), names, it.field,
                          at([](Item &i, const QString &v) { i.field = v.trimmed(); }));
    }
    if (it.kind == ItemKind::Parameter)
        addText(QStringLiteral("参数"), QStringLiteral("propParameter"), it.parameter,
                at([](Item &i, const QString &v) { i.parameter = v.trimmed(); }));
    if (it.kind == ItemKind::Summary) {
        addChoice(QStringLiteral("函数"), QStringLiteral("propFunction"),
                  {QStringLiteral("合计"), QStringLiteral("计数"), QStringLiteral("平均"), QStringLiteral("最小"),
                   QStringLiteral("最大")},
                  int(it.function), at([](Item &i, int v) { i.function = SummaryFunction(v); }));
        addChoice(QStringLiteral("范围"), QStringLiteral("propScope"), {QStringLiteral("本页"), QStringLiteral("全部")},
                  int(it.scope), at([](Item &i, int v) { i.scope = SummaryScope(v); }));
    }
    if (it.kind == ItemKind::Field || it.kind == ItemKind::Summary || it.kind == ItemKind::PrintDate)
        addText(QStringLiteral("格式"), QStringLiteral("propFormat"), it.format,
                at([](Item &i, const QString &v) { i.format = v; }));
    // Left and top may be negative, while width and height start at 0, a value in real use:
    // TemplateDesigner::addItem() makes a line with height 0.
    addNumber(QStringLiteral("左(毫米)"), QStringLiteral("propX"), it.x, -MaxMm, MaxMm, at([](Item &i, double v) { i.x = v; }));
    addNumber(QStringLiteral("上(毫米)"), QStringLiteral("propY"), it.y, -MaxMm, MaxMm, at([](Item &i, double v) { i.y = v; }));
    addNumber(QStringLiteral("宽(毫米)"), QStringLiteral("propWidth"), it.width, 0, MaxMm,
              at([](Item &i, double v) { i.width = v; }));
    addNumber(QStringLiteral("高(毫米)"), QStringLiteral("propHeight"), it.height, 0, MaxMm,
              at([](Item &i, double v) { i.height = v; }));
    // Lines and boxes end here; the font, alignment, wrapping and border rows are for the kinds
    // that draw text.
    if (!drawsText) {
        addNumber(QStringLiteral("线宽(毫米)"), QStringLiteral("propLineWidth"), it.lineWidth, 0, 10,
                  at([](Item &i, double v) { i.lineWidth = v; }));
        return;
    }
    addEditableChoice(QStringLiteral("字体"), QStringLiteral("propFontFamily"), fontFamilies(), it.font.family,
                      at([](Item &i, const QString &v) { i.font.family = v; }));
    addNumber(QStringLiteral("字号"), QStringLiteral("propFontSize"), it.font.pointSize, 1, 200,
              at([](Item &i, double v) { i.font.pointSize = v; }));
    addCheck(QStringLiteral("粗体"), QStringLiteral("propBold"), it.font.bold, at([](Item &i, bool v) { i.font.bold = v; }));
    addCheck(QStringLiteral("斜体"), QStringLiteral("propItalic"), it.font.italic,
             at([](Item &i, bool v) { i.font.italic = v; }));
    addCheck(QStringLiteral("下划线"), QStringLiteral("propUnderline"), it.font.underline,
             at([](Item &i, bool v) { i.font.underline = v; }));
    addChoice(QStringLiteral("水平对齐"), QStringLiteral("propAlign"), alignments(), int(it.align),
              at([](Item &i, int v) { i.align = HAlign(v); }));
    // The order has to follow VAlign, as that of alignments() follows HAlign.
    addChoice(QStringLiteral("垂直对齐"), QStringLiteral("propVAlign"),
              {QStringLiteral("上"), QStringLiteral("中"), QStringLiteral("下")}, int(it.valign),
              at([](Item &i, int v) { i.valign = VAlign(v); }));
    addCheck(QStringLiteral("自动换行"), QStringLiteral("propWrap"), it.wordWrap, at([](Item &i, bool v) { i.wordWrap = v; }));
    addCheck(QStringLiteral("左边框"), QStringLiteral("propBorderLeft"), it.borders.left,
             at([](Item &i, bool v) { i.borders.left = v; }));
    addCheck(QStringLiteral("上边框"), QStringLiteral("propBorderTop"), it.borders.top,
             at([](Item &i, bool v) { i.borders.top = v; }));
    addCheck(QStringLiteral("右边框"), QStringLiteral("propBorderRight"), it.borders.right,
             at([](Item &i, bool v) { i.borders.right = v; }));
    addCheck(QStringLiteral("下边框"), QStringLiteral("propBorderBottom"), it.borders.bottom,
             at([](Item &i, bool v) { i.borders.bottom = v; }));
}

void PropertyPanel::showColumn()
{
    const Column &c = m_template->table.columns.at(m_ref.index);
    m_form->addRow(new QLabel(QStringLiteral("第 %1 列").arg(m_ref.index + 1)));
    // Same adapter as in showItem(), but reaching its target through column(), so m_ref has to
    // stay on this column while its rows are shown.
    auto at = [this](auto setter) { return [this, setter](Template &t, auto v) { setter(column(t), v); }; };
    addText(QStringLiteral("标题"), QStringLiteral("propColumnTitle"), c.title,
            at([](Column &col, const QString &v) { col.title = v; }));
    QStringList names;
    for (const FieldDef &f : m_template->fields)
        names.append(f.name);
    addEditableChoice(QStringLiteral("字段"), QStringLiteral("propColumnField"), names, c.field,
                      at([](Column &col, const QString &v) { col.field = v.trimmed(); }));
    addNumber(QStringLiteral("宽(毫米)"), QStringLiteral("propColumnWidth"), c.width, 0, MaxMm,
              at([](Column &col, double v) { col.width = v; }));
    addChoice(QStringLiteral("对齐"), QStringLiteral("propColumnAlign"), alignments(), int(c.align),
              at([](Column &col, int v) { col.align = HAlign(v); }));
    addText(QStringLiteral("格式"), QStringLiteral("propColumnFormat"), c.format,
            at([](Column &col, const QString &v) { col.format = v; }));
    addCheck(QStringLiteral("显示"), QStringLiteral("propColumnVisible"), c.visible,
             at([](Column &col, bool v) { col.visible = v; }));
    addCheck(QStringLiteral("合计"), QStringLiteral("propColumnSum"), c.sum, at([](Column &col, bool v) { col.sum = v; }));

    auto *buttons = new QHBoxLayout;
    const std::pair<const char16_t *, int> commands[] = {{u"左移", -1}, {u"右移", 1}, {u"删除列", 0}};
    for (const auto &[caption, command] : commands) {
        auto *button = new QPushButton(QString::fromUtf16(caption));
        // With one added the names run from 0: 左移 is propColumnCommand0, 删除列 propColumnCommand1
        // and 右移 propColumnCommand2.
        button->setObjectName(QStringLiteral("propColumnCommand%1").arg(command + 1));
        // The index is read at the click. The change is left to the receiver and does not go
        // through m_edit, because it shifts the columns' indexes and the selection has to follow.
        connect(button, &QPushButton::clicked, this, [this, command = command] { Q_EMIT columnCommand(m_ref.index, command); });
        buttons->addWidget(button);
    }
    m_form->addRow(buttons);
}

} // namespace Dovrak::Print

#include "moc_propertypanel.cpp"
