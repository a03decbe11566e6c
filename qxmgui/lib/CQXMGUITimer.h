#pragma once
// A repeating timer on the user-interface thread that sends kMsgTimer to one target each
// period (milliseconds); and the shared idle updater that calls onIdle on every attached
// view that wants idle calls. The target is not owned; it usually owns the timer and may
// stop, re-time or release it from inside its notify.

#include "CBaseObject.h"
#include "platform/IPlatformTimer.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace qxmgui {

class CView;

class CQXMGUITimer : public CBaseObject, private IPlatformTimerCallback {
public:
  static const char* const kMsgTimer;

  CQXMGUITimer(CBaseObject* timerObject, int32_t fireTime = 100);
  ~CQXMGUITimer() override;

  bool isTypeOf(const char* className) const override;

  virtual bool start();
  virtual bool stop();
  virtual bool setFireTime(int32_t newFireTime);

  int32_t getFireTime() const { return fireTime_; }
  bool isRunning() const { return platformTimer_ != nullptr; }

private:
  void fire() override;

  int32_t fireTime_;
  CBaseObject* timerObject_;
  IPlatformTimer* platformTimer_ = nullptr;
};

// Exists exactly while at least one attached view wants idle calls.
class IdleViewUpdater : public CBaseObject {
public:
  static IdleViewUpdater* gInstance;

  static void add(CView* view);
  static void remove(CView* view);

  CMessageResult notify(CBaseObject* sender, CMessage message) override;
  bool isTypeOf(const char* className) const override;

  size_t getViewCount() const { return views_.size(); }

private:
  IdleViewUpdater();
  ~IdleViewUpdater() override;

  CQXMGUITimer* timer_ = nullptr;
  std::vector<CView*> views_;
  bool inPass_ = false;
};

} // namespace qxmgui
