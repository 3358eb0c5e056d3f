#pragma once

namespace Dovrak {

// Installs the openers of the period work's windows with ProgramWindows: the weighted-average cost
// run (frmHSOutPrice), the first-in-first-out cost run (frmHSDate, then frmFIFO on its range), and
// the commands 调整即时库存, 期末结账, 期末反结账, 账套结转 and 本月未审核的单据 (periodcommands.h).
void installPeriodWindows();

} // namespace Dovrak
