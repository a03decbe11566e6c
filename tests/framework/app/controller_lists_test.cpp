// The controller's idle lists when they cannot grow: the entry is left out, nothing throws
// and the lists stay as they were.
#include "CmObject.h"
#include "IPlatform.h"
#include "UController.h"
#include "failing_allocation.h"
#include <gtest/gtest.h>

namespace {
class Counting : public IIdleHandler {
public:
  void onIdle() override { ++calls; }
  int calls = 0;
};

class Receiver : public CmObject {
public:
  CmObject* clone() const override { return nullptr; }
};

TEST(ControllerListsTest, AnIdleHandlerThatFindsNoRoomIsLeftOutWithoutAnError) {
  UController& c = UController::get();
  c.reset();
  Counting first, second;
  IPlatform2* platform = c.getPlatformInterface();
  ASSERT_EQ(platform->registerIdleHandler(&first), 0);
  failing_allocation::failNthOfAny(1);
  EXPECT_EQ(platform->registerIdleHandler(&second), 0);
  const bool failed = failing_allocation::hasFailed();
  failing_allocation::failNth(0);
  ASSERT_TRUE(failed) << "the list grew without allocating";
  EXPECT_EQ(platform->unregisterIdleHandler(&second), ::kInvalidArgument);
  EXPECT_EQ(platform->registerIdleHandler(nullptr), ::kInvalidArgument);
  EXPECT_EQ(platform->unregisterIdleHandler(&first), 0);
  c.reset();
}

TEST(ControllerListsTest, AnIdleReceiverThatFindsNoRoomKeepsItsReferences) {
  UController& c = UController::get();
  c.reset();
  auto* receiver = new Receiver;
  failing_allocation::failNthOfAny(1);
  c.addIdleHandler(receiver);
  const bool failed = failing_allocation::hasFailed();
  failing_allocation::failNth(0);
  ASSERT_TRUE(failed);
  EXPECT_FALSE(c.isIdleHandler(receiver));
  // Only the test's own reference is left: the release ends the object.
  EXPECT_EQ(receiver->getRefCount(), 1);
  receiver->dropReference();
  c.reset();
}
} // namespace
