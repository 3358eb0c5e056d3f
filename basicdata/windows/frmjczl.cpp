/*
 * Edits the code and name of one list entry, either new or existing, as the context decides.
 * cmdOK_Click saves through insertJCZL or updateJCZL, records the resulting texts and emits
 * saved(). The recorded texts are what done() compares with the boxes to decide whether closing
 * needs a question. In edit mode load must be called after construction to fill the boxes.
 */
#include "basicdata/windows/frmjczl.h"

#include "basicdata/windows/dialogfields.h"

#include "basicdata/core/codelists.h"

#include "common/platform/messages.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace Dovrak::BasicData {

frmJCZL::frmJCZL(CodeListEntryContext context, const QString &label, QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint), m_context(context)
{
    setObjectName(QStringLiteral("frmJCZL"));
    setWindowTitle(label + (isEditing() ? QStringLiteral("修改") : QStringLiteral("新增")));
    auto *layout = new QVBoxLayout(this);
    auto *fields = new QGridLayout;
    m_number = addLabelledField(this, fields, 0, QStringLiteral("txt(0)"), QStringLiteral("代码："));
    m_name = addLabelledField(this, fields, 1, QStringLiteral("txt(1)"), QStringLiteral("名称："));
    layout->addLayout(fields);
    m_cmdOK = addSaveAndClose(this, layout, QStringLiteral("cmdOK"),
                              isEditing() ? QStringLiteral("修改(&U)") : QStringLiteral("新增(&A)"));
    connect(m_cmdOK, &QPushButton::clicked, this, &frmJCZL::cmdOK_Click);
}

bool frmJCZL::isEditing() const
{
    return m_context.editing();
}

void frmJCZL::load()
{
    if (!isEditing())
        return;
    const Result<std::optional<CodeListEntry>> entry = m_context.list->call.withDatabase(
        [&](const QSqlDatabase &db) { return readCodeListEntry(db, m_context.recordId); });
    if (!entry) {
        warning(entry.error());
        return;
    }
    // An entry that no longer exists leaves the boxes empty without a message.
    if (entry.value()) {
        m_number->setText(entry.value()->number);
        m_name->setText(entry.value()->name);
    }
    // The loaded texts become the baseline; otherwise closing an untouched entry would ask about
    // unsaved work.
    rememberSaved();
}

void frmJCZL::focusEmptyField(const QString &message)
{
    // The failing box is recognised by comparing message texts, so the save functions must report
    // these same constants. Other messages leave the focus alone.
    if (message == MsgEntryNameEmpty)
        m_name->setFocus();
    else if (message == MsgEntryCodeEmpty)
        m_number->setFocus();
}

bool frmJCZL::insertJCZL()
{
    const Result<qint64> saved = m_context.list->call.withDatabase([&](const QSqlDatabase &db) {
        return BasicData::insertJCZL(db, m_context.list->classId, m_number->text(), m_name->text());
    });
    if (!saved)
        focusEmptyField(saved.error());
    // A refusal of a new entry carries the error icon.
    return showIfFailed(saved, MessageIcon::Error);
}

bool frmJCZL::updateJCZL()
{
    const Status saved = m_context.list->call.withDatabase([&](const QSqlDatabase &db) {
        return BasicData::updateJCZL(db, m_context.list->classId, m_context.recordId, m_number->text(), m_name->text());
    });
    if (!saved)
        focusEmptyField(saved.error());
    return showIfFailed(saved);
}

void frmJCZL::cmdOK_Click()
{
    if (isEditing()) {
        if (!updateJCZL())
            return;
        information(MsgEntryChanged);
        // The boxes are trimmed before rememberSaved, so " 01 " becomes "01" both on screen and in
        // the baseline.
        m_number->setText(m_number->text().trimmed());
        m_name->setText(m_name->text().trimmed());
    } else {
        if (!insertJCZL())
            return;
        information(MsgEntrySaved);
        // Cleared for the next entry. This has to precede rememberSaved: with "01" as baseline and
        // an empty box, closing would ask about unsaved work.
        m_number->clear();
        m_name->clear();
        m_number->setFocus();
    }
    rememberSaved();
    Q_EMIT saved();
}

void frmJCZL::rememberSaved()
{
    m_savedNumber = m_number->text();
    m_savedName = m_name->text();
}

bool frmJCZL::typedSinceSave() const
{
    // Compares texts, not keystrokes, so a change that is typed back counts as none.
    return m_number->text() != m_savedNumber || m_name->text() != m_savedName;
}

// Close button, Esc and the title bar all end in done(). Returning without the base call keeps the
// window open.
void frmJCZL::done(int result)
{
    if (typedSinceSave() && !ask(MsgUnsavedWork))
        return;
    QDialog::done(result);
}

} // namespace Dovrak::BasicData

#include "moc_frmjczl.cpp"
