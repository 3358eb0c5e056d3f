#pragma once

#include <QString>

#include <functional>

namespace Dovrak::Reports {

// The windows clsReport opens, one entry per report. A report's windows install the opener of their
// entry (its query window, shown modally, or a result window with criteria of its own); a method whose
// entry has no opener says "此功能模块尚未安装！". inOutSum and inOutSumDate open the same query window
// (ReportEntry::InOutSum); the animation path is in the module state by then.
//
//   installOpener(ReportEntry::Report1, [] { frmFind1(moduleContext()).exec(); });
enum class ReportEntry {
    InOutDaily,
    InOutDateReport,
    InOutSum,
    GoodsBillInOutSum,
    GoodsNotice,
    GoodsNotice2,
    GoodsInOutDetail,
    GoodsDetailByItem,
    Report1,
    Report3,
    Report5,
    Report7,
    Report9,
};

using Opener = std::function<void()>;

// Installs (or, with an empty opener, removes) the opener of an entry.
void installOpener(ReportEntry entry, Opener opener);
// Runs the entry's opener (an installed one, else the library's own); without one shows that the
// function is not installed.
void runOpener(ReportEntry entry);

// The library's own opener of an entry whose windows are built; empty for the others.
Opener builtInOpener(ReportEntry entry);

// Makes the one detail list the target of every result window's drill-down, with the settings of the
// last creation of clsReport.
void installDetailList();

} // namespace Dovrak::Reports
