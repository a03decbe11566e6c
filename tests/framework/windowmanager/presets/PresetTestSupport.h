// Stored objects of the preset tests (attribute sets holding one value) and the archive
// records they build by hand.
#pragma once
#include "FAttributes.h"
#include <cstring>
#include <vector>

namespace presettest {
inline FAttributes* valueSet(int32 value) {
  auto* set = new FAttributes;
  set->setInt("Value", value);
  return set;
}

inline int32 valueOf(CmObject* object) {
  auto* set = static_cast<FAttributes*>(CmObjectCast("FAttributes", object));
  int32 v = -1;
  if (set) set->getInt("Value", v);
  return v;
}
struct Bytes {
  std::vector<uint8> data;
  void i16(int16 v) { raw(&v, 2); }
  void i32(int32 v) { raw(&v, 4); }
  void counted(const char* text) {
    i32(static_cast<int32>(std::strlen(text) + 1));
    raw(text, std::strlen(text) + 1);
  }
  void raw(const void* p, size_t n) {
    auto* b = static_cast<const uint8*>(p);
    data.insert(data.end(), b, b + n);
  }
};

// The archive record of a list "Keys" holding one modifiable preset "Fast" without object,
// its classes named as given.
inline std::vector<uint8> keysRecord(const char* listClass, const char* presetClass) {
  Bytes presetPayload;
  presetPayload.counted("Fast");
  presetPayload.i32(0); // no object
  presetPayload.i32(1); // flags: modifiable, not renamed
  Bytes listPayload;
  listPayload.counted("Keys");
  listPayload.i16(1);
  listPayload.i32(1); // the fixed preset is not written
  // The preset's record: its class described (its base was, above), the payload size, the
  // payload.
  listPayload.i32(-1);
  listPayload.counted(presetClass);
  listPayload.i16(0);
  listPayload.i32(static_cast<int32>(presetPayload.data.size()));
  listPayload.raw(presetPayload.data.data(), presetPayload.data.size());
  Bytes record;
  record.i32(-2);
  record.counted("CmObject");
  record.i16(0);
  record.i32(-1);
  record.counted(listClass);
  record.i16(0);
  record.i32(static_cast<int32>(listPayload.data.size()));
  record.raw(listPayload.data.data(), listPayload.data.size());
  return record.data;
}
} // namespace presettest
