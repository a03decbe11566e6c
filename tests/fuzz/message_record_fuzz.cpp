// Outside bytes as a network message record: a message of plain values within the bounds,
// or none; never a crash, a hang or a leak. A message read is written and read again alike.
#include "FMemoryStream.h"
#include "FMessage.h"
#include "NMessageRecord.h"
#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FMemoryStream stream(const_cast<uint8_t*>(data), static_cast<int64>(size));
  stream.setByteOrder(1);
  FString target;
  FMessage* message = NMessageRecord::read(stream, target);
  if (!message) return 0;
  if (message->attributes().count() > NMessageRecord::kMaxAttributes) std::abort();
  if (target.length() > NMessageRecord::kMaxTargetLength) std::abort();
  FMemoryStream copy;
  copy.setByteOrder(1);
  if (NMessageRecord::write(copy, target.text(), *message)) {
    copy.rewind();
    FString again;
    FMessage* back = NMessageRecord::read(copy, again);
    if (!back || back->attributes().count() != message->attributes().count()) std::abort();
    back->release();
  }
  message->release();
  return 0;
}
