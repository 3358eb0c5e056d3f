#pragma once

namespace Dovrak::TimeStock {

// Report kinds of the current stock: the template row in tblReportPrint and the page set-up row in
// tblPrintInfo that a print uses.
inline constexpr int ReportKindByItem = 60;
inline constexpr int ReportKindByBatch = 61;
// The kind under which the grid print window re-renders the result window's grid.
inline constexpr int ReportKindResultGrid = 103;

// Margins in twips and the orientation (0 portrait, 1 landscape) of a printed grid.
struct PrintInfo
{
    int left = 0;
    int right = 0;
    int top = 0;
    int bottom = 0;
    int orientation = 0;
    bool isUnset() const { return left == 0 && right == 0 && top == 0 && bottom == 0 && orientation == 0; }
    friend bool operator==(const PrintInfo &, const PrintInfo &) = default;
};

// How a current-stock window was reached: through timeStock or timeStock3 (browsing), or through
// timeStock2, whose result window is a picker that offers 下推.
enum class CallMode { Browse, Pick };

// The push-down result of a pick: what timeStock2 hands back in fItemId.
inline constexpr int PushedNothing = 0;
inline constexpr int PushedRows = -1;

// What one call of clsTimeStock works on. The method makes a new one for every call and gives it to
// the window it opens; each window keeps its own copy and passes it on to the windows it opens, so
// that two calls open at the same time (a browser and a picker, say) never see each other's values.
// A window's answer (the push-down result) is read from that window's copy after it has closed.
//
//   TimeStockCall call;
//   call.mode = CallMode::Pick;
//   frmTimeStockFind find(call);           // the result window it fills gets the same call
struct TimeStockCall
{
    CallMode mode = CallMode::Browse;
    // The report kind of the window's next print (ReportKindByItem, ReportKindByBatch); 0 until a
    // window sets it.
    int reportKind = 0;
    // PushedRows after the result window handed rows to the bill (下推), PushedNothing otherwise.
    int pushResult = PushedNothing;
    // The page set-up of grid printing; unset until the grid print window takes one.
    PrintInfo pageSetup;
};

} // namespace Dovrak::TimeStock
