/*
 * Pins down the rules that other toolkit classes build on: reference counts, type tests by class
 * name, and change messages sent from a source to its dependents. The dependency tests attach
 * Recorder objects to a Source, call changed() and compare what arrived. deferChanges(true) and
 * deferChanges(false) form a bracket that holds messages back until the outermost one closes.
 * Sources and recorders live on the stack and are not released by count, while the objects made
 * with new end with forget().
 */
#include "CBaseObject.h"
#include "CFrame.h"
#include "CQXMGUITimer.h"
#include "TestPlatform.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace qxmtest {
namespace {

struct Tracked : CBaseObject {
  // The flag lives outside the object because it is read after the object is gone; it has to
  // outlive the object.
  explicit Tracked(bool* destroyedFlag) : destroyed(destroyedFlag) {}
  ~Tracked() override { *destroyed = true; }
  bool* destroyed;
};

TEST(BaseObject, CountStartsAtOneAndLastForgetDestroys) {
  bool destroyed = false;
  auto* o = new Tracked(&destroyed);
  EXPECT_EQ(o->getNbReference(), 1);
  // The count goes 1, 2, 3 and back to 1, so the object survives as many forget() calls as there
  // were remember() calls. One more takes it to 0.
  o->remember();
  o->remember();
  o->forget();
  o->forget();
  EXPECT_EQ(o->getNbReference(), 1);
  EXPECT_FALSE(destroyed);
  o->forget();
  EXPECT_TRUE(destroyed);
}

TEST(BaseObject, TypeTestIsExactByName) {
  auto* container = new CViewContainer(CRect(0, 0, 10, 10));
  // Without a native parent the frame is never opened, which is enough for a type test.
  auto* frame = new CFrame(CRect(0, 0, 10, 10), nullptr, nullptr);
  auto* timer = new CQXMGUITimer(nullptr, 10);
  struct Case {
    const char* name;
    CBaseObject* object;
    const char* type;
    bool expected;
  } cases[] = {
      {"container is a view", container, "CView", true},
      {"frame is a view", frame, "CView", true},
      {"frame is a container", frame, "CViewContainer", true},
      {"frame is a frame", frame, "CFrame", true},
      {"frame is a base object", frame, "CBaseObject", true},
      {"timer is not a view", timer, "CView", false},
      {"timer is a timer", timer, "CQXMGUITimer", true},
      {"lower case differs", container, "cview", false},
      {"container is not a frame", container, "CFrame", false},
  };
  // A name matches the object's own class or one of its bases, with case taken into account; it
  // does not match a derived class.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(c.object->isTypeOf(c.type), c.expected);
  }
  // A timer cannot be copied, and callers of newCopy() have to expect null.
  EXPECT_EQ(timer->newCopy(), nullptr);
  container->forget();
  frame->forget();
  timer->forget();
}

// Stores the sender and the message before the hook runs, so a notification still counts when its
// hook removes the recorder from the source. Messages are kept as pointers, which suits their
// comparison by identity.
struct Recorder : CBaseObject {
  CMessageResult notify(CBaseObject* sender, CMessage message) override {
    senders.push_back(sender);
    messages.push_back(message);
    if (onNotify) {
      onNotify(this);
    }
    return kNotifyHandled;
  }
  std::vector<CBaseObject*> senders;
  std::vector<CMessage> messages;
  std::function<void(Recorder*)> onNotify;
};

struct Source : CBaseObject, IDependency {};

TEST(Dependency, DeferredMessagesArriveOnceInPointerOrder) {
  static const char textA[] = "a";
  static const char textB[] = "b";
  const char* a = textA;
  const char* b = textB;
  // Delivery follows address order, and the order of two separate arrays is not known in advance.
  // std::less gives a consistent order for such pointers, which the built-in comparison does not
  // promise.
  const char* lower = std::less<const char*>()(a, b) ? a : b;
  const char* higher = lower == a ? b : a;
  Source source;
  Recorder r;
  source.addDependency(&r);
  source.deferChanges(true);
  // Three changes with two distinct messages, sent in the opposite of the expected order, check
  // both the merging and the sorting.
  source.changed(higher);
  source.changed(lower);
  source.changed(higher);
  EXPECT_TRUE(r.messages.empty());
  source.deferChanges(false);
  ASSERT_EQ(r.messages.size(), 2u);
  EXPECT_EQ(r.messages[0], lower);
  EXPECT_EQ(r.messages[1], higher);
  EXPECT_EQ(r.senders[0], &source);
}

TEST(Dependency, NestedBracketDeliversOnlyAtTheOutermostEnd) {
  Source source;
  Recorder r;
  source.addDependency(&r);
  source.deferChanges(true);
  source.deferChanges(true);
  source.changed(kMsgViewSizeChanged);
  // The inner close takes the count from 2 to 1, so the message is still held; the outer one takes
  // it to 0 and delivers it.
  source.deferChanges(false);
  EXPECT_TRUE(r.messages.empty());
  source.deferChanges(false);
  EXPECT_EQ(r.messages.size(), 1u);
}

// An extra closing call used to drive the counter negative and defer every later change.
TEST(Dependency, UnbalancedClosingCallDoesNotBlockLaterChanges) {
  Source source;
  Recorder r;
  source.addDependency(&r);
  source.deferChanges(false);
  // The count stops at 0, and with no bracket open the next change is delivered at once.
  EXPECT_EQ(source.getDeferCount(), 0);
  source.changed(kMsgViewSizeChanged);
  EXPECT_EQ(r.messages.size(), 1u);
}

TEST(Dependency, DuplicatesAreNotifiedTwiceAndRemovedTogether) {
  Source source;
  Recorder r;
  source.addDependency(&r);
  source.addDependency(&r);
  source.changed(kMsgViewSizeChanged);
  EXPECT_EQ(r.messages.size(), 2u);
  // One call drops both entries, so the total stays at 2 after the next change.
  source.removeDependency(&r);
  source.changed(kMsgViewSizeChanged);
  EXPECT_EQ(r.messages.size(), 2u);
}

TEST(Dependency, DependentRemovingItselfDoesNotDisturbTheOthers) {
  Source source;
  Recorder first, second, third;
  // The recorder is registered twice and removes itself on its first message, so its second entry
  // must be skipped in the same round: 1 message, not 2.
  first.onNotify = [&](Recorder* self) { source.removeDependency(self); };
  // Removes a dependent whose turn has not come yet; it must not be called any more, although it
  // was registered when the round began.
  second.onNotify = [&](Recorder*) { source.removeDependency(&third); };
  source.addDependency(&first);
  source.addDependency(&first);
  source.addDependency(&second);
  source.addDependency(&third);
  source.changed(kMsgViewSizeChanged);
  EXPECT_EQ(first.messages.size(), 1u);
  EXPECT_EQ(second.messages.size(), 1u);
  EXPECT_EQ(third.messages.size(), 0u);
}

TEST(Messages, AreComparedByIdentity) {
  // Same text at a different address. The container answers the constant itself but not this copy,
  // so a message must be sent with the shared constant and not with an equal string.
  const std::string copy = "kMsgCheckIfViewContainer";
  auto* container = new CViewContainer(CRect(0, 0, 10, 10));
  EXPECT_EQ(container->notify(nullptr, kMsgCheckIfViewContainer), kNotifyHandled);
  EXPECT_EQ(container->notify(nullptr, copy.c_str()), kNotifyUnhandled);
  container->forget();
  EXPECT_STREQ(kMsgLooseFocus, "LooseFocus");
  EXPECT_STREQ(CQXMGUITimer::kMsgTimer, "timer fired");
}

} // namespace
} // namespace qxmtest
