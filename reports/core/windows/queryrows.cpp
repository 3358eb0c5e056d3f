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

CodeRangeEdit *addCodeRangeRow(QGridLayout *grid, int row, const CodeRangeRowSpec &spec)
{
    QWidget *parent = grid->parentWidget();
    auto *caption = new QLabel(spec.caption, parent);
    if (!spec.captionName.isEmpty())
        caption->setObjectName(spec.captionName);
    auto *range = new CodeRangeEdit(parent);
    range->setPicker(ClassIds::DovrakJCZL::clsBasicInfo.toString(), spec.classId);
    for (const CodeRangeEdit::Box which : {CodeRangeEdit::From, CodeRangeEdit::To}) {
        range->box(which)->setObjectName(queryRowIndexedName(QStringLiteral("txt"), spec.firstIndex + which));
        range->picture(which)->setObjectName(queryRowIndexedName(QStringLiteral("ImgSeek"), spec.firstIndex + which));
    }
    range->joinLabel()->setText(spec.joinText);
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

DateRow addDateRow(QGridLayout *grid, int row, const DateRowSpec &spec)
{
    QWidget *parent = grid->parentWidget();
    DateRow dates;
    dates.from = makeDateEdit(parent, spec.fromName, spec.from);
    dates.to = makeDateEdit(parent, spec.toName, spec.to);
    auto *line = new QHBoxLayout;
    line->addWidget(dates.from, 1);
    if (!spec.joinText.isEmpty())
        line->addWidget(new QLabel(spec.joinText, parent));
    line->addWidget(dates.to, 1);
    grid->addWidget(new QLabel(spec.caption, parent), row, 0);
    grid->addLayout(line, row, 1);
    return dates;
}

} // namespace Dovrak::Reports
