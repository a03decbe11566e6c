// The names the probe's test plug-ins export on the Mac.
#include "ProbePlugins.h"
#include "qxmeffect.h"

#define PROBE_EXPORT extern "C" __attribute__((visibility("default")))

extern "C" AEffect* QXMCALLBACK probeEntry(HostCallback host);

#if PROBE_KIND == KIND_SECOND_ONLY
PROBE_EXPORT AEffect* main_macho(HostCallback host) { return probeEntry(host); }
#elif PROBE_KIND == KIND_FOREIGN
// The provider's entry: this library names it without defining it, so that a lookup by
// name in this library finds the provider's.
extern "C" AEffect* QXMPluginMain(HostCallback);
PROBE_EXPORT void* probeKeepsProvider() { return reinterpret_cast<void*>(&QXMPluginMain); }
#elif PROBE_KIND != KIND_NO_ENTRY
PROBE_EXPORT AEffect* QXMPluginMain(HostCallback host) { return probeEntry(host); }
#endif
