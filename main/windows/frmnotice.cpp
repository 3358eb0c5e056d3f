#include "main/windows/frmnotice.h"

#include "common/ui/twips.h"
#include "main/core/stockwarningmodel.h"

#include "common/platform/profile.h"
#include "common/session/session.h"

#include <QCheckBox>
#include <QHeaderView>
#include <QPushButton>
#include <QTableView>

namespace Dovrak {

static const QString NoticeIniSection = QStringLiteral("Dovrak");
static const QString IniKey = QStringLiteral("IsNoticeAA");

frmNotice::frmNotice(QList<StockWarning> rows, QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmNotice"));
    setWindowTitle(QStringLiteral("库存预警"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setFixedSize(twipsSize(11700, 6225));

    m_fps1 = new QTableView(this);
    m_fps1->setObjectName(QStringLiteral("fps1"));
    m_fps1->setGeometry(twipsRect(60, 60, 11565, 5625));
    m_fps1->setModel(new StockWarningModel(std::move(rows), session().gItemAllName, session().intZeroNumber, m_fps1));
    m_fps1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_fps1->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_fps1->setAlternatingRowColors(true);
    m_fps1->verticalHeader()->setDefaultSectionSize(22);
    m_fps1->horizontalHeader()->setStretchLastSection(true);
    m_fps1->resizeColumnsToContents();

    m_check1 = new QCheckBox(QStringLiteral("启动时显示"), this);
    m_check1->setObjectName(QStringLiteral("Check1"));
    m_check1->setGeometry(twipsRect(180, 5790, 2145, 315));

    auto *ok = new QPushButton(QStringLiteral("确定(&O)"), this);
    ok->setObjectName(QStringLiteral("cmdOK"));
    ok->setGeometry(twipsRect(4620, 5730, 1815, 435));
    connect(ok, &QPushButton::clicked, this, &frmNotice::cmdOK_Click);
    Form_Load();
}

void frmNotice::Form_Load()
{
    m_check1->setChecked(showAtStart());
}

int frmNotice::rowCount() const
{
    return m_fps1->model()->rowCount();
}

bool frmNotice::showAtStart()
{
    return GetIniS(NoticeIniSection, IniKey, QStringLiteral("1")).trimmed().toInt() == 1;
}

void frmNotice::cmdOK_Click()
{
    SetIniS(NoticeIniSection, IniKey, m_check1->isChecked() ? QStringLiteral("1") : QStringLiteral("0"));
    accept();
}

} // namespace Dovrak

#include "moc_frmnotice.cpp"
