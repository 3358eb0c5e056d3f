/*
 * Builds the parts of a report query window and puts them together. makeConditionTab supplies the
 * grid that the row functions fill, layOutQueryWindow sets that tab above the buttons, and
 * fitAndCenter belongs last because it freezes the size the finished layout asks for. The controls
 * are created with a parent, so Qt deletes them along with the window.
 */
#include "reports/core/windows/queryrows.h"

#include "common/platform/interfaces/ibasicinfo.h"
#include "common/ui/datebox.h"

#include <QGridLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace Dovrak::Reports {

namespace {

// The stem "txt" with index 3 gives "txt(3)".
QString queryRowIndexedName(const QString &stem, int index)
{
    return stem + u'(' + QString::number(index) + u')';
}

} // namespace

CodeRangeEdit *addCodeRangeRow(QGridLayout *grid, int row, const CodeRangeRowSetup &setup)
{
    // The grid must already be set on a widget, because that widget becomes the parent of the
    // row's controls.
    QWidget *parent = grid->parentWidget();
    auto *caption = new QLabel(setup.caption, parent);
    if (!setup.captionName.isEmpty())
        caption->setObjectName(setup.captionName);
    auto *range = new CodeRangeEdit(parent);
    range->setPicker(ClassIds::DovrakJCZL::clsBasicInfo.toString(), setup.classId);
    for (const CodeRangeEdit::Box which : {CodeRangeEdit::From, CodeRangeEdit::To}) {
        // The box's enum value serves as its offset: with firstIndex 2 the boxes are txt(2) and
        // txt(3), so the next row has to start at 4.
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
    auto *edit = new DateBox(parent);
    edit->setObjectName(objectName);
    edit->setCalendarPopup(true);
    edit->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    edit->setDate(date);
    return edit;
}

DateRow addDateRow(QGridLayout *grid, int row, const DateRowSetup &setup)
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

void DateAndRanges::setPicker(const QString &identity) const
{
    // Only the picker's identity changes; each range passes its own class back in. All three
    // pointers must be set.
    for (CodeRangeEdit *range : {items, warehouses, projects})
        range->setPicker(identity, range->classId());
}

ConditionTab makeConditionTab(QWidget *window)
{
    ConditionTab tab;
    tab.tabs = new QTabWidget(window);
    tab.tabs->setObjectName(QStringLiteral("SSTab1"));
    tab.page = new QWidget(tab.tabs);
    tab.tabs->addTab(tab.page, QStringLiteral("条件"));
    tab.grid = new QGridLayout(tab.page);
    return tab;
}

void fitAndCenter(QWidget *window)
{
    window->adjustSize();
    window->setFixedSize(window->sizeHint());
    // move places the top left corner, so the window's own midpoint is subtracted from that of the
    // available area. Without a primary screen the window stays where it is.
    if (const QScreen *screen = QGuiApplication::primaryScreen())
        window->move(screen->availableGeometry().center() - window->rect().center());
}

QueryButtons makeQueryButtons(QWidget *window)
{
    QueryButtons buttons;
    buttons.ok = new QPushButton(QStringLiteral("确定(&Q)"), window);
    buttons.ok->setObjectName(QStringLiteral("cmdXPOK"));
    // In a dialog an auto-default button would react to Enter, which in the code boxes moves on to
    // the next field.
    buttons.ok->setAutoDefault(false);
    buttons.close = new QPushButton(QStringLiteral("取消(&E)"), window);
    buttons.close->setObjectName(QStringLiteral("cmdXPClose"));
    buttons.close->setAutoDefault(false);
    buttons.row = new QHBoxLayout;
    buttons.row->addStretch(1);
    buttons.row->addWidget(buttons.ok);
    buttons.row->addWidget(buttons.close);
    return buttons;
}

QueryButtons layOutQueryWindow(QWidget *window, const ConditionTab &tab, const std::function<void()> &ok,
                               const std::function<void()> &close)
{
    const QueryButtons buttons = makeQueryButtons(window);
    // With the window as context object, Qt drops the connection when the window is destroyed, so
    // the callback cannot run after that.
    QObject::connect(buttons.ok, &QPushButton::clicked, window, ok);
    QObject::connect(buttons.close, &QPushButton::clicked, window, close);
    auto *layout = new QVBoxLayout(window);
    layout->addWidget(tab.tabs, 1);
    layout->addLayout(buttons.row);
    return buttons;
}

void closeQueryWindow(QWidget *window, const QWidget *result)
{
    window->hide();
    // deleteLater waits for the event loop, because this can run inside the click of a button the
    // window owns. A null or hidden result counts as not open.
    if (!(result && result->isVisible()))
        window->deleteLater();
}

} // namespace Dovrak::Reports
