// A test hook on the program's allocation functions: the n-th non-throwing allocation from
// now on fails (returns null), once; or, armed with failNthOfAny, the n-th allocation of
// any form (the throwing forms throw std::bad_alloc, as the standard containers see it).
// Every form, the over-aligned ones included, is served by malloc and free, so the
// replacement pairs with every release.
#pragma once

namespace failing_allocation {
// n >= 1 arms the hook; 0 disarms it.
void failNth(long n);
// As failNth, counting every form of new.
void failNthOfAny(long n);
// True when the armed allocation has failed (and the hook is disarmed since).
bool hasFailed();
} // namespace failing_allocation
