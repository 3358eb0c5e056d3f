/*
 * Routes report calls to the opener of a ReportEntry, comparing a token first where the method
 * takes one; goodsInOutSum builds its dialog directly. An opener runs inside the call, so a modal
 * window holds the caller until it closes. The constructor has to run first, since it fills the
 * module state that the built-in openers read.
 */
#include "reports/windows/clsreport.h"

#include "reports/core/reportstate.h"
#include "reports/windows/frmgoodssumfind.h"
#include "reports/windows/reportopeners.h"

#include "common/platform/callertokens.h"

namespace Dovrak::Reports {

namespace {

// The result is false on both paths, so a caller cannot tell a refused token from a report that
// ran.
bool openChecked(QStringView given, QStringView expected, ReportEntry entry)
{
    if (given == expected)
        runOpener(entry);
    return false;
}

} // namespace

clsReport::clsReport()
{
    loadSettings();
    // Has to follow loadSettings: the detail list takes its context from the module state as it
    // stands at this moment.
    installDetailList();
}

bool clsReport::inOutDaily(QStringView strSerialNo)
{
    return openChecked(strSerialNo, CallerToken::Report_inOutDaily, ReportEntry::InOutDaily);
}

bool clsReport::inOutDateReport(QStringView strSerialNo)
{
    return openChecked(strSerialNo, CallerToken::Report_inOutDateReport, ReportEntry::InOutDateReport);
}

bool clsReport::inOutSum()
{
    runOpener(ReportEntry::InOutSum);
    return false;
}

bool clsReport::goodsInOutSum()
{
    frmGoodsSumFind dialog;
    dialog.exec();
    return false;
}

bool clsReport::goodsBillInOutSum(QStringView strSerialNo)
{
    return openChecked(strSerialNo, CallerToken::Report_goodsBillInOutSum, ReportEntry::GoodsBillInOutSum);
}

bool clsReport::goodsNotice(QStringView strSerialNo)
{
    return openChecked(strSerialNo, CallerToken::Report_goodsNotice, ReportEntry::GoodsNotice);
}

bool clsReport::goodsNotice2()
{
    runOpener(ReportEntry::GoodsNotice2);
    return false;
}

bool clsReport::goodsInOutDetail(QStringView strSerialNo)
{
    return openChecked(strSerialNo, CallerToken::Report_goodsInOutDetail, ReportEntry::GoodsInOutDetail);
}

bool clsReport::inOutSumDate(const QString &strPath, QStringView strSerialNo)
{
    // Tested here and not through openChecked, because the path must be stored after the token
    // matches but before the opener reads it.
    if (strSerialNo != CallerToken::Report_inOutSumDate)
        return false;
    // Stays in the module state after the call, so a later inOutSum uses the same path.
    moduleState().animationPath = strPath;
    runOpener(ReportEntry::InOutSum);
    return false;
}

bool clsReport::goodsDetailByItem(QStringView strSerialNo)
{
    return openChecked(strSerialNo, CallerToken::Report_goodsDetailByItem, ReportEntry::GoodsDetailByItem);
}

bool clsReport::report1(QStringView strSerialNo)
{
    return openChecked(strSerialNo, CallerToken::Report_summaries, ReportEntry::Report1);
}

bool clsReport::report3(QStringView strSerialNo)
{
    return openChecked(strSerialNo, CallerToken::Report_summaries, ReportEntry::Report3);
}

bool clsReport::report5(QStringView strSerialNo)
{
    return openChecked(strSerialNo, CallerToken::Report_summaries, ReportEntry::Report5);
}

bool clsReport::report7(QStringView strSerialNo)
{
    return openChecked(strSerialNo, CallerToken::Report_summaries, ReportEntry::Report7);
}

bool clsReport::report9(QStringView strSerialNo)
{
    return openChecked(strSerialNo, CallerToken::Report_summaries, ReportEntry::Report9);
}

} // namespace Dovrak::Reports

#include "moc_clsreport.cpp"
