// Feeds arbitrary bytes to the reader of the older binary key-command file (a count and
// that many key-command records) of a manager with a few commands. A read leaves each key
// bound at most once, and the manager's binary form then reads back whole into another.
#include "FMemoryStream.h"
#include "FNewArchive.h"
#include "KeyCommandsFuzzSupport.h"
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  GCommandManager::setMessageHook(&keyfuzz::ignoreMessage);
  GCommandManager manager;
  keyfuzz::registerCommands(manager);
  {
    FMemoryStream in(const_cast<uint8_t*>(data), static_cast<int64>(size));
    FNewArchive archive(&in, false);
    manager.readFrom(archive);
  }
  keyfuzz::checkKeysUnique(manager);
  FMemoryStream out;
  {
    FNewArchive archive(&out, true);
    if (!manager.writeTo(archive)) std::abort();
  }
  out.rewind();
  GCommandManager again;
  keyfuzz::registerCommands(again);
  FNewArchive archive(&out, false);
  if (!again.readFrom(archive)) std::abort();
  keyfuzz::checkKeysUnique(again);
  return 0;
}
