// A test hook on the program's allocation functions: the n-th non-throwing allocation from
// now on fails (returns null), once. Only the non-throwing forms of new fail; every form
// is served by malloc and free, so the replacement pairs with every release.
#pragma once

namespace failing_allocation {
// n >= 1 arms the hook; 0 disarms it.
void failNth(long n);
// True when the armed allocation has failed (and the hook is disarmed since).
bool hasFailed();
} // namespace failing_allocation
