#include "qxmpluginmain.h"

#include "AudioEffect.h"
#include <new>

// Asks the host for its version (a host that answers 0 gets no effect), then creates the
// plug-in's effect on the host's callback and hands back its record; an effect that cannot
// be made for want of memory is no effect (null), never an exception in the host.
AEffect* QXMCALLBACK QXMPluginMain(HostCallback callback) {
  if (!callback || callback(nullptr, qxmHostVersion, 0, 0, nullptr, 0.0f) == 0) return nullptr;
  AudioEffect* effect = nullptr;
  try {
    effect = createEffectInstance(callback);
  } catch (const std::bad_alloc&) {
    return nullptr;
  }
  return effect ? effect->getAeffect() : nullptr;
}
