#pragma once

#include <QStringView>

// The caller token of every public method that opens a window of a component. A method called with
// any other token returns at once and shows nothing. Caller and component read them from here.
namespace Dovrak::CallerToken {

// DovrakJCZL
inline constexpr QStringView BasicInfo_mainInterface = u"JCZL.clsBasicInfo.mainInterface/5a1c";
inline constexpr QStringView JCZL_mainInterface = u"JCZL.clsJCZL.mainInterface/7e42";
inline constexpr QStringView JCZL_mainSingleInterface = u"JCZL.clsJCZL.mainSingleInterface/93b0";
inline constexpr QStringView HSXMManage_mainInterface = u"JCZL.clsHSXMManage.mainInterface/2d6f";

// Bill components: DovrakDB (transfer), DovrakIn (receipt), DovrakOut (issue), DovrakPD (stocktake)
inline constexpr QStringView Transfer_newInfo = u"DB.clsSCOut.newInfo/41c8";
inline constexpr QStringView Transfer_findInfo = u"DB.clsSCOut.findInfo/0b7d";
inline constexpr QStringView Transfer_findInfo1 = u"DB.clsSCOut.findInfo1/a3e6";
inline constexpr QStringView Receipt_newInfo = u"In.clsCGIn.newInfo/c2e5";
inline constexpr QStringView Receipt_findInfo = u"In.clsCGIn.findInfo/6a19";
// findInfo1 checks the token of findInfo; findInfo2 and downFromOrder take none.
inline constexpr QStringView Receipt_findInfo1 = Receipt_findInfo;
// The issue component's clsSCOut takes the tokens of the transfer component's like-named methods.
inline constexpr QStringView Issue_newInfo = Transfer_newInfo;
inline constexpr QStringView Issue_findInfo = Transfer_findInfo;
inline constexpr QStringView Issue_findInfo1 = Transfer_findInfo1;
// The stocktaking component's clsPD takes the receipt component's tokens: newInfo that of newInfo,
// findInfo and findInfo1 that of findInfo.
inline constexpr QStringView Stocktake_newInfo = Receipt_newInfo;
inline constexpr QStringView Stocktake_findInfo = Receipt_findInfo;
inline constexpr QStringView Stocktake_findInfo1 = Receipt_findInfo;

// DovrakTimeStock
inline constexpr QStringView TimeStock_timeStock3 = u"TimeStock.clsTimeStock.timeStock3/f615";

// DovrakReport
inline constexpr QStringView Report_goodsBillInOutSum = u"Report.goodsBillInOutSum/1a2b";
inline constexpr QStringView Report_goodsNotice = u"Report.goodsNotice/3c4d";
inline constexpr QStringView Report_goodsInOutDetail = u"Report.goodsInOutDetail/5e6f";
inline constexpr QStringView Report_inOutDaily = u"Report.inOutDaily/7a8b";
inline constexpr QStringView Report_inOutDateReport = u"Report.inOutDateReport/9c0d";
inline constexpr QStringView Report_inOutSumDate = u"Report.inOutSumDate/1e2f";
inline constexpr QStringView Report_goodsDetailByItem = u"Report.goodsDetailByItem/3a4b";
// report1, report3, report5, report7 and report9 share one token.
inline constexpr QStringView Report_summaries = u"Report.reportN/5c6d";

// DovrakSetup
inline constexpr QStringView Setup_selfBill = u"Setup.selfBill/7e8f";
inline constexpr QStringView Setup_selfResult = u"Setup.selfResult/9a0b";
// The two list set-up commands share one token.
inline constexpr QStringView Setup_selfResult1 = Setup_selfResult;
inline constexpr QStringView Setup_imExportData = u"Setup.imExportData/3e4f";

// DovrakSelfReport
inline constexpr QStringView SelfReport_selfReport = u"SelfReport.selfReport/5a6b";

} // namespace Dovrak::CallerToken
