// Helpers of the drawing tests: an archive over a memory stream whose bytes the tests
// compare with the stream forms written out by hand.
#pragma once
#include "FArchive.h"
#include "FMemoryStream.h"
#include <cstring>
#include <vector>

class TestArchive : public FArchive {
public:
  TestArchive(FStream* stream, bool writing, int16 version = 0) : FArchive(stream, writing) {
    setVersion(version);
  }
};

// Little-endian byte images of stream fields.
inline void putU16(std::vector<uint8>& out, uint32 v) {
  out.push_back(static_cast<uint8>(v));
  out.push_back(static_cast<uint8>(v >> 8));
}
inline void putU32(std::vector<uint8>& out, uint32 v) {
  putU16(out, v & 0xFFFF);
  putU16(out, v >> 16);
}
inline void putFloat(std::vector<uint8>& out, float f) {
  uint32 v;
  std::memcpy(&v, &f, 4);
  putU32(out, v);
}

// The bytes an object writes through an archive.
template <class T>
std::vector<uint8> bytesOf(const T& object) {
  FMemoryStream stream;
  TestArchive archive(&stream, true);
  object.writeTo(archive);
  const uint8* data = reinterpret_cast<const uint8*>(stream.getData());
  return std::vector<uint8>(data, data + stream.getSize());
}

// Reads an object from the given bytes with the given object version; the read's result.
template <class T>
bool readBytes(T& object, const std::vector<uint8>& bytes, int16 version = 0) {
  FMemoryStream stream;
  stream.write(bytes.data(), static_cast<int64>(bytes.size()));
  stream.seek(0, 0);
  TestArchive archive(&stream, false, version);
  return object.readFrom(archive);
}
