/*
 * Adds a simple code list or renames one, and has the opener update its tree after each success. A
 * non-zero list id means renaming, and load() must then run before the window is shown, since
 * until then the captions and fields are those for a new list. The button checks that both texts
 * are filled, then calls insertList() or renameList(). The texts kept by the last load or save are
 * the baseline against which closing decides whether to ask.
 */
#include "basicdata/windows/frmjczltype.h"

#include "basicdata/windows/dialogfields.h"
#include "basicdata/windows/frmjcbasicinfo.h"

#include "basicdata/core/codelists.h"

#include "common/platform/messages.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace Dovrak::BasicData {

frmJCZLType::frmJCZLType(frmJCBasicInfo *opener, int listId)
    : QDialog(opener, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint), m_opener(opener), m_listId(listId)
{
    setObjectName(QStringLiteral("frmJCZLType"));
    setWindowTitle(QStringLiteral("基础资料类别新增"));
    auto *layout = new QVBoxLayout(this);
    auto *fields = new QGridLayout;
    m_id = addLabelledField(this, fields, 0, QStringLiteral("txt1"), QStringLiteral("类别ID："));
    m_name = addLabelledField(this, fields, 1, QStringLiteral("txt"), QStringLiteral("名称："));
    layout->addLayout(fields);
    m_cmdOK = addSaveAndClose(this, layout, QStringLiteral("cmdOK"), QStringLiteral("新增(&A)"));
    connect(m_cmdOK, &QPushButton::clicked, this, &frmJCZLType::cmdOK_Click);
}

void frmJCZLType::load()
{
    if (m_listId == 0)
        return;
    setWindowTitle(QStringLiteral("基础资料类别修改"));
    m_cmdOK->setText(QStringLiteral("修改(&U)"));
    m_id->setText(QString::number(m_listId));
    m_id->setEnabled(false);
    const Result<std::optional<QString>> name = m_opener->call().withDatabase(
        [&](const QSqlDatabase &db) { return readCodeListName(db, m_listId); });
    // A failed read leaves the name field as it is, while a list id with no stored name gives an
    // empty field.
    if (!name)
        warning(name.error());
    else
        m_name->setText(name.value().value_or(QString()));
    m_savedId = m_id->text();
    m_savedName = m_name->text();
}

void frmJCZLType::cmdOK_Click()
{
    if (m_id->text().trimmed().isEmpty()) {
        warning(MsgListIdEmpty);
        m_id->setFocus();
        return;
    }
    if (m_name->text().trimmed().isEmpty()) {
        warning(MsgEntryNameEmpty);
        m_name->setFocus();
        return;
    }
    // The baseline is taken after the save has run, because insertList() empties both fields: it
    // is then two empty texts, and closing at once does not ask.
    if (m_listId == 0 ? insertList() : renameList()) {
        m_savedId = m_id->text();
        m_savedName = m_name->text();
    }
}

bool frmJCZLType::insertList()
{
    const Result<int> saved = m_opener->call().withDatabase(
        [&](const QSqlDatabase &db) { return insertCodeList(db, m_id->text(), m_name->text()); });
    if (!showIfFailed(saved)) {
        // Both errors concern the id, so the cursor goes there, and the typed texts stay for
        // another try.
        if (saved.error() == MsgListIdTaken || saved.error() == MsgListIdInvalid)
            m_id->setFocus();
        return false;
    }
    information(MsgEntrySaved);
    m_opener->addListNode(*saved, m_name->text().trimmed());
    m_id->clear();
    m_name->clear();
    return true;
}

bool frmJCZLType::renameList()
{
    const Status renamed = m_opener->call().withDatabase(
        [&](const QSqlDatabase &db) { return renameCodeList(db, m_listId, m_name->text()); });
    if (!renamed) {
        warning(renamed.error());
        return false;
    }
    information(MsgEntryChanged);
    m_opener->rebuildTreeKeepingNode();
    return true;
}

bool frmJCZLType::typedSinceSave() const
{
    return m_id->text() != m_savedId || m_name->text() != m_savedName;
}

void frmJCZLType::done(int result)
{
    // Escape and the close button also arrive here, through QDialog::reject(). Returning without
    // the base call keeps the window open.
    if (typedSinceSave() && !ask(MsgUnsavedWork))
        return;
    QDialog::done(result);
}

} // namespace Dovrak::BasicData

#include "moc_frmjczltype.cpp"
