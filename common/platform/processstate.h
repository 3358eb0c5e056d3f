#pragma once

namespace Dovrak {

// Sets what the whole process shares, once, where a program starts and before it allocates much: the
// program's main, the tests' start-up and the benchmarks' (so that they measure the state users get):
// the allocator's bounds, and a write past the file size limit failing rather than ending the program.
void setUpProgramProcess();

// Gives the memory freed since back to the system: the allocator keeps freed blocks for the next
// allocation, and a program that held a large report (its records, its preview) would otherwise keep
// its size after letting go of it. It walks the whole heap, for some tens of milliseconds: for the moment
// a window lets go of much, not for every small step.
void releaseFreedMemory();

} // namespace Dovrak
