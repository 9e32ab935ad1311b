#pragma once
// Counts heap allocations, for the checks that a steady frame allocates nothing (the steady-frame
// test, the benchmarks). A program gets the count by linking `sniper_allocation_counter` whole
// (it replaces the plain forms of operator new and delete); without it the functions are missing.

namespace allocation_counter {

// Allocations made through operator new since the program started, on every thread.
long count();

}  // namespace allocation_counter
