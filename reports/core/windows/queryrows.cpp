#include "reports/core/windows/queryrows.h"

#include "common/platform/interfaces/ibasicinfo.h"

#include <QDateEdit>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QToolButton>

namespace Dovrak::Reports {

namespace {

QString queryRowIndexedName(const QString &stem, int index)
{
    return stem + u'(' + QString::number(index) + u')';
}

} // namespace

CodeRangeEdit *addCodeRangeRow(QGridLayout *grid, int row, const CodeRangeRowSpec &setup)
{
    QWidget *parent = grid->parentWidget();
    auto *caption = new QLabel(setup.caption, parent);
    if (!setup.captionName.isEmpty())
        caption->setObjectName(setup.captionName);
    auto *range = new CodeRangeEdit(parent);
    range->setPicker(ClassIds::DovrakJCZL::clsBasicInfo.toString(), setup.classId);
    for (const CodeRangeEdit::Box which : {CodeRangeEdit::From, CodeRangeEdit::To}) {
        range->box(which)->setObjectName(queryRowIndexedName(QStringLiteral("txt"), setup.firstIndex + which));
        range->picture(which)->setObjectName(queryRowIndexedName(QStringLiteral("ImgSeek"), setup.firstIndex + which));
    }
    range->joinLabel()->setText(setup.joinText);
    caption->setBuddy(range->box(CodeRangeEdit::From));
    grid->addWidget(caption, row, 0);
    grid->addWidget(range, row, 1);
    return range;
}

QDateEdit *makeDateEdit(QWidget *parent, const QString &objectName, const QDate &date)
{
    auto *edit = new QDateEdit(parent);
    edit->setObjectName(objectName);
    edit->setCalendarPopup(true);
    edit->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    edit->setDate(date);
    return edit;
}

DateRow addDateRow(QGridLayout *grid, int row, const DateRowSpec &setup)
{
    QWidget *parent = grid->parentWidget();
    DateRow dates;
    dates.from = makeDateEdit(parent, setup.fromName, setup.from);
    dates.to = makeDateEdit(parent, setup.toName, setup.to);
    auto *line = new QHBoxLayout;
    line->addWidget(dates.from, 1);
    if (!setup.joinText.isEmpty())
        line->addWidget(new QLabel(setup.joinText, parent));
    line->addWidget(dates.to, 1);
    grid->addWidget(new QLabel(setup.caption, parent), row, 0);
    grid->addLayout(line, row, 1);
    return dates;
}

} // namespace Dovrak::Reports
