/*
 * Shows the entries of one code list with buttons to add, edit and delete them, and can also serve
 * as a picker. load fills the grid and fetches the list's name, which becomes the window title and
 * the label for the entry windows. When the context asks for picking, activating a row stores it
 * in m_pick and accepts the dialog; otherwise it opens the row for editing.
 */
#include "basicdata/windows/frmjczllist.h"

#include "basicdata/windows/codelistgrid.h"
#include "basicdata/windows/dialogfields.h"

#include "basicdata/core/codelists.h"

#include "common/platform/messages.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

namespace Dovrak::BasicData {

namespace {

QPushButton *commandButton(int index, const QString &caption, QWidget *parent)
{
    // Builds the object name from the index, so 2 gives "cmd(2)".
    return dialogButton(parent, QStringLiteral("cmd(%1)").arg(index), caption);
}

} // namespace

// The grid takes the member m_context because the parameter has been moved from, so m_context must
// be declared before m_vsf1.
frmJCZLList::frmJCZLList(CodeListContext context, QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint), m_context(std::move(context)),
      m_vsf1(new CodeListGrid(m_context, QStringLiteral("内部ID"), this))
{
    setObjectName(QStringLiteral("frmJCZLList"));
    resize(520, 400);
    auto *buttons = new QVBoxLayout;
    QPushButton *close = commandButton(0, QStringLiteral("关闭(&C)"), this);
    QPushButton *add = commandButton(1, QStringLiteral("新增(&A)"), this);
    QPushButton *edit = commandButton(2, QStringLiteral("修改(&U)"), this);
    QPushButton *remove = commandButton(3, QStringLiteral("删除(&D)"), this);
    buttons->addWidget(close);
    buttons->addSpacing(24);
    buttons->addWidget(add);
    buttons->addWidget(edit);
    buttons->addWidget(remove);
    buttons->addStretch();
    auto *layout = new QHBoxLayout(this);
    layout->addWidget(m_vsf1, 1);
    layout->addLayout(buttons);

    // Closing rejects, so an opener can tell it from a pick, which accepts.
    connect(close, &QPushButton::clicked, this, &QDialog::reject);
    connect(add, &QPushButton::clicked, this, &frmJCZLList::newJCZL);
    connect(edit, &QPushButton::clicked, this, &frmJCZLList::editJCZL);
    connect(remove, &QPushButton::clicked, m_vsf1, &CodeListGrid::removeCurrentEntry);
    connect(m_vsf1, &ListGrid::rowActivated, this, &frmJCZLList::vsf1_DblClick);
}

bool frmJCZLList::load()
{
    const int classId = m_context.classId;
    // The entries come first; if only the name lookup fails, load returns false with the grid
    // already filled.
    if (!m_vsf1->showEntries(classId))
        return false;
    const Result<std::optional<QString>> name = m_context.call.withDatabase(
        [&](const QSqlDatabase &db) { return readCodeListName(db, classId); });
    if (!name) {
        warning(name.error());
        return false;
    }
    // A list without a stored name gives an empty title and label, not a failure.
    m_listName = name.value().value_or(QString());
    setWindowTitle(m_listName);
    return true;
}

void frmJCZLList::vsf1_DblClick()
{
    if (m_vsf1->listModel()->rowCount() == 0)
        return;
    // Outside picking mode the dialog stays open and the activated row goes to the entry window.
    if (!m_context.picking) {
        editJCZL();
        return;
    }
    const QList<int> rows = m_vsf1->selectedRows();
    // With several rows selected the last in the list is taken. With none, m_pick keeps its
    // earlier value.
    if (!rows.isEmpty()) {
        const ListGridModel *model = m_vsf1->listModel();
        m_pick = {model->rowId(rows.last()).toString(), model->text(rows.last(), CodeListGrid::NumberColumn),
                  model->text(rows.last(), CodeListGrid::NameColumn)};
    }
    accept();
}

void frmJCZLList::newJCZL()
{
    m_vsf1->newEntry(m_listName);
}

void frmJCZLList::editJCZL()
{
    m_vsf1->editCurrentEntry(m_listName);
}

} // namespace Dovrak::BasicData

#include "moc_frmjczllist.cpp"
