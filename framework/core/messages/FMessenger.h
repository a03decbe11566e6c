// The framework's cross-thread mailbox. Any thread may post a message to a target; the
// event loop calls flush on the main thread, which delivers the queued messages in posting
// order. The messenger also keeps targets under names and numbered groups of targets.
// One global instance (gMessenger), built before the program's entry.
//
// Locks, always taken in these orders: names before queue; delivery before queue; names
// before delivery. Handlers run under the delivery lock only, so they may post.
#pragma once
#include "CmObject.h"
#include "FLock.h"
#include <atomic>

class CmBTree;
class CmBTreeDictionary;
class CmLinkedList;
class CmQueue;
class FMessage;

class FMessenger : public CmObject {
  CM_DECLARE_CLASS
public:
  // Hands a message posted or sent by name on to another application; the hook keeps its
  // own reference of the message if it needs one. Set by the network messenger.
  using ForwardHook = void (*)(const char* name, FMessage* message);
  static void setForwardHook(ForwardHook hook);
  // Lets notifier threads deliver "threadEntry" and "threadFinished" as messages; done at
  // start-up, callable again after another hook replaced it.
  static void installThreadMessages();

  FMessenger();
  FMessenger(const FMessenger&) = delete;
  FMessenger& operator=(const FMessenger&) = delete;
  ~FMessenger() override;
  CmObject* clone() const override;
  static CmObject* create();

  // Takes over the caller's reference of the message in every case. With unique, a
  // message of the same id queued for the same target makes this one be dropped.
  void post(CmObject* target, FMessage* message, bool unique = false);
  // Delivers everything queued before the call.
  void flush();
  void skipNextFlush() { skip_ = 1; }
  // Answers the old value.
  bool setBlocked(bool blocked);
  bool isBlocked() const { return blocked_.load() != 0; }
  // Drops the target's queued messages (only those of the message's id, when one is given).
  void cancelMessages(CmObject* target, const FMessage* message = nullptr);
  // With a target: a message for it is queued or being delivered; with null: the incoming
  // queue is not empty.
  bool hasMessages(CmObject* target) const;

  bool registerName(const char* name, CmObject* target);
  bool unregisterName(const char* name);
  // Takes over the caller's reference of the message.
  void postByName(const char* name, FMessage* message, bool forward = false);
  // The caller keeps the message; 0 for an unregistered name.
  int32 sendByName(const char* name, FMessage& message, bool forward = false);

  // Groups are numbered from 1 by position.
  int32 createGroup();
  bool deleteGroup(int32 number);
  bool addToGroup(int32 number, CmObject* object);
  bool removeFromGroup(int32 number, CmObject* object);
  // The caller keeps the message.
  bool sendToGroup(int32 number, FMessage& message);
  // Posts a copy to every member; takes over the caller's reference of the message.
  void postToGroup(int32 number, FMessage* message);

private:
  CmObject* targetFor(const char* name) const;
  CmLinkedList* group(int32 number) const;
  static void removeEntries(CmQueue* queue, CmObject* target, const FMessage* message);

  mutable FLock queueLock_{"FLock"};
  mutable FLock deliveryLock_{"FLock"};
  mutable FLock namesLock_{"FLock"};
  CmBTree* receivers_ = nullptr;
  CmBTreeDictionary* names_ = nullptr;
  CmQueue* incoming_ = nullptr;
  CmQueue* delivering_ = nullptr;
  CmLinkedList* groups_ = nullptr;
  // Written and read by the main thread; atomic so that a stray reader sees whole values.
  std::atomic<uint8> skip_{0};
  std::atomic<uint8> blocked_{0};
};

// The global messenger; cleared by the application's shut-down before the messenger ends.
extern FMessenger* gMessenger;
