#include "FDefaultPool.h"
#include <gtest/gtest.h>

// A program that never closes its defaults (a test, a tool that ends early) ends with the
// pool's groups still held. The pool must still hold them when the leak checker looks at
// the end of the program: a pool destroyed at exit drops its pointers and every group shows
// as a leak.
TEST(DefaultPoolAtExit, KeepsItsGroupsReachable) {
  FDefaultPool& pool = FDefaultPool::get();
  ASSERT_TRUE(pool.setInt("Exit Test", "Count", 3));
  ASSERT_TRUE(pool.setFloat("Exit Test\\Window", "Opacity", 0.5));
  int32 count = 0;
  ASSERT_TRUE(pool.getInt("Exit Test", "Count", count));
  EXPECT_EQ(count, 3);
}
