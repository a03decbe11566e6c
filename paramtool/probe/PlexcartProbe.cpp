// Plexcart's probe program: PlexcartProbe <plug-in library> <result file>. Loads the
// library, calls its entry as a minimal host, opens the effect, asks the name and the label
// of every parameter, closes the effect, unloads the library and writes what it heard to
// the result file (see PProbeProtocol.h). It runs in a process of its own so that whatever
// the plug-in does there cannot reach Plexcart.
#include "PProbeHost.h"
#include "PProbeProtocol.h"
#include "qxmeffect.h"
#include <cstdio>
#include <cstring>

namespace {
using namespace probeprotocol;
using Entry = AEffect*(QXMCALLBACK*)(HostCallback);

// The host callback: the version request is answered with 2400, everything else with 0;
// no other argument is touched.
intptr QXMCALLBACK hostCallback(AEffect*, int32_t opcode, int32_t, intptr, void*, float) {
  return opcode == 1 ? 2400 : 0;
}

bool putLength(FILE* out, size_t length) {
  const unsigned char bytes[2] = {static_cast<unsigned char>(length & 0xFF),
                                  static_cast<unsigned char>((length >> 8) & 0xFF)};
  return std::fwrite(bytes, 1, 2, out) == 2;
}

// The text up to its first zero byte, at most kTextLength bytes, as one record field.
bool putText(FILE* out, const char* buffer) {
  const void* zero = std::memchr(buffer, 0, kTextLength);
  const size_t length = zero ? static_cast<size_t>(static_cast<const char*>(zero) - buffer)
                             : static_cast<size_t>(kTextLength);
  return putLength(out, length) && std::fwrite(buffer, 1, length, out) == length;
}

// One text request (opcode 8 the name, 6 the label) into the cleared buffer.
void ask(AEffect* effect, int32_t opcode, int32_t index, char* buffer) {
  std::memset(buffer, 0, kTextLength);
  effect->dispatcher(effect, opcode, index, 0, buffer, 0.0f);
}

int probe(const char* library, const char* resultPath) {
  char* buffer = probehost::makeGuardedBuffer();
  if (!buffer) return kNotWritten;
  FILE* out = std::fopen(resultPath, "wb");
  if (!out) return kNotWritten;
  bool written = std::fwrite(kMagic, 1, kMagicLength, out) == static_cast<size_t>(kMagicLength);

  void* lib = probehost::openLibrary(library);
  if (!lib) {
    std::fclose(out);
    return kNotLoaded;
  }
  void* symbol = probehost::findSymbol(lib, "QXMPluginMain");
  if (!symbol) symbol = probehost::findSymbol(lib, probehost::secondEntryName());
  int result = kComplete;
  AEffect* effect = nullptr;
  if (!symbol) {
    result = kNoEntry;
  } else if (!probehost::libraryOwns(lib, symbol)) {
    // A name found in another image (a library the plug-in depends on, or an export
    // forwarded elsewhere) is not the plug-in's entry.
    result = kEntryOutside;
  } else {
    effect = reinterpret_cast<Entry>(symbol)(hostCallback);
    if (!effect) result = kNoEffect;
  }
  if (effect) {
    effect->dispatcher(effect, 0, 0, 0, nullptr, 0.0f);
    int32_t count = 0;
    for (int32_t index = 0; index < effect->numParams; ++index) {
      if (index >= kMaxParameters) {
        result = kTooMany;
        break;
      }
      ask(effect, 8, index, buffer);
      written = written && std::fputc(kParamTag, out) != EOF && putText(out, buffer);
      ask(effect, 6, index, buffer);
      written = written && putText(out, buffer);
      ++count;
    }
    effect->dispatcher(effect, 1, 0, 0, nullptr, 0.0f);
    const unsigned char end[5] = {kEndTag, static_cast<unsigned char>(count & 0xFF),
                                  static_cast<unsigned char>((count >> 8) & 0xFF),
                                  static_cast<unsigned char>((count >> 16) & 0xFF),
                                  static_cast<unsigned char>((count >> 24) & 0xFF)};
    written = written && std::fwrite(end, 1, sizeof end, out) == sizeof end;
  }
  probehost::closeLibrary(lib);
  written = std::fclose(out) == 0 && written;
  if (result == kComplete && !written) result = kNotWritten;
  return result;
}
} // namespace

int main(int argc, char** argv) {
  if (argc != 3) return kUsage;
  probehost::prepareProcess();
  return probe(argv[1], argv[2]);
}
