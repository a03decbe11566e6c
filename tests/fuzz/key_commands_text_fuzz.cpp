// Feeds arbitrary bytes to the key-file and macro-file readers (the archive, else the old
// text form) of a manager with a few commands. Whatever they read leaves each key bound at
// most once, and what the manager then holds writes as a key file that reads back whole.
#include "FMemoryStream.h"
#include "GKeyCommandFile.h"
#include "KeyCommandsFuzzSupport.h"
#include <cstdint>

namespace {
void readAndRoundTrip(const uint8_t* data, size_t size, bool macroFile) {
  GCommandManager manager;
  keyfuzz::registerCommands(manager);
  FMemoryStream in(const_cast<uint8_t*>(data), static_cast<int64>(size));
  if (macroFile)
    GKeyCommandFile::readMacroFile(in, manager);
  else
    GKeyCommandFile::readKeyFile(in, manager);
  keyfuzz::checkKeysUnique(manager);
  FMemoryStream out;
  if (!GKeyCommandFile::write(out, manager, false)) std::abort();
  out.rewind();
  GCommandManager again;
  keyfuzz::registerCommands(again);
  if (GKeyCommandFile::readKeyFile(out, again) != GKeyCommandFile::kRead) std::abort();
  keyfuzz::checkKeysUnique(again);
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  GCommandManager::setMessageHook(&keyfuzz::ignoreMessage);
  readAndRoundTrip(data, size, false);
  readAndRoundTrip(data, size, true);
  return 0;
}
