#pragma once

namespace Dovrak {

// Installs the openers of the period work's windows with ProgramWindows: the weighted-average cost
// run (frmHSOutPrice) and the first-in-first-out cost run (frmHSDate, then frmFIFO on its range).
void installPeriodWindows();

} // namespace Dovrak
