// Plug-ins that misbehave in the ways the probe must survive, one library per kind
// (PROBE_KIND): parameters with awkward texts, none at all, a crash or a hang on open, texts
// written past the buffer, no effect, a thousand parameters, an entry under the second name
// only, none at all, and an entry that is another library's.
#include "ProbePlugins.h"
#include "qxmeffect.h"
#include <chrono>
#include <cstdio>
#include <cstring>
#include <thread>

namespace {
using namespace probeplugins;
constexpr int kKind = PROBE_KIND;
AEffect gEffect;

void put(void* ptr, const char* text) {
  if (text) std::strcpy(static_cast<char*>(ptr), text);
}

intptr QXMCALLBACK dispatch(AEffect*, int32_t opcode, int32_t index, intptr, void* ptr, float) {
  if (opcode == qxmOpOpen && kKind == KIND_CRASH) *static_cast<volatile int*>(nullptr) = 1;
  if (opcode == qxmOpOpen && kKind == KIND_HANG)
    for (;;) std::this_thread::sleep_for(std::chrono::milliseconds(50));
  if (opcode != qxmOpGetParamName && opcode != qxmOpGetParamLabel) return 0;
  const bool name = opcode == qxmOpGetParamName;
  if (kKind == KIND_TEXTS) {
    if (index >= 0 && index < kTextCount) put(ptr, name ? kTexts[index].name : kTexts[index].label);
  } else if (kKind == KIND_SCRIBBLE && name) {
    // 600 bytes without a zero where 256 were offered.
    std::memset(ptr, 'S', 600);
  } else if (kKind == KIND_SCRIBBLE_FAR && name) {
    std::memset(ptr, 'F', 1 << 20);
  } else if (kKind == KIND_SCRIBBLE) {
    put(ptr, "ok");
  } else {
    char text[32];
    std::snprintf(text, sizeof text, name ? "Param %d" : "dB", static_cast<int>(index));
    put(ptr, text);
  }
  return 0;
}

int parameterCount() {
  switch (kKind) {
    case KIND_TEXTS: return kTextCount;
    case KIND_ZERO: return 0;
    case KIND_MANY: return 1000;
    case KIND_TOO_MANY: return (1 << 16) + 1;
    default: return 2;
  }
}
} // namespace

// The entry; the names it is exported under are the platform's (probe_plugins_mac.cpp, or
// a .def file on Windows).
extern "C" AEffect* QXMCALLBACK probeEntry(HostCallback host) {
  if (kKind == KIND_NO_ENTRY || kKind == KIND_FOREIGN || kKind == KIND_NULL) return nullptr;
  if (!host || host(nullptr, 1, 0, 0, nullptr, 0.0f) != 2400) return nullptr;
  std::memset(&gEffect, 0, sizeof gEffect);
  gEffect.magic = kQxmEffectMagic;
  gEffect.dispatcher = dispatch;
  gEffect.numParams = parameterCount();
  gEffect.numInputs = gEffect.numOutputs = 2;
  return &gEffect;
}
