#pragma once
// Platform side of the toolkit's timers: a repeating native timer on the user-interface
// thread's event loop. The first expiry comes one period after start().

#include "../CBaseObject.h"

#include <cstdint>

namespace qxmgui {

class IPlatformTimerCallback {
public:
  virtual ~IPlatformTimerCallback() = default;
  virtual void fire() = 0;
};

class IPlatformTimer : public CBaseObject {
public:
  // A stopped timer reporting to the callback (not owned), or null when the platform
  // cannot make one.
  static IPlatformTimer* create(IPlatformTimerCallback* callback);

  virtual bool start(uint32_t fireTimeMs) = 0;
  virtual bool stop() = 0;
};

} // namespace qxmgui
