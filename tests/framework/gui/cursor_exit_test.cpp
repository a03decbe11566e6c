#include "UCursor.h"
#include <gtest/gtest.h>

// A program that runs no terminators ends with the standard cursors still cached. The cache
// must still hold them when the leak checker looks at the end of the program: a cache
// destroyed at exit drops its pointers and the cursors show as leaks.
TEST(CursorCacheAtExit, KeepsItsCursorsReachable) {
  for (int32 i = 0; i < UCursor::kStandardCount; ++i) {
    UCursor* cursor = UCursor::getStandard(i);
    ASSERT_NE(cursor, nullptr) << i;
    cursor->dropReference();
  }
}
