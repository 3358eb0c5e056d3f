#pragma once

#include "common/ui/coderangeedit.h"

#include <QDate>
#include <QDateEdit>
#include <QString>

#include <functional>

class QGridLayout;
class QHBoxLayout;
class QLabel;
class QPushButton;
class QTabWidget;

// The rows every report query window is built of. A code-range row is a caption and the two code
// boxes of common/ui's CodeRangeEdit, with the pictures that open the basic-data list of the row's
// class (clsBasicInfo of DovrakJCZL): F7 or a click opens the picker, a cancelled pick empties the box,
// Enter moves on as Tab does, and entering a box selects its text. The boxes and pictures are named as
// the report windows number them: txt(i) and txt(i + 1), ImgSeek(i) and ImgSeek(i + 1).
//
//   auto *grid = new QGridLayout(page);
//   Reports::addDateRow(grid, 0, {.caption = u"日  期："_s, .from = monthBack(today), .to = today});
//   CodeRangeEdit *items = Reports::addCodeRangeRow(grid, 1, {.caption = itemCodeCaption(word),
//                                                             .classId = CodeClass::Items, .firstIndex = 0});
namespace Dovrak::Reports {

struct CodeRangeRowSetup
{
    QString caption;                         // the label left of the boxes
    int classId = 0;                         // the basic-data class the pictures open
    int firstIndex = 0;                      // the number of the first box: txt(firstIndex)
    QString joinText = QStringLiteral("至"); // the label between the boxes
    QString captionName{};                   // objectName of the caption label, when the window names it
};

// Puts the caption in column 0 and the range's boxes in column 1 of grid row `row`, and returns the
// range (its parent is the grid's widget).
CodeRangeEdit *addCodeRangeRow(QGridLayout *grid, int row, const CodeRangeRowSetup &setup);

// A date picker as the report query windows show it: year-month-day, with a calendar.
QDateEdit *makeDateEdit(QWidget *parent, const QString &objectName, const QDate &date);

struct DateRowSetup
{
    QString caption; // the label left of the pickers
    QString fromName = QStringLiteral("DTPicker1");
    QString toName = QStringLiteral("DTPicker2");
    QDate from{};
    QDate to{};
    QString joinText = QStringLiteral("至"); // the label between the pickers; empty: none
};

struct DateRow
{
    QDateEdit *from = nullptr;
    QDateEdit *to = nullptr;
};

// The start and end date pickers of a query window in grid row `row` (caption in column 0).
DateRow addDateRow(QGridLayout *grid, int row, const DateRowSetup &setup);

// A query window's start and end date and its item, warehouse and project ranges.
struct DateAndRanges
{
    QDateEdit *from = nullptr;
    QDateEdit *to = nullptr;
    CodeRangeEdit *items = nullptr;
    CodeRangeEdit *warehouses = nullptr;
    CodeRangeEdit *projects = nullptr;

    // Makes the pictures of the three ranges open the picker `identity`, each for its own class.
    void setPicker(const QString &identity) const;

    // `criteria` (a struct with from, to, items, warehouses and projects) with the dates and ranges as
    // the controls hold them.
    template<typename Criteria> Criteria readInto(Criteria criteria) const
    {
        criteria.from = from->date();
        criteria.to = to->date();
        criteria.items = items->range();
        criteria.warehouses = warehouses->range();
        criteria.projects = projects->range();
        return criteria;
    }
};

struct ConditionTab
{
    QTabWidget *tabs = nullptr;  // SSTab1, not yet placed in the window's layout
    QWidget *page = nullptr;     // its one page, 条件
    QGridLayout *grid = nullptr; // the page's rows
};

// The tab widget of a query window with its one page, 条件, whose grid holds the query rows.
ConditionTab makeConditionTab(QWidget *window);

struct QueryButtons
{
    QPushButton *ok = nullptr;    // cmdXPOK, 确定(&Q)
    QPushButton *close = nullptr; // cmdXPClose, 取消(&E)
    QHBoxLayout *row = nullptr;   // both, right-aligned; not yet placed in the window's layout
};

// Fixes a query window at the size its layout asks for and centres it on the primary screen.
void fitAndCenter(QWidget *window);

// The 确定 and 取消 buttons at the foot of a query window; neither is an auto-default button.
QueryButtons makeQueryButtons(QWidget *window);

// 取消 of a query window that stays, hidden, while its result window is open (过滤 shows it again):
// hides `window`, and closes it for good unless `result` is open.
void closeQueryWindow(QWidget *window, const QWidget *result);

// Lays a query window out as its condition tab over the row of 确定 and 取消 (makeQueryButtons), the
// buttons calling `ok` and `close`; returns the buttons.
QueryButtons layOutQueryWindow(QWidget *window, const ConditionTab &tab, const std::function<void()> &ok,
                               const std::function<void()> &close);

} // namespace Dovrak::Reports
