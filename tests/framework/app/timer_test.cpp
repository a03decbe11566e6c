// The timer record: what the class factory makes, what a copy carries, and stopping a timer
// whose native timer never started.
#include "FClassRegistry.h"
#include "FMessage.h"
#include "UController.h"
#include "UTimer.h"
#include "ValueTestSupport.h"
#include <gtest/gtest.h>

namespace {

TEST(TimerTest, TheFactoryMakesAStoppedTimerOf50Milliseconds) {
  CmObject* made = FClassRegistry::instance()->createObject("UTimer");
  ASSERT_NE(made, nullptr);
  // This has to be an ASSERT: the static_cast below checks nothing at run time, so a wrong type
  // must end the test here.
  ASSERT_TRUE(made->isTypeOf("UTimer"));
  EXPECT_TRUE(made->isTypeOf("CmObject"));
  auto* timer = static_cast<UTimer*>(made);
  EXPECT_EQ(timer->getInterval(), 50);
  EXPECT_EQ(timer->getTag(), 0);
  EXPECT_EQ(timer->getTarget(), nullptr);
  EXPECT_FALSE(timer->isRunning());
  FMessage tick(UTimer::kTimerMessage);
  EXPECT_EQ(timer->handleMessage(tick), 0) << "a timer handles no message itself";
  timer->dropReference();
}

TEST(TimerTest, ACopyCarriesAllFourFields) {
  RecordingCommand target;
  UTimer timer(&target, 7, 120);
  // The id is set by hand and no native timer is started, yet the copy must report 33 and count as
  // running.
  timer.setNativeId(33);
  auto* copy = static_cast<UTimer*>(timer.clone());
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(copy->getTarget(), &target);
  EXPECT_EQ(copy->getTag(), 7);
  EXPECT_EQ(copy->getInterval(), 120);
  EXPECT_EQ(copy->getNativeId(), 33u);
  EXPECT_TRUE(copy->isRunning());
  // Both objects hold 33, so each is zeroed before it goes away and neither is destroyed still
  // naming a native timer.
  copy->setNativeId(0);
  copy->dropReference();
  timer.setNativeId(0);
}

// A timer that says when it goes.
class CountedTimer : public UTimer {
public:
  explicit CountedTimer(bool& gone) : UTimer(nullptr, 0, 50), gone_(gone) {}
  ~CountedTimer() override { gone_ = true; }

private:
  // Written by the destructor, so the caller's flag must outlive the timer.
  bool& gone_;
};

TEST(TimerTest, KillingATimerThatNeverRanOnlyReleasesIt) {
  bool gone = false;
  // On the heap because kill() is expected to destroy it; afterwards only the local flag may be
  // read.
  auto* timer = new CountedTimer(gone);
  timer->kill();
  EXPECT_TRUE(gone);
}

} // namespace
