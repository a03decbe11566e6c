#include "ForwardWindow.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// Pushes of several values at once leave the window as the same values pushed one by one,
// across the copies down to the array's start: distinct values by push(v, count), runs of
// one value by pushRepeated.
TEST(ForwardWindow, BlockPushesLeaveTheWindowOfSinglePushes) {
  struct Case {
    const char* name;
    size_t length;
    std::vector<size_t> counts; // block sizes, in turn
  };
  const Case cases[] = {{"one slot", 1, {1}},
                        {"four at a time", 4, {4}},
                        {"uneven", 7, {3, 1, 7, 2}},
                        {"look-ahead", 512, {4}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ForwardWindow single(c.length, 0.5), block(c.length, 0.5);
    ForwardWindow singleRuns(c.length, 0.5), runs(c.length, 0.5);
    double next = 1.0;
    for (size_t round = 0; round < 3 * c.length + 10; ++round) {
      const size_t count = c.counts[round % c.counts.size()];
      std::vector<double> values(count);
      for (double& v : values) v = next++;
      for (double v : values) single.push(v);
      block.push(values.data(), count);
      const double run = static_cast<double>(round);
      for (size_t i = 0; i < count; ++i) singleRuns.push(run);
      runs.pushRepeated(run, count);
      for (size_t i = 0; i < c.length; ++i) {
        ASSERT_EQ(block.oldest()[i], single.oldest()[i]) << "round " << round << " slot " << i;
        ASSERT_EQ(runs.oldest()[i], singleRuns.oldest()[i]) << "round " << round << " slot " << i;
      }
    }
  }
}

} // namespace
