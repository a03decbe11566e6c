/*
 * Carries messages between threads through two queues of (target, message) associations, and finds
 * targets by name or group number. Posting appends to incoming_; a flush moves that whole batch to
 * delivering_ and calls each target's handleMessage without the queue lock. Posting by name or to
 * a group resolves the targets under the names lock and then uses the same queue, while the
 * sending variants call the handlers directly. A queued entry carries one reference of its message
 * but takes none of its target, so a target's messages must be cancelled before it ends.
 */
#include "FMessenger.h"
#include "CmAssociation.h"
#include "CmBTree.h"
#include "CmBTreeDictionary.h"
#include "CmLinkedList.h"
#include "CmQueue.h"
#include "CmString.h"
#include "FClass.h"
#include "FMessage.h"
#include "FNotifiyInThread.h"
#include <new>
#include <vector>

CM_DEFINE_CLASS(FMessenger, CmObject, FMessenger::create, 0)

namespace {
std::atomic<FMessenger::ForwardHook> gForwardHook{nullptr};

void forward(const char* name, FMessage* message) {
  // Loaded once into a local, so a hook cleared by another thread between the test and the call
  // does no harm.
  if (FMessenger::ForwardHook hook = gForwardHook.load()) hook(name, message);
}

FMessage* newThreadMessage(const char* name, int64 id) {
  FMessage* message = new (std::nothrow) FMessage(name);
  if (message) message->setInt("id", id);
  return message;
}

// The notifier thread's messages: "threadEntry" at once on its own thread, "threadFinished"
// through the messenger for the main thread.
void sendThreadMessage(CmObject* target, const char* name, int64 id) {
  FMessage* message = newThreadMessage(name, id);
  if (!message) return;
  // The handler runs before this returns, and the message's only reference made here is dropped
  // right after.
  target->handleMessage(*message);
  message->release();
}

void postThreadMessage(CmObject* target, const char* name, int64 id) {
  FMessage* message = newThreadMessage(name, id);
  if (!message) return;
  // post takes over the reference, so only the branch without a messenger releases it.
  if (gMessenger)
    gMessenger->post(target, message, false);
  else
    message->release();
}

// Has static lifetime because FNotifiyInThread keeps the pointer, not a copy.
const FNotifiyInThread::MessageHooks kThreadHooks = {sendThreadMessage, postThreadMessage};

FMessenger gMessengerInstance;

struct InstallThreadHooks {
  InstallThreadHooks() { FMessenger::installThreadMessages(); }
} gInstallThreadHooks;
} // namespace

// A constant address, set before any constructor of this file runs.
FMessenger* gMessenger = &gMessengerInstance;

void FMessenger::setForwardHook(ForwardHook hook) { gForwardHook.store(hook); }

void FMessenger::installThreadMessages() { FNotifiyInThread::setMessageHooks(&kThreadHooks); }

CmObject* FMessenger::create() { return new (std::nothrow) FMessenger; }

// A failed allocation leaves its member null, which the methods have to test. The group list is
// made only by the first createGroup.
FMessenger::FMessenger()
    : receivers_(new (std::nothrow) CmBTree(3)),
      names_(new (std::nothrow) CmBTreeDictionary),
      incoming_(new (std::nothrow) CmQueue),
      delivering_(new (std::nothrow) CmQueue) {
  if (receivers_) receivers_->setOwnership(CmContainer::kOwning);
}

CmObject* FMessenger::clone() const { return nullptr; }

namespace {
// Undelivered messages are dropped without calling their targets. The association does not release
// its message, so message and entry are each released here.
void releaseEntries(CmQueue* queue) {
  if (!queue) return;
  while (CmObject* entry = queue->get()) {
    CmObject* message = static_cast<CmAssociation*>(entry)->getValue();
    if (message) message->release();
    entry->release();
  }
  queue->release();
}
} // namespace

FMessenger::~FMessenger() {
  if (gMessenger == this) gMessenger = nullptr;
  releaseEntries(incoming_);
  releaseEntries(delivering_);
  if (names_) {
    // The dictionary holds no reference of keys or targets; the keys are ours.
    std::vector<CmObject*> keys;
    // The keys are gathered first and released only after removeAll, so the dictionary never
    // contains a key that has already ended.
    CmIterator* it = names_->newIterator();
    if (it) {
      while (!it->done()) {
        CmObject* a = it->next();
        if (a) keys.push_back(static_cast<CmAssociation*>(a)->getKey());
      }
      delete it;
    }
    names_->removeAll();
    for (CmObject* key : keys)
      if (key) key->release();
    names_->release();
  }
  if (groups_) groups_->release();
  if (receivers_) receivers_->release();
}

void FMessenger::post(CmObject* target, FMessage* message, bool unique) {
  if (!message) return;
  FLockGuard guard(queueLock_);
  // Only target and id are compared, not attributes, and the message already waiting is the one
  // kept. The search covers incoming_ alone, so a message that a flush has moved to delivering_
  // does not stop a new one.
  if (unique && incoming_) {
    for (CmLinkedList::Node* n = incoming_->getHead(); n; n = n->next) {
      auto* entry = static_cast<CmAssociation*>(n->element);
      auto* queued = static_cast<FMessage*>(entry->getValue());
      if (entry->getKey() == target && queued && queued->getId() == message->getId()) {
        message->release();
        return;
      }
    }
  }
  CmAssociation* entry = incoming_ ? new (std::nothrow) CmAssociation(target, message) : nullptr;
  // Out of memory the message is lost, but its reference is still consumed, so callers need no
  // failure path.
  if (!entry || !incoming_->put(entry)) {
    if (entry) entry->release();
    message->release();
  }
}

void FMessenger::flush() {
  // Tested before skip_, so a flush while blocked does not use up the requested skip.
  if (blocked_.load()) return;
  if (skip_.load()) {
    skip_.store(0);
    return;
  }
  {
    // An early look that spares an empty flush from waiting for the delivery lock. The guard's
    // block ends before that lock is taken, which keeps the order delivery before queue.
    FLockGuard guard(queueLock_);
    if (!incoming_ || incoming_->isEmpty()) return;
  }
  FLockGuard delivery(deliveryLock_);
  {
    FLockGuard guard(queueLock_);
    if (!delivering_) return;
    // Moving the batch first sets the limit of this flush: a message posted by a handler lands in
    // incoming_ and waits for the next one, so a handler that posts to itself again cannot keep
    // the loop below running.
    while (CmObject* entry = incoming_->get()) {
      if (!delivering_->put(entry)) {
        auto* a = static_cast<CmAssociation*>(entry);
        if (a->getValue()) a->getValue()->release();
        entry->release();
      }
    }
  }
  for (;;) {
    CmObject* entry;
    {
      // Other threads cancel under the delivery lock, which this thread holds; the queue
      // lock still guards the list against a stray reader.
      FLockGuard guard(queueLock_);
      entry = delivering_->get();
    }
    if (!entry) break;
    auto* a = static_cast<CmAssociation*>(entry);
    auto* message = static_cast<FMessage*>(a->getValue());
    // Called without the queue lock, so other threads can post meanwhile. An entry with a null
    // target is just released.
    if (a->getKey() && message) a->getKey()->handleMessage(*message);
    if (message) message->release();
    entry->release();
  }
}

// The exchange sets the flag and reads the old value in one step, so a caller can restore it
// later.
bool FMessenger::setBlocked(bool blocked) { return blocked_.exchange(blocked ? 1 : 0) != 0; }

void FMessenger::removeEntries(CmQueue* queue, CmObject* target, const FMessage* message) {
  if (!queue) return;
  // Matches are collected before anything is removed, since removing an entry during the walk
  // would invalidate the node it stands on. A null message selects every entry of the target.
  std::vector<CmObject*> matches;
  for (CmLinkedList::Node* n = queue->getHead(); n; n = n->next) {
    auto* entry = static_cast<CmAssociation*>(n->element);
    auto* queued = static_cast<FMessage*>(entry->getValue());
    if (entry->getKey() != target) continue;
    if (message && (!queued || queued->getId() != message->getId())) continue;
    matches.push_back(entry);
  }
  for (CmObject* entry : matches) {
    queue->removeObject(entry);
    CmObject* queued = static_cast<CmAssociation*>(entry)->getValue();
    if (queued) queued->release();
    entry->release();
  }
}

void FMessenger::cancelMessages(CmObject* target, const FMessage* message) {
  // Waits for a delivery running on another thread, so a handler called from there has returned
  // before the target's entries are dropped. Both queues are searched because a batch may be only
  // partly delivered.
  FLockGuard delivery(deliveryLock_);
  FLockGuard guard(queueLock_);
  removeEntries(incoming_, target, message);
  removeEntries(delivering_, target, message);
}

bool FMessenger::hasMessages(CmObject* target) const {
  // Takes the delivery lock too, so the question can wait for handlers running in another thread's
  // flush.
  FLockGuard delivery(deliveryLock_);
  FLockGuard guard(queueLock_);
  if (!target) return incoming_ && !incoming_->isEmpty();
  for (CmQueue* queue : {incoming_, delivering_}) {
    if (!queue) continue;
    for (CmLinkedList::Node* n = queue->getHead(); n; n = n->next)
      if (static_cast<CmAssociation*>(n->element)->getKey() == target) return true;
  }
  return false;
}

// The caller holds namesLock_. Null stands for an unknown name as well as for a name registered
// with a null target.
CmObject* FMessenger::targetFor(const char* name) const {
  if (!names_ || !name) return nullptr;
  CmString key(name);
  CmAssociation* a = names_->findAssociation(&key);
  return a ? a->getValue() : nullptr;
}

bool FMessenger::registerName(const char* name, CmObject* target) {
  if (!name || !names_) return false;
  FLockGuard guard(namesLock_);
  CmString probe(name);
  // The first registration stays; a second one under the same name is refused, not replaced.
  if (names_->findAssociation(&probe)) return false;
  // The dictionary keeps the key's pointer, so the key must outlive this call, unlike the probe.
  // Its reference is dropped by unregisterName or by the destructor.
  CmString* key = new (std::nothrow) CmString(name);
  if (!key) return false;
  bool added = names_->addAssociation(key, target);
  if (!added) key->release();
  return added;
}

// Cancels all queued messages of the target, including those posted to it directly or under
// another name.
bool FMessenger::unregisterName(const char* name) {
  if (!name || !names_) return false;
  CmObject* target = nullptr;
  {
    FLockGuard guard(namesLock_);
    CmString probe(name);
    CmAssociation* a = names_->findAssociation(&probe);
    if (!a) return false;
    // Key and target are read before the removal, after which the association may no longer be
    // used; the key is released only once the dictionary has let go of it.
    CmObject* key = a->getKey();
    target = a->getValue();
    names_->remove(&probe);
    if (key) key->release();
  }
  // Cancelled after the names lock is left: a handler running under the delivery lock may
  // take the names lock, so holding both here could deadlock against flush.
  cancelMessages(target, nullptr);
  return true;
}

void FMessenger::postByName(const char* name, FMessage* message, bool forwardIt) {
  if (!message) return;
  FLockGuard guard(namesLock_);
  CmObject* target = targetFor(name);
  if (!target) {
    message->release();
    return;
  }
  // The hook comes first because post gives the reference away, and another thread could deliver
  // and release the message at once. An unregistered name returned above and is not forwarded.
  if (forwardIt) forward(name, message);
  post(target, message, false);
}

// The handler runs while the names lock is held, so other threads' name and group calls wait for
// it. A result of 0 may also come from the handler itself.
int32 FMessenger::sendByName(const char* name, FMessage& message, bool forwardIt) {
  FLockGuard guard(namesLock_);
  CmObject* target = targetFor(name);
  if (!target) return 0;
  if (forwardIt) forward(name, &message);
  return target->handleMessage(message);
}

// The caller holds namesLock_. Group 1 is at index 0; numbers below 1 give null.
CmLinkedList* FMessenger::group(int32 number) const {
  if (!groups_ || number < 1) return nullptr;
  return static_cast<CmLinkedList*>(groups_->at(number - 1));
}

int32 FMessenger::createGroup() {
  FLockGuard guard(namesLock_);
  if (!groups_) {
    groups_ = new (std::nothrow) CmLinkedList;
    if (!groups_) return 0;
    groups_->setOwnership(CmContainer::kOwning);
  }
  CmLinkedList* fresh = new (std::nothrow) CmLinkedList;
  if (!fresh) return 0;
  // Counted before the append: with two groups present the new one is 3.
  int32 number = groups_->count() + 1;
  if (!groups_->append(fresh)) {
    fresh->release();
    return 0;
  }
  return number;
}

bool FMessenger::deleteGroup(int32 number) {
  FLockGuard guard(namesLock_);
  if (!group(number)) return false;
  // Later groups move down: after deleting group 2 of 3, the former group 3 answers to 2, so
  // numbers kept by callers must be adjusted.
  return groups_->removeAt(number - 1);
}

bool FMessenger::addToGroup(int32 number, CmObject* object) {
  FLockGuard guard(namesLock_);
  CmLinkedList* g = group(number);
  return g && object && g->append(object);
}

bool FMessenger::removeFromGroup(int32 number, CmObject* object) {
  FLockGuard guard(namesLock_);
  CmLinkedList* g = group(number);
  return g && g->removeObject(object);
}

bool FMessenger::sendToGroup(int32 number, FMessage& message) {
  FLockGuard guard(namesLock_);
  // The answer tells only whether groups were ever created; a number without a group still gives
  // true.
  if (!groups_) return false;
  if (CmLinkedList* g = group(number))
    for (CmLinkedList::Node* n = g->getHead(); n; n = n->next)
      if (n->element) n->element->handleMessage(message);
  return true;
}

void FMessenger::postToGroup(int32 number, FMessage* message) {
  if (!message) return;
  {
    FLockGuard guard(namesLock_);
    if (CmLinkedList* g = group(number)) {
      for (CmLinkedList::Node* n = g->getHead(); n; n = n->next) {
        // Each post consumes a reference and each member may be served at a different time, so
        // every one gets its own copy. A failed copy skips that member only.
        auto* copy = static_cast<FMessage*>(message->clone());
        if (copy) post(n->element, copy, false);
      }
    }
  }
  // Only copies were queued, so the original is released here, also when the group does not exist.
  message->release();
}
