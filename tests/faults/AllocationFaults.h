// Allocation failure on demand: the test program replaces the global operator new so that
// the Nth allocation from a chosen moment (aligned or not) throws std::bad_alloc (the nothrow forms
// return null), on whatever thread it happens, and counts the blocks still held so that a run can
// be checked for leaks.
#pragma once

#include <cstddef>
#include <cstdint>

// From now on, the nth allocation (1 the next one) fails, and only that one; 0 fails none.
void FailAllocation(int64_t nth);
// Whether the allocation chosen by the last FailAllocation has failed.
bool AllocationFailed();
// Allocations since the last FailAllocation.
int64_t AllocationsSinceArmed();
// Whether the failed allocation was made from code of the shared library whose file name
// contains `library`.
bool FailedAllocationWasIn(const char* library);
// Blocks allocated through operator new and not yet deleted.
int64_t BlocksHeld();

// The test's own allocations on this thread while it lives: they never fail and do not
// count towards the nth.
class CSparedAllocations {
public:
    CSparedAllocations();
    ~CSparedAllocations();
    CSparedAllocations(const CSparedAllocations&) = delete;
    CSparedAllocations& operator=(const CSparedAllocations&) = delete;
};
