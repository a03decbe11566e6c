#include "qxmpluginmain.h"

#include "AudioEffect.h"

// Asks the host for its version (a host that answers 0 gets no effect), then creates the
// plug-in's effect on the host's callback and hands back its record.
AEffect* QXMCALLBACK QXMPluginMain(HostCallback callback) {
  if (!callback || callback(nullptr, qxmHostVersion, 0, 0, nullptr, 0.0f) == 0) return nullptr;
  AudioEffect* effect = createEffectInstance(callback);
  return effect ? effect->getAeffect() : nullptr;
}
