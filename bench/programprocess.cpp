// Compiled into every benchmark (bench/CMakeLists.txt): before its main, the process is set up as the
// program's own main sets it, so that a benchmark measures the state users get.
#include "common/platform/processstate.h"

namespace {

const bool benchProgramProcessSetUp = (Dovrak::setUpProgramProcess(), true);

} // namespace
