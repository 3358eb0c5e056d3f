#include "basicdata/windows/frmparent.h"

#include "basicdata/windows/dialogfields.h"
#include "basicdata/windows/outcomemessage.h"

#include "basicdata/core/basicdatastate.h"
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

constexpr int IdRole = Qt::UserRole;
constexpr int NumberRole = Qt::UserRole + 1;
const QString CaptionNew = QStringLiteral("新增(&A)");
const QString CaptionEdit = QStringLiteral("修改(&U)");

} // namespace

frmParent::frmParent(ItemClass itemClass, QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint), m_itemClass(std::move(itemClass))
{
    setObjectName(QStringLiteral("frmParent"));
    setWindowTitle(QStringLiteral("分类"));
    auto *layout = new QVBoxLayout(this);
    auto *tabs = new QTabWidget(this);
    auto *page = new QWidget(tabs);
    tabs->addTab(page, m_itemClass.name + QStringLiteral("分类"));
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

    connect(m_shortNumber, &QLineEdit::textChanged, this, &frmParent::shortNumberChanged);
    connect(m_parents, &QComboBox::activated, this, &frmParent::parentChosen);
    connect(m_cmdOperate, &QPushButton::clicked, this, &frmParent::cmdOperate_Click);
}

bool frmParent::loadCategoryForm()
{
    DbScope scope;
    const Result<QList<ParentChoice>> choices = scope.ok() ? parentChoices(scope.db(), m_itemClass.id)
                                                           : Result<QList<ParentChoice>>::failure(scope.error());
    if (!choices) {
        error(choices.error());
        return false;
    }
    m_parents->clear();
    for (const ParentChoice &choice : choices.value()) {
        m_parents->addItem(choice.caption);
        m_parents->setItemData(m_parents->count() - 1, choice.id, IdRole);
        m_parents->setItemData(m_parents->count() - 1, choice.number, NumberRole);
    }
    m_parents->setCurrentIndex(0);
    const ModuleState &state = moduleState();
    if (state.gEditMode == 1)
        return loadCategory(state.gCurrentItemId);
    if (state.gCurrentParentId > 0)
        chooseParent(state.gCurrentParentId);
    m_loaded = typedInput();
    return true;
}

bool frmParent::loadCategory(int categoryId)
{
    m_cmdOperate->setText(CaptionEdit);
    const Result<std::optional<CategoryInput>> category = readCategoryInput(mdlMain::database(), m_itemClass.id, categoryId);
    if (!category) {
        error(category.error());
        return false;
    }
    if (!category.value()) {
        warning(MsgCategoryMissing);
        return false;
    }
    m_name->setText(category.value()->name);
    m_number->setText(category.value()->number);
    m_shortNumber->setText(category.value()->shortNumber);
    chooseParent(category.value()->parentId);
    m_loaded = typedInput();
    return true;
}

void frmParent::chooseParent(int parentId)
{
    const int index = m_parents->findData(parentId, IdRole);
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

CategoryInput frmParent::typedInput() const
{
    return {m_shortNumber->text(), m_number->text(), m_name->text(), m_parents->currentData(IdRole).toInt()};
}

bool frmParent::checkCategoryInput()
{
    const Status checked = BasicData::checkCategoryInput(typedInput());
    if (checked)
        return true;
    warning(checked.error());
    (checked.error() == MsgCategoryNameEmpty ? m_name : m_shortNumber)->setFocus();
    return false;
}

bool frmParent::insertCategory()
{
    DbScope scope;
    if (!scope.ok()) {
        error(scope.error());
        return false;
    }
    return showOutcome(BasicData::insertCategory(scope.db(), m_itemClass.id, typedInput()));
}

bool frmParent::updateCategory()
{
    DbScope scope;
    if (!scope.ok()) {
        error(scope.error());
        return false;
    }
    return showOutcome(BasicData::updateCategory(scope.db(), m_itemClass, moduleState().gCurrentItemId, typedInput()));
}

void frmParent::cmdOperate_Click()
{
    if (!checkCategoryInput())
        return;
    const bool saved = moduleState().gEditMode == 1 ? updateCategory() : insertCategory();
    if (!saved)
        return;
    information(MsgEntrySaved);
    m_savedAny = true;
    enterNewMode();
}

void frmParent::enterNewMode()
{
    moduleState().gEditMode = 0;
    m_cmdOperate->setText(CaptionNew);
    m_name->clear();
    m_shortNumber->clear();
    m_loaded = typedInput();
    m_shortNumber->setFocus();
}

bool frmParent::typedSinceSave() const
{
    const CategoryInput typed = typedInput();
    return typed.name != m_loaded.name || typed.shortNumber != m_loaded.shortNumber || typed.parentId != m_loaded.parentId;
}

void frmParent::done(int result)
{
    if (typedSinceSave() && !ask(MsgUnsavedWork))
        return;
    QDialog::done(result);
}

} // namespace Dovrak::BasicData
