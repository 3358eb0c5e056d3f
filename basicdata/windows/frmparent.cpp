/*
 * Edits one category of an item class: its short code, name and parent, with the full code
 * composed from the short code and the parent's code. loadCategoryForm() must succeed before the
 * window is run, because it fills the parent box that composing and saving read from. The button
 * checks the input, inserts or updates according to the mode, and then turns the window to adding
 * new categories. The last loaded or saved input is kept in m_loaded, and done() asks before
 * dropping anything that differs from it.
 */
#include "basicdata/windows/frmparent.h"

#include "basicdata/windows/dialogfields.h"

#include "basicdata/core/categories.h"
#include "basicdata/core/codelists.h"
#include "basicdata/core/mdlmain.h"
#include "basicdata/core/shortnumber.h"

#include "common/platform/messages.h"

#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

namespace Dovrak::BasicData {

namespace {

// Item data roles of the parent box: the id is what gets saved, the number is the parent's full
// code from which a child's code is composed.
constexpr int IdRole = Qt::UserRole;
constexpr int NumberRole = Qt::UserRole + 1;
const QString CaptionNew = QStringLiteral("新增(&A)");
const QString CaptionEdit = QStringLiteral("修改(&U)");

} // namespace

// The context is copied, so the later switch to new mode does not reach the caller's record
// context; the list context behind its pointer is shared and must outlive the window.
frmParent::frmParent(RecordContext context, QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint), m_context(context)
{
    setObjectName(QStringLiteral("frmParent"));
    setWindowTitle(QStringLiteral("分类"));
    auto *layout = new QVBoxLayout(this);
    auto *tabs = new QTabWidget(this);
    auto *page = new QWidget(tabs);
    tabs->addTab(page, itemClass().name + QStringLiteral("分类"));
    auto *fields = new QGridLayout(page);
    m_shortNumber = addLabelledField(this, fields, 0, QStringLiteral("txt(1)"), QStringLiteral("分类短代码："));
    m_number = addLabelledField(this, fields, 1, QStringLiteral("txt(2)"), QStringLiteral("分类代码："));
    m_number->setReadOnly(true);
    m_name = addLabelledField(this, fields, 2, QStringLiteral("txt(0)"), QStringLiteral("分类名称："));
    m_parents = new QComboBox(page);
    m_parents->setObjectName(QStringLiteral("cmb(0)"));
    m_parents->setEditable(false);
    fields->addWidget(new QLabel(QStringLiteral("所属分类："), page), 3, 0);
    fields->addWidget(m_parents, 3, 1);
    layout->addWidget(tabs);
    m_cmdOperate = addSaveAndClose(this, layout, QStringLiteral("cmdOperate"), CaptionNew);
    setTabOrder(m_shortNumber, m_number);
    setTabOrder(m_number, m_name);
    setTabOrder(m_name, m_parents);
    setTabOrder(m_parents, m_cmdOperate);

    // QComboBox::activated fires only when the user chooses, not on setCurrentIndex(), so code
    // that selects a parent has to call parentChosen() itself, as chooseParent() does.
    connect(m_shortNumber, &QLineEdit::textChanged, this, &frmParent::shortNumberChanged);
    connect(m_parents, &QComboBox::activated, this, &frmParent::parentChosen);
    connect(m_cmdOperate, &QPushButton::clicked, this, &frmParent::cmdOperate_Click);
}

bool frmParent::loadCategoryForm()
{
    const Result<QList<ParentChoice>> choices = m_context.list->call.withDatabase(
        [&](const QSqlDatabase &db) { return parentChoices(db, itemClass().id); });
    if (!showIfFailed(choices))
        return false;
    m_parents->clear();
    for (const ParentChoice &choice : choices.value()) {
        m_parents->addItem(choice.caption);
        m_parents->setItemData(m_parents->count() - 1, choice.id, IdRole);
        m_parents->setItemData(m_parents->count() - 1, choice.number, NumberRole);
    }
    m_parents->setCurrentIndex(0);
    if (m_context.editing())
        return loadCategory(m_context.recordId);
    // A new category starts under the parent the list window is on; with no such parent, the first
    // entry stays selected.
    if (m_context.list->currentParentId > 0)
        chooseParent(m_context.list->currentParentId);
    m_loaded = typedInput();
    return true;
}

bool frmParent::loadCategory(qint64 categoryId)
{
    m_cmdOperate->setText(CaptionEdit);
    const Result<std::optional<CategoryInput>> category = m_context.list->call.withDatabase(
        [&](const QSqlDatabase &db) { return readCategoryInput(db, itemClass().id, categoryId); });
    if (!showIfFailed(category))
        return false;
    // The read can succeed without finding the category, for instance after it was deleted
    // elsewhere; that ends the load as a failure too.
    if (!category.value()) {
        warning(MsgCategoryMissing);
        return false;
    }
    // The order matters. Setting the short code fires textChanged, which composes the full code
    // with whatever parent is selected at that moment; chooseParent() comes last and composes it
    // again with the category's own parent.
    m_name->setText(category.value()->name);
    m_number->setText(category.value()->number);
    m_shortNumber->setText(category.value()->shortNumber);
    chooseParent(category.value()->parentId);
    m_loaded = typedInput();
    return true;
}

void frmParent::chooseParent(qint64 parentId)
{
    const int index = m_parents->findData(parentId, IdRole);
    // findData() gives -1 for a parent that is not offered, and the first entry is taken instead.
    m_parents->setCurrentIndex(index < 0 ? 0 : index);
    parentChosen();
}

void frmParent::shortNumberChanged(const QString &typed)
{
    m_number->setText(composeFullCode(typed, m_parents->currentData(NumberRole).toString()));
}

void frmParent::parentChosen()
{
    shortNumberChanged(m_shortNumber->text().trimmed());
}

// The parent id comes from the selected entry's data and is 0 when no entry is selected.
CategoryInput frmParent::typedInput() const
{
    return {m_shortNumber->text(), m_number->text(), m_name->text(), m_parents->currentData(IdRole).toLongLong()};
}

bool frmParent::checkCategoryInput()
{
    // The qualified name reaches the core rule; unqualified, the name would find this method
    // itself. insertCategory() and updateCategory() do the same.
    const Status checked = BasicData::checkCategoryInput(typedInput());
    if (checked)
        return true;
    // An empty name sends the cursor to the name, and any other refusal to the short code, as the
    // full code cannot be typed.
    warning(checked.error());
    (checked.error() == MsgCategoryNameEmpty ? m_name : m_shortNumber)->setFocus();
    return false;
}

bool frmParent::insertCategory()
{
    return showIfFailed(m_context.list->call.withDatabase(
        [&](const QSqlDatabase &db) { return BasicData::insertCategory(db, itemClass().id, typedInput()); }));
}

bool frmParent::updateCategory()
{
    return showIfFailed(m_context.list->call.withDatabase(
        [&](const QSqlDatabase &db) { return BasicData::updateCategory(db, itemClass(), m_context.recordId, typedInput()); }));
}

void frmParent::cmdOperate_Click()
{
    if (!checkCategoryInput())
        return;
    // The mode is read on each click, so the first click after an edit was saved inserts a new
    // category instead of changing the old one again.
    const bool saved = m_context.editing() ? updateCategory() : insertCategory();
    if (!saved)
        return;
    information(MsgEntrySaved);
    m_savedAny = true;
    enterNewMode();
}

void frmParent::enterNewMode()
{
    m_context.mode = EditMode::New;
    m_cmdOperate->setText(CaptionNew);
    m_name->clear();
    m_shortNumber->clear();
    // Taken after the clearing, so an untouched window closes without asking. The parent is not
    // cleared and becomes part of the new baseline.
    m_loaded = typedInput();
    m_shortNumber->setFocus();
}

bool frmParent::typedSinceSave() const
{
    const CategoryInput typed = typedInput();
    // The full code is left out, since it follows from the short code and the parent.
    return typed.name != m_loaded.name || typed.shortNumber != m_loaded.shortNumber || typed.parentId != m_loaded.parentId;
}

void frmParent::done(int result)
{
    if (typedSinceSave() && !ask(MsgUnsavedWork))
        return;
    QDialog::done(result);
}

} // namespace Dovrak::BasicData

#include "moc_frmparent.cpp"
