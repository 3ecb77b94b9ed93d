// Large pages for a record that is written whole: a fresh 4 KiB page costs a fault of tens of microseconds on
// a virtual machine, and the picture touches hundreds of them.
#pragma once

#include <cstddef>

// The alignment that lets a record start on a large page.
inline constexpr size_t kLargePageSize = size_t{1} << 21;

// Asks for large pages over [start, start + size), both multiples of kLargePageSize; only advice, never an
// error (a system without them keeps small pages).
void AdviseLargePages(void* start, size_t size);
