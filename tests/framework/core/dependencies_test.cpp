/*
 * Checks how changes of an object reach its dependents, at once or from a queue. A registered pair
 * links an object to a dependent; changed updates the dependents directly, while deferChanged
 * stores the message until flushDeferred delivers it and then runs onChanged. FDependencies does
 * this for CmObject, and FPlugDependencies for interface objects, whose queued changes are
 * delivered by the flush of gDependencies. Both global managers outlive a test, so pairs made with
 * local objects must be removed before it ends.
 */
#include "FDependencies.h"
#include "FPlugDependencies.h"
#include "IDependent.h"
#include <gtest/gtest.h>
#include <memory>
#include <new>
#include <utility>
#include <vector>

namespace {
using Seen = std::vector<std::pair<CmObject*, int32>>;

// Records its updates; may run an action while being updated.
class Watcher : public CmObject {
public:
  void update(CmObject* changedObject, int32 message) override {
    // Recorded before the action runs, so an action can tell from seen which update it is in.
    seen.emplace_back(changedObject, message);
    if (action) action(this);
  }
  Seen seen;
  // A plain function pointer takes lambdas without captures only, so actions reach the test's
  // objects through the globals further down.
  void (*action)(Watcher*) = nullptr;
};

class Model : public CmObject {
public:
  void onChanged() override { ++onChangedCount; }
  int onChangedCount = 0;
};
} // namespace

TEST(FDependencies, ChangedNotifiesEveryPairInRegistrationOrder) {
  FDependencies manager;
  Model model;
  Watcher first, second;
  // The result tells whether the object has dependents, not whether anything went wrong.
  EXPECT_FALSE(manager.changed(&model, 1)); // no dependents
  EXPECT_TRUE(manager.addDependent(&model, &first));
  EXPECT_TRUE(manager.addDependent(&model, &second));
  EXPECT_TRUE(manager.addDependent(&model, &first)); // twice: updated twice
  EXPECT_TRUE(manager.changed(&model, 3));
  // The second registration of first is a pair of its own and is not merged with the earlier one.
  EXPECT_EQ(first.seen, (Seen{{&model, 3}, {&model, 3}}));
  EXPECT_EQ(second.seen, (Seen{{&model, 3}}));
  EXPECT_EQ(model.onChangedCount, 0); // the manager itself does not call onChanged

  struct Case {
    const char* name;
    CmObject* object;
    CmObject* dependent;
    bool result;
  };
  const Case refused[] = {
      {"null object", nullptr, &first, false},
      {"null dependent", &model, nullptr, false},
  };
  for (const Case& c : refused) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(manager.addDependent(c.object, c.dependent), c.result);
  }
  EXPECT_FALSE(manager.removeDependent(nullptr, nullptr));
  EXPECT_FALSE(manager.changed(nullptr, 1));
}

TEST(FDependencies, DeferredChangesAreQueuedOncePerCode) {
  FDependencies manager;
  Model model;
  Watcher watcher;
  manager.addDependent(&model, &watcher);
  manager.deferChanged(&model, 1);
  manager.deferChanged(&model, 1);
  manager.deferChanged(&model, 2);
  EXPECT_TRUE(watcher.seen.empty());
  // Message 1 was queued twice but is stored once; message 2 has a different code and gets its own
  // entry.
  EXPECT_EQ(manager.countDeferred(), 2);
  manager.flushDeferred(nullptr);
  EXPECT_EQ(watcher.seen, (Seen{{&model, 1}, {&model, 2}}));
  // onChanged runs once for each delivered message, not once for the whole flush.
  EXPECT_EQ(model.onChangedCount, 2);
  manager.flushDeferred(nullptr);
  EXPECT_EQ(watcher.seen.size(), 2u);
}

TEST(FDependencies, WithoutDependentsADeferredChangeRunsOnChangedAtOnce) {
  FDependencies manager;
  Model model;
  // With nobody to update there is nothing to wait for, so the change skips the queue and
  // onChanged runs inside this call.
  manager.deferChanged(&model, 1);
  EXPECT_EQ(model.onChangedCount, 1);
  EXPECT_EQ(manager.countDeferred(), 0);
}

TEST(FDependencies, FlushOfOneObjectLeavesTheOthersQueued) {
  FDependencies manager;
  Model one, two;
  Watcher watcher;
  manager.addDependent(&one, &watcher);
  manager.addDependent(&two, &watcher);
  manager.deferChanged(&two, 5);
  manager.deferChanged(&one, 6);
  // The other object's change was queued first, yet it is passed over and waits for the general
  // flush.
  manager.flushDeferred(&one);
  EXPECT_EQ(watcher.seen, (Seen{{&one, 6}}));
  EXPECT_EQ(manager.countDeferred(), 1);
  manager.flushDeferred(nullptr);
  EXPECT_EQ(watcher.seen, (Seen{{&one, 6}, {&two, 5}}));
}

TEST(FDependencies, RemovingTheLastDependentDiscardsDeferredChanges) {
  struct Case {
    const char* name;
    bool removeAll; // removeDependent(object, null) instead of (object, dependent)
  };
  const Case cases[] = {{"last pair", false}, {"all pairs", true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FDependencies manager;
    Model model;
    Watcher watcher, other;
    manager.addDependent(&model, &watcher);
    manager.deferChanged(&model, 1);
    // A null dependent removes all pairs of the object. In both cases the object ends up without
    // dependents, which empties its queue.
    EXPECT_TRUE(manager.removeDependent(&model, c.removeAll ? nullptr : &watcher));
    EXPECT_EQ(manager.countDeferred(), 0);
    manager.flushDeferred(nullptr);
    EXPECT_TRUE(watcher.seen.empty());
    // The queued change was dropped, not completed: onChanged does not run for it either.
    EXPECT_EQ(model.onChangedCount, 0);
  }
  // With another dependent left the queued change stays.
  FDependencies manager;
  Model model;
  Watcher watcher, other;
  manager.addDependent(&model, &watcher);
  manager.addDependent(&model, &other);
  manager.deferChanged(&model, 1);
  manager.removeDependent(&model, &watcher);
  manager.flushDeferred(nullptr);
  EXPECT_TRUE(watcher.seen.empty());
  EXPECT_EQ(other.seen, (Seen{{&model, 1}}));
}

TEST(FDependencies, ADependentRemovedOfEveryObjectLeavesOthersAlone) {
  FDependencies manager;
  Model one, two;
  Watcher leaving, staying;
  manager.addDependent(&one, &leaving);
  manager.addDependent(&two, &leaving);
  manager.addDependent(&two, &staying);
  // A null object means every object the dependent is registered with. The first model loses its
  // sole dependent, so changed answers false for it, while the second keeps the other watcher.
  EXPECT_TRUE(manager.removeDependent(nullptr, &leaving));
  EXPECT_FALSE(manager.changed(&one, 1));
  EXPECT_TRUE(manager.changed(&two, 2));
  EXPECT_TRUE(leaving.seen.empty());
  EXPECT_EQ(staying.seen, (Seen{{&two, 2}}));
}

TEST(FDependencies, ObjectsSharingABucketKeepTheirDependentsApart) {
  // Two objects whose addresses differ only in bit 20 land in one bucket.
  const size_t span = (size_t(1) << 20) + 4096;
  // The extra 64 bytes leave room for rounding the start up to a multiple of 64, and sizeof(Model)
  // for the upper object.
  std::unique_ptr<unsigned char[]> block(new unsigned char[span + sizeof(Model) + 64]);
  uintptr_t base = (reinterpret_cast<uintptr_t>(block.get()) + 63) & ~uintptr_t(63);
  auto* low = new (reinterpret_cast<void*>(base)) Model;
  auto* high = new (reinterpret_cast<void*>(base + (uintptr_t(1) << 20))) Model;
  // The rest proves something only if the two objects really share a bucket, so the test stops
  // here if they do not.
  ASSERT_EQ(FDependencies::bucketOf(low), FDependencies::bucketOf(high));
  {
    // The inner scope ends the manager and watchers before the models they refer to are destroyed.
    FDependencies manager;
    Watcher lowWatcher, highWatcher;
    manager.addDependent(high, &highWatcher);
    manager.addDependent(low, &lowWatcher);
    EXPECT_TRUE(manager.changed(low, 1));
    EXPECT_TRUE(manager.changed(high, 2));
    EXPECT_EQ(lowWatcher.seen, (Seen{{low, 1}}));
    EXPECT_EQ(highWatcher.seen, (Seen{{high, 2}}));
    manager.removeDependent(low, nullptr);
    EXPECT_FALSE(manager.changed(low, 3));
    EXPECT_TRUE(manager.changed(high, 4));
  }
  // Objects built by placement new need their destructors called by hand, while the block still
  // exists.
  low->~Model();
  high->~Model();
}

namespace {
// They point at locals of the running test, so a test must set the ones its action uses before it
// triggers an update.
FDependencies* gManager = nullptr;
Model* gModel = nullptr;
Watcher* gVictim = nullptr;
} // namespace

TEST(FDependencies, ADependentRemovedDuringANotificationIsNotCalled) {
  FDependencies manager;
  Model model;
  Watcher first, second, third;
  gManager = &manager;
  gModel = &model;
  gVictim = &second;
  // Runs while changed is still working through the dependents. The second watcher has not had its
  // turn and must be skipped, and the third must still get its own.
  first.action = [](Watcher*) { gManager->removeDependent(gModel, gVictim); };
  manager.addDependent(&model, &first);
  manager.addDependent(&model, &second);
  manager.addDependent(&model, &third);
  EXPECT_TRUE(manager.changed(&model, 1));
  EXPECT_EQ(first.seen.size(), 1u);
  EXPECT_TRUE(second.seen.empty());
  EXPECT_EQ(third.seen.size(), 1u);
}

TEST(FDependencies, ChangesQueuedDuringAFlushAreDeliveredByIt) {
  FDependencies manager;
  Model model;
  Watcher watcher;
  gManager = &manager;
  gModel = &model;
  watcher.action = [](Watcher* self) {
    // Queues a further change during the first update only; without this check every delivery
    // would queue another one.
    if (self->seen.size() == 1) gManager->deferChanged(gModel, 9);
  };
  manager.addDependent(&model, &watcher);
  manager.deferChanged(&model, 1);
  manager.flushDeferred(nullptr);
  EXPECT_EQ(watcher.seen, (Seen{{&model, 1}, {&model, 9}}));
}

TEST(FDependencies, AtMost5000DependentsAreNotified) {
  FDependencies manager;
  Model model;
  // One more than the limit. Registering the last one succeeds, but index 4999 is the last to be
  // updated, and changed still answers true.
  std::vector<Watcher> watchers(5001);
  for (Watcher& w : watchers) ASSERT_TRUE(manager.addDependent(&model, &w));
  EXPECT_TRUE(manager.changed(&model, 1));
  EXPECT_EQ(watchers[0].seen.size(), 1u);
  EXPECT_EQ(watchers[4999].seen.size(), 1u);
  EXPECT_TRUE(watchers[5000].seen.empty());
}

TEST(FDependencies, ObjectSlotsGoThroughTheGlobalManager) {
  ASSERT_NE(gDependencies, nullptr);
  Model model;
  Watcher watcher;
  // The object's own methods pass the pair and the messages on to gDependencies, which is why the
  // flush below can deliver them.
  model.addDependent(&watcher);
  model.changed(4);
  EXPECT_EQ(watcher.seen, (Seen{{&model, 4}}));
  EXPECT_EQ(model.onChangedCount, 1); // changed always ends with onChanged
  model.deferChanged(5);
  EXPECT_EQ(model.onChangedCount, 1);
  gDependencies->flushDeferred(&model);
  EXPECT_EQ(watcher.seen, (Seen{{&model, 4}, {&model, 5}}));
  EXPECT_EQ(model.onChangedCount, 2);
  // Also keeps the global manager from holding a pointer to a local watcher after the test.
  model.removeDependent(&watcher);
  model.deferChanged(6); // no dependent left: at once
  EXPECT_EQ(model.onChangedCount, 3);
  EXPECT_FALSE(gDependencies->hasDependents(&model));
  EXPECT_TRUE(gDependencies->isA("FDependencies"));
  EXPECT_TRUE(gDependencies->isTypeOf("CmObject"));
}

namespace {
// A component object that is not a framework object.
class Component : public FUnknown {
public:
  tresult queryInterface(const TUID iid, void** obj) override {
    // Answering for FUnknown gives the object an identity, which the plug manager needs before it
    // accepts it.
    if (IID_FUnknown.equals(iid)) {
      addRef();
      *obj = static_cast<FUnknown*>(this);
      return kResultOk;
    }
    *obj = nullptr;
    return kNoInterface;
  }
  int32 addRef() override { return ++refs; }
  // The count never deletes the object, so it can live on the stack and the test can read refs at
  // any moment.
  int32 release() override { return --refs; }
  int32 refs = 1;
};

// An interface without identity: it answers no id at all.
class Faceless : public FUnknown {
public:
  tresult queryInterface(const TUID, void** obj) override {
    *obj = nullptr;
    return kNoInterface;
  }
  int32 addRef() override { return 1; }
  int32 release() override { return 1; }
};

class PlugWatcher : public IDependent {
public:
  tresult queryInterface(const TUID, void** obj) override {
    *obj = nullptr;
    return kNoInterface;
  }
  int32 addRef() override { return 1; }
  int32 release() override { return 1; }
  void update(FUnknown* changedObject, int32 message) override {
    seen.emplace_back(changedObject, message);
  }
  std::vector<std::pair<FUnknown*, int32>> seen;
};
} // namespace

TEST(FPlugDependencies, InterfaceObjectsGetTheirOwnDependents) {
  FPlugDependencies* plug = FPlugDependencies::instance();
  ASSERT_NE(plug, nullptr);
  EXPECT_EQ(plug->addRef(), 1);
  // The count stays at 1: the shared instance does not live or die by its references.
  EXPECT_EQ(plug->release(), 1);
  Component component;
  Faceless faceless;
  PlugWatcher watcher;
  struct Case {
    const char* name;
    FUnknown* object;
    tresult expected;
  };
  // An object that is null or does not answer for FUnknown cannot serve as a key, so all four
  // calls return kResultFalse.
  const Case noIdentity[] = {{"null", nullptr, kResultFalse},
                             {"no identity", &faceless, kResultFalse}};
  for (const Case& c : noIdentity) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(plug->addDependent(c.object, &watcher), c.expected);
    EXPECT_EQ(plug->changed(c.object, 1), c.expected);
    EXPECT_EQ(plug->deferChanged(c.object, 1), c.expected);
    EXPECT_EQ(plug->removeDependent(c.object, &watcher), c.expected);
  }
  EXPECT_EQ(plug->addDependent(&component, &watcher), kResultOk);
  EXPECT_EQ(component.refs, 1); // keys carry no reference
  EXPECT_TRUE(plug->hasDependents(&component));
  EXPECT_EQ(plug->changed(&component, 3), kResultOk);
  ASSERT_EQ(watcher.seen.size(), 1u);
  EXPECT_EQ(watcher.seen[0].first, &component);
  EXPECT_EQ(watcher.seen[0].second, 3);

  // Deferred: queued once, holding a reference until the global flush.
  plug->deferChanged(&component, 4);
  plug->deferChanged(&component, 4);
  // Two calls with the same message make one entry and so one reference, which the flush gives
  // back after delivery.
  EXPECT_EQ(component.refs, 2);
  gDependencies->flushDeferred(nullptr);
  EXPECT_EQ(component.refs, 1);
  ASSERT_EQ(watcher.seen.size(), 2u);
  EXPECT_EQ(watcher.seen[1].second, 4);

  EXPECT_EQ(plug->removeDependent(&component, &watcher), kResultOk);
  EXPECT_FALSE(plug->hasDependents(&component));
  // Unlike FDependencies::changed, this answers kResultOk when no dependent is left; the unchanged
  // count shows that nobody was called.
  EXPECT_EQ(plug->changed(&component, 5), kResultOk);
  EXPECT_EQ(watcher.seen.size(), 2u);
}

TEST(FPlugDependencies, FrameworkObjectsGoThroughBothManagers) {
  FPlugDependencies* plug = FPlugDependencies::instance();
  ASSERT_NE(plug, nullptr);
  Model model;
  PlugWatcher watcher;
  ASSERT_EQ(plug->addDependent(&model, &watcher), kResultOk);
  // A framework dependent-less object with a plug dependent is deferred, not run at once.
  plug->deferChanged(&model, 7);
  EXPECT_EQ(model.onChangedCount, 0);
  // The flush is asked of the framework manager, but it reaches the plug dependent as well and
  // then runs onChanged once.
  gDependencies->flushDeferred(&model);
  ASSERT_EQ(watcher.seen.size(), 1u);
  EXPECT_EQ(watcher.seen[0].first, static_cast<FUnknown*>(&model));
  EXPECT_EQ(model.onChangedCount, 1);
  EXPECT_EQ(plug->changed(&model, 8), kResultOk); // through CmObject::changed
  EXPECT_EQ(watcher.seen.size(), 2u);
  EXPECT_EQ(model.onChangedCount, 2);
  // The instance is shared by the process, so the pair must go before the local model and watcher
  // do.
  plug->removeDependent(&model, &watcher);
  void* answer = nullptr;
  EXPECT_EQ(plug->queryInterface(IID_IUpdateHandler.data(), &answer), kResultOk);
  EXPECT_EQ(answer, static_cast<IUpdateHandler*>(plug));
  EXPECT_EQ(plug->queryInterface(IID_IDependent.data(), &answer), kNoInterface);
}
