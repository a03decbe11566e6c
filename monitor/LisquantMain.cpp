// The monitor plug-in's effect, made on the host's callback.
#include "Lisquant.h"

#include <new>

AudioEffect* createEffectInstance(HostCallback callback) {
  return new (std::nothrow) Lisquant(callback);
}
