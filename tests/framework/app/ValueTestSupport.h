// Recorders for the value tests: a command object that logs what it is told, and a
// dependent that logs the changes it hears of.
#pragma once
#include "FDependencies.h"
#include "FMessage.h"
#include "UValue.h"
#include <string>
#include <vector>

// These two receivers store the notifications they get so that a test can check them afterwards.
// RecordingCommand writes value updates and edit messages into one text log, which keeps their
// order relative to each other, while RecordingDependent registers with a watched object and keeps
// only the message numbers. Where notifications are deferred, the flush has to come before the
// checks.
class RecordingCommand : public CmObject {
public:
  void update(CmObject* changedObject, int32 message) override {
    // A null cast result is logged as -999, while a value of 42 with message 3 reads "update 42
    // msg 3".
    UValue* v = static_cast<UValue*>(CmObjectCast("UValue", changedObject));
    log.push_back("update " + std::to_string(v ? v->getValue() : -999) + " msg " +
                  std::to_string(message));
    lastChanged = changedObject;
  }
  int32 handleMessage(FMessage& message) override {
    if (message.isMessage("BeginEdit")) log.push_back("BeginEdit");
    if (message.isMessage("EndEdit")) log.push_back("EndEdit");
    lastMessageValue = message.getObject("Value");
    lastMessageScale = message.getObject("Scale");
    return 1;
  }
  int32 updates() const {
    int32 n = 0;
    for (const std::string& s : log) n += s.rfind("update", 0) == 0 ? 1 : 0;
    return n;
  }
  std::vector<std::string> log;
  CmObject* lastChanged = nullptr;
  CmObject* lastMessageValue = nullptr;
  CmObject* lastMessageScale = nullptr;
};

class RecordingDependent : public CmObject {
public:
  explicit RecordingDependent(CmObject* watched = nullptr) : watched_(watched) {
    if (watched_) watched_->addDependent(this);
  }
  ~RecordingDependent() override {
    if (watched_) watched_->removeDependent(this);
  }
  void update(CmObject* changedObject, int32 message) override {
    messages.push_back(message);
    // Forgetting the destroyed object keeps the destructor from calling removeDependent on it
    // later.
    if (message == UValue::kDestroyed && changedObject == watched_) watched_ = nullptr;
  }
  int32 count(int32 message) const {
    int32 n = 0;
    for (int32 m : messages) n += m == message ? 1 : 0;
    return n;
  }
  std::vector<int32> messages;

private:
  CmObject* watched_ = nullptr;
};

inline void deliverDeferred() {
  if (gDependencies) gDependencies->flushDeferred(nullptr);
}
