/*
 * Records which resource is meant and connects the translator to raw-data resources. A static
 * object installs the reader during static initialisation, so no explicit call is needed; the
 * reader gathers the stream in pieces and reports an empty result as failure.
 */
#include "UResource.h"
#include "FStream.h"
#include "UTranslator.h"
#include <string>

UResource::UResource(int32 kind, int32 id, void* module) : kind_(kind), id_(id), module_(module) {}

// A null name leaves hasName_ false, so getName answers null rather than empty text.
UResource::UResource(int32 kind, const char* name, void* module)
    : kind_(kind), hasName_(name != nullptr), name_(name ? name : ""), module_(module) {}

namespace {
// The translator reads dictionaries from raw-data resources through this.
bool readTranslatorResource(void* module, const char* name, std::string& bytes) {
  bytes.clear();
  UResource resource(UResource::kData, name, module);
  FStream* stream = resource.openStream();
  if (!stream) return false;
  char piece[4096];
  for (;;) {
    const int64 got = stream->read(piece, static_cast<int64>(sizeof piece));
    if (got <= 0) break;
    bytes.append(piece, static_cast<size_t>(got));
  }
  stream->release();
  return !bytes.empty();
}

struct ConnectTranslatorResources {
  ConnectTranslatorResources() { UTranslator::setResourceReader(&readTranslatorResource); }
} gConnectTranslatorResources;
} // namespace
