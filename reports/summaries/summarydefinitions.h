#pragma once

#include "common/report/definition.h"

// The members of the result-window family that show the sales summaries: what the one result window
// (common/report/windows/frmreportresult.h) is for them. Both drill down nowhere; each keeps its
// widths under "R" and its name and shares the frozen-column key ReportA711 with frmResult1, 3 and 5.
namespace Dovrak::Summaries {

// frmResult9 产品销售汇总表: kinds 108 (by product and customer) and 111 (by product), query window
// frmFind9; its export writes every cell as text, the hidden 客户 column too.
const Report::Definition &productSalesResultDefinition();

// frmResult7 客户产品销售汇总表: kind 106, query window frmFind7.
const Report::Definition &customerSalesResultDefinition();

} // namespace Dovrak::Summaries
