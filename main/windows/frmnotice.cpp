#include "main/windows/frmnotice.h"

#include "common/ui/twips.h"
#include "main/core/stockwarningmodel.h"

#include "common/platform/profile.h"
#include "common/session/session.h"

#include <QCheckBox>
#include <QHeaderView>
#include <QPushButton>
#include <QStyle>
#include <QTableView>

#include <algorithm>

namespace Dovrak {

static const QString NoticeIniSection = QStringLiteral("Dovrak");
static const QString IniKey = QStringLiteral("IsNoticeAA");

namespace {

// The width the list's rows take beside its frame and row numbers, less a vertical scroll bar's
// where the rows are more than its height shows.
int columnsRoom(const QTableView &list)
{
    const int frame = 2 * list.frameWidth();
    int room = list.width() - frame - list.verticalHeader()->sizeHint().width();
    const int rowsHeight = list.horizontalHeader()->sizeHint().height() + list.verticalHeader()->length();
    if (rowsHeight > list.height() - frame)
        room -= list.style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, &list);
    return room;
}

// Every column as wide as its texts, so that codes and figures (of up to as many digits as a stock
// holds) show whole. Where the columns are wider than the list, the name and the model give up what
// is missing, each in proportion to what it takes beyond its title, and their long texts end in "…":
// the window keeps its size, and 缺少 and 超出 are read without scrolling sideways.
void fitColumns(QTableView &list, const QList<int> &yielding)
{
    list.resizeColumnsToContents();
    int total = 0;
    for (int column = 0; column < list.model()->columnCount(); ++column)
        total += list.columnWidth(column);
    int missing = total - columnsRoom(list);
    QList<int> spare;
    int allSpare = 0;
    for (const int column : yielding) {
        spare.append(std::max(0, list.columnWidth(column) - list.horizontalHeader()->sectionSizeHint(column)));
        allSpare += spare.last();
    }
    if (missing <= 0 || allSpare == 0)
        return;
    missing = std::min(missing, allSpare);
    for (qsizetype i = 0; i < yielding.size(); ++i) {
        // Rounded up, so that together they give up no less than is missing.
        const int given = int((qint64(missing) * spare.at(i) + allSpare - 1) / allSpare);
        list.setColumnWidth(yielding.at(i), list.columnWidth(yielding.at(i)) - std::min(given, spare.at(i)));
    }
}

} // namespace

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
    fitColumns(*m_fps1, {StockWarningModel::Name, StockWarningModel::Model});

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
