/*
 * Collects the three texts for a new class, has createClass make it, and then refreshes the
 * designer before closing. The designer is both parent and the source of the database call, so it
 * must not be null. A failure leaves the window open with the typed texts intact.
 */
#include "basicdata/windows/frmhsxmnew.h"

#include "basicdata/windows/dialogfields.h"
#include "basicdata/windows/frmhsxm.h"

#include "basicdata/core/classschema.h"

#include "common/platform/messages.h"

#include <QGridLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace Dovrak::BasicData {

frmHSXMNew::frmHSXMNew(frmHSXM *designer)
    : QDialog(designer, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint), m_designer(designer)
{
    setObjectName(QStringLiteral("frmHSXMNew"));
    setWindowTitle(QStringLiteral("核算项目"));
    auto *layout = new QVBoxLayout(this);
    auto *fields = new QGridLayout;
    m_txtType = addLabelledField(this, fields, 0, QStringLiteral("txtType"), QStringLiteral("类别："));
    m_txtName = addLabelledField(this, fields, 1, QStringLiteral("txt(0)"), QStringLiteral("名称"));
    m_txtTable = addLabelledField(this, fields, 2, QStringLiteral("txt(1)"), QStringLiteral("表名："));
    layout->addLayout(fields);
    QPushButton *ok = addSaveAndClose(this, layout, QStringLiteral("cmdOK"), QStringLiteral("新增(&A)"));
    connect(ok, &QPushButton::clicked, this, &frmHSXMNew::cmdOK_Click);
}

void frmHSXMNew::proposeTableName()
{
    // The qualifier is needed because this method hides the free function of the same name. On
    // failure the box keeps its text.
    const Result<QString> proposed = m_designer->call().withDatabase(&BasicData::proposeTableName);
    if (showIfFailed(proposed))
        m_txtTable->setText(proposed.value());
}

void frmHSXMNew::cmdOK_Click()
{
    const NewClassInput input{m_txtType->text(), m_txtName->text(), m_txtTable->text()};
    const Status made = m_designer->call().withDatabase([&](const QSqlDatabase &db) { return createClass(db, input); });
    if (!made) {
        // A name that is taken is reported as the error it is; input checks as warnings.
        showFailure(made.problem(), made.error() == MsgClassDuplicate ? MessageIcon::Error : MessageIcon::Warning);
        if (made.wasRefused()) {
            // The order follows NewClassInput, so field 1 focuses the name box. The clamp keeps
            // the index inside the array: -1 becomes 0 and 5 becomes 2.
            QLineEdit *const boxes[] = {m_txtType, m_txtName, m_txtTable};
            boxes[std::clamp(made.place().field, 0, 2)]->setFocus();
        }
        return;
    }
    information(QStringLiteral("数据保存成功！"));
    // Refreshed only after success, so the designer's tree can show the new class once this window
    // closes.
    m_designer->getListInfo();
    accept();
}

} // namespace Dovrak::BasicData

#include "moc_frmhsxmnew.cpp"
