#pragma once

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>

#include <array>

// What a standard report is, apart from its rows: a member of the result-window family is a
// Definition; the window reads it, and the compute function of the report fills a Report::Table.
// GUI-free.
namespace Dovrak::Report {

// One report kind: its code, the title printed on it, and the kind whose print template it prints and
// designs with (the issue summary's kinds 200–202 share the template of 200; every other kind has its own).
struct Kind
{
    int code = 0;
    QString title;
    int templateKind = 0;
};

// The kind table of the system. Unknown codes are not in it.
const QList<Kind> &kinds();
// The kind of `code`, or nullptr.
const Kind *kind(int code);
// The template row `code` prints and designs with: 200 for 200–202, else the code itself.
int templateKind(int code);

// Which grid columns feed the template's record fields "f1" … "fN" (and detail columns 1 … N).
enum class FieldMap {
    VisibleColumns, // the k-th visible grid column, from column 0 (the standard window)
    ByPosition,     // grid column k, hidden ones too, column 0 never (the issue summary)
    Listed,         // grid column fieldColumns[k − 1] (the receive-issue-stock summary)
};

// How a printed header control gets its text: control `control` (counted from 1) of the first header
// band takes its template text, a blank and criteria text `criteriaText` (1–6) of the run, or, with
// `replace`, the criteria text alone.
struct HeaderText
{
    int control = 0;
    int criteriaText = 0;
    bool replace = false;
};

// Where the drill-down finds its code and dates.
enum class DrillDown {
    None,
    RunDates, // the row's code, over the run's date range (the standard window)
    RowDates, // the row's code, over the row's own date range (the receive-issue-stock summary)
};

struct Definition
{
    QString name;                   // the window's name, e.g. "frmResult1"
    QString title;                  // caption, title label and printed title
    QList<int> kinds;               // the kind codes its query window sets
    QString widthKey;               // ftablename of its rows in t_QV_tableInfo
    QString lockColsKey;            // key of its frozen-column count in section "LockCols" of setupInfo.ini
    QString queryWindow;            // the window 过滤 shows and closing unloads
    int firstHeaderRowHeight = 410; // twips; 0 leaves the grid's own height

    // Printing.
    // Header controls 2–5 get criteria texts 1–4 in the standard window; the receipt summary's 6 and 7
    // also get its warehouse and project ranges, 5 and 6.
    QList<HeaderText> headerTexts;
    int footerUserControl = 2; // first footer band control that gets a blank and the user's name
    FieldMap fieldMap = FieldMap::VisibleColumns;
    QList<int> fieldColumns;     // FieldMap::Listed: the grid column of f1, f2, …
    bool printHiddenRows = true; // false: rows hidden by a display choice never reach the report
    // The field type codes a record's field takes a row's text as a number in (an empty cell leaves it
    // unset, so that it prints empty); fields of other number types stay unset (see Print::appendGridRecord).
    QList<int> numberFieldTypes{3, 5, 6};
    QString pageNumberText; // the default layout's page number text; empty: the layouts' own
    // Detail columns (counted from 1) made invisible in the print, by kind; for the kinds not listed none.
    QList<std::array<int, 2>> hiddenDetailColumnByKind; // {kind, detail column}
    int hiddenDetailColumnUnlessByWarehouse = 0;        // 0: none

    DrillDown drillDown = DrillDown::RunDates;

    // Export: every cell as the text the row holds (the current-stock windows), or typed (numbers as
    // numbers in their column's format, texts as texts).
    bool exportCellsAsText = false;
    // The frozen-column count is kept (under lockColsKey) only for members that have one: without a
    // key, 设置锁定列 is not offered and nothing is read or written.
};

// The members of the family: frmResult1 (100), frmResult3 (102/110), frmResult5 (200–202),
// ItemInOutDateResult (68), frmInOutDailyReportResult (66/67) and frmInOutDateReportResult (70/71).
const QList<Definition> &definitions();
// The member of that window name, or nullptr.
const Definition *definition(const QString &name);

// What one query left in the result window it filled, for its prints, designs and drill-downs; each
// result window keeps its own. The receive-issue-stock summary keeps its item-code range text as
// criteria text 1 and its date text ("日期：…至…") as criteria text 2.
//
//   run.setCriteria({u"起始日期:"_s, u"截止日期:"_s, itemWord + u"代码:"_s}, {from, to, items.text()});
struct Run
{
    int kind = 0;
    std::array<QString, 6> criteriaTexts{}; // criteria texts 1–6 at index 0–5
    // What the criteria label (the tip) shows before each criteria text ("起始日期:"), at the same
    // index; the layout a kind prints with while it has no template puts it before the text.
    std::array<QString, 6> criteriaLabels{};
    QDate from;
    QDate to;
    bool byWarehouse = false;
    QString tip; // the criteria label's text

    QString criteriaText(int number) const { return number >= 1 && number <= 6 ? criteriaTexts[size_t(number - 1)] : QString(); }
    QString criteriaLabel(int number) const
    {
        return number >= 1 && number <= 6 ? criteriaLabels[size_t(number - 1)] : QString();
    }
    // Criteria texts 1, 2, … from `texts`, each with the label at its index in `labels`, the label the
    // criteria label puts before it (none for a text that carries its own words, "日期：…至…"). A label
    // is kept without the blanks around it: the print puts a blank of its own between a label and its
    // text. Criteria after the texts are emptied; texts beyond the sixth are dropped.
    void setCriteria(const QStringList &labels, const QStringList &texts);
};

} // namespace Dovrak::Report
