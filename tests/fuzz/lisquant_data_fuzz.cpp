// Feeds outside bytes to the monitor's reader of its internal data file, then formats and
// refreshes every entry it kept.
#include "LisquantLog.h"

#include <cstddef>
#include <cstdint>
#include <cstring>

namespace {

class MemorySource : public LisquantByteSource {
public:
  MemorySource(const uint8_t* bytes, size_t size) : data(bytes), left(size) {}
  // All or nothing: a request larger than what is left fails without moving, so with 3 bytes left
  // a read of 4 returns false and those 3 can still be read.
  bool read(void* to, size_t size) override {
    if (size > left) return false;
    std::memcpy(to, data, size);
    data += size;
    left -= size;
    return true;
  }
  uint64_t remaining() override { return left; }

private:
  // Borrowed from the fuzzer's input and advanced together with the count left, so the two always
  // describe the same unread tail.
  const uint8_t* data;
  size_t left;
};

class NullView : public LisquantLogView {
public:
  void clear() override {}
  void addEntry(int32_t, const char*, int32_t) override {}
  void setDirty(bool) override {}
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  LisquantLog log;
  MemorySource source(data, size);
  // The result is not looked at: entries kept before a failure still go through the steps below.
  log.loadFrom(source);
  char line[LisquantLog::kLineSize];
  for (const LisquantLogEntry* e = log.first(); e; e = log.next(e))
    LisquantLog::formatEntry(*e, 0xffffffffu & ~0x8u, line);
  NullView view;
  log.refreshView(0x7, &view);
  log.append("after", 0);
  return 0;
}
