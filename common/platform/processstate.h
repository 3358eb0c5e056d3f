#pragma once

namespace Dovrak {

// Sets what the whole process shares, once, where a program starts and before it allocates much: the
// program's main, the tests' start-up and the benchmarks' (so that they measure the state users get).
void setUpProgramProcess();

} // namespace Dovrak
