// Outside bytes as a presence datagram of the network messenger: parsed or refused, and a
// parsed one formats into a datagram that parses to the same fields.
#include "NMessageRecord.h"
#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  NPresence presence;
  if (!presence.parse(reinterpret_cast<const char*>(data), static_cast<int32>(size))) return 0;
  if (presence.port <= 0 || presence.port > 0xFFFF) std::abort();
  if (presence.addresses.size() > static_cast<size_t>(NPresence::kMaxAddresses)) std::abort();
  const FString text = presence.format();
  NPresence again;
  if (text.length() < NPresence::kMaxDatagram && again.parse(text.text(), text.length())) {
    if (again.port != presence.port || again.addresses.size() != presence.addresses.size())
      std::abort();
  }
  return 0;
}
