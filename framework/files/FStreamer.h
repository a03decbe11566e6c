// The framework's typed binary reader and writer: read, write, seek and tell with 64-bit
// sizes, plus fixed-width integers, floats, doubles and booleans, singly or as arrays.
// Byte order 0 is the machine's order; any other value reverses every multi-byte value.
// No buffering: one read or write per scalar and per array element.
#pragma once
#include "CmTypes.h"
#include <cstring>

// A derived class supplies the four raw operations; the typed calls rest on read and write alone,
// so a class that wraps or counts a stream gets them without overriding anything else.
class FStreamer {
public:
  FStreamer() = default;
  FStreamer(const FStreamer& other) : byteOrder_(other.byteOrder_) {}
  FStreamer& operator=(const FStreamer& other) {
    byteOrder_ = other.byteOrder_;
    return *this;
  }
  virtual ~FStreamer() = default;

  // The typed calls compare the answer with the size they asked for, so a short count, 0 or -1 all
  // mean failure to them. A derived class must therefore report the bytes really moved.
  virtual int64 read(void* buffer, int64 size) = 0;
  virtual int64 write(const void* buffer, int64 size) = 0;
  // Mode 0 from the start, 1 from the current position, 2 from the end.
  virtual int64 seek(int64 position, int32 mode) = 0;
  virtual int64 tell() = 0;

  int16 getByteOrder() const { return byteOrder_; }
  // Takes effect with the next typed call, so the order can change in the middle of a stream. Raw
  // blocks passed straight to read or write are not reversed here.
  void setByteOrder(int16 order) { byteOrder_ = order; }

  bool writeChar8(char value);
  // A failed one-byte read leaves value as it was, while the wider scalar reads set it to zero.
  bool readChar8(char& value);
  bool writeUChar8(uint8 value);
  bool readUChar8(uint8& value);
  bool writeInt16(int16 value);
  bool readInt16(int16& value);
  bool writeInt16u(uint16 value);
  bool readInt16u(uint16& value);
  bool writeInt32(int32 value);
  bool readInt32(int32& value);
  bool writeInt32u(uint32 value);
  bool readInt32u(uint32& value);
  bool writeInt64(int64 value);
  bool readInt64(int64& value);
  bool writeInt64u(uint64 value);
  bool readInt64u(uint64& value);
  bool writeFloat(float value);
  bool readFloat(float& value);
  bool writeDouble(double value);
  bool readDouble(double& value);
  // Takes two bytes in the stream, not one, as it is stored as a 16-bit integer; changing this
  // would break the layout of existing data.
  bool writeBool(bool value);
  bool readBool(bool& value);

  // The count is not written: the reader must learn it elsewhere, for example from a writeInt32
  // placed before the array.
  bool writeInt16Array(const int16* values, int32 count);
  // On failure the elements before the bad one are filled, the bad one is zero and the rest are
  // untouched. With count 4 and bytes for two and a half values, elements 0 and 1 hold data, 2 is
  // zero and 3 keeps its old value.
  bool readInt16Array(int16* values, int32 count);
  bool writeInt16uArray(const uint16* values, int32 count);
  bool readInt16uArray(uint16* values, int32 count);
  bool writeInt32Array(const int32* values, int32 count);
  bool readInt32Array(int32* values, int32 count);
  bool writeInt32uArray(const uint32* values, int32 count);
  bool readInt32uArray(uint32* values, int32 count);
  bool writeInt64Array(const int64* values, int32 count);
  bool readInt64Array(int64* values, int32 count);
  bool writeInt64uArray(const uint64* values, int32 count);
  bool readInt64uArray(uint64* values, int32 count);
  bool writeFloatArray(const float* values, int32 count);
  bool readFloatArray(float* values, int32 count);
  bool writeDoubleArray(const double* values, int32 count);
  bool readDoubleArray(double* values, int32 count);

private:
  // T is picked by the parameter type of the public call, so the width in the stream follows from
  // that call's name and not from the caller's variable.
  template <class T>
  bool writeScalar(T value);
  template <class T>
  bool readScalar(T& value);
  template <class T>
  bool writeArray(const T* values, int32 count);
  template <class T>
  bool readArray(T* values, int32 count);

  int16 byteOrder_ = 0;
};

// The typed operations are inline, so users of the typed streamer need no link to this library.

namespace qxmstreamer {
// Swaps from both ends towards the middle: 01 02 03 04 becomes 04 03 02 01 after two steps.
// Applying it twice restores the input, so writing and reading share it.
inline void reverseBytes(uint8* bytes, size_t n) {
  for (size_t i = 0; i < n / 2; ++i) {
    uint8 t = bytes[i];
    bytes[i] = bytes[n - 1 - i];
    bytes[n - 1 - i] = t;
  }
}
} // namespace qxmstreamer

template <class T>
inline bool FStreamer::writeScalar(T value) {
  uint8 bytes[sizeof(T)];
  // The reversal works on a byte copy, so no float or double is held here with its bytes swapped;
  // such a pattern could be changed when loaded as a number.
  std::memcpy(bytes, &value, sizeof(T));
  if (byteOrder_ != 0) qxmstreamer::reverseBytes(bytes, sizeof(T));
  return write(bytes, sizeof(T)) == static_cast<int64>(sizeof(T));
}

template <class T>
inline bool FStreamer::readScalar(T& value) {
  uint8 bytes[sizeof(T)];
  // A short read is not undone: the bytes it took stay consumed, and a caller that wants to retry
  // must seek back itself.
  if (read(bytes, sizeof(T)) != static_cast<int64>(sizeof(T))) {
    value = T(0);
    return false;
  }
  if (byteOrder_ != 0) qxmstreamer::reverseBytes(bytes, sizeof(T));
  std::memcpy(&value, bytes, sizeof(T));
  return true;
}

template <class T>
inline bool FStreamer::writeArray(const T* values, int32 count) {
  // A count of zero or less writes nothing and answers true. A failure leaves the earlier elements
  // in the stream.
  for (int32 i = 0; i < count; ++i)
    if (!writeScalar(values[i])) return false;
  return true;
}

template <class T>
inline bool FStreamer::readArray(T* values, int32 count) {
  for (int32 i = 0; i < count; ++i)
    if (!readScalar(values[i])) return false;
  return true;
}

inline bool FStreamer::writeChar8(char value) { return write(&value, 1) == 1; }
inline bool FStreamer::readChar8(char& value) {
  char c;
  if (read(&c, 1) != 1) return false;
  value = c;
  return true;
}
inline bool FStreamer::writeUChar8(uint8 value) { return write(&value, 1) == 1; }
inline bool FStreamer::readUChar8(uint8& value) {
  uint8 c;
  if (read(&c, 1) != 1) return false;
  value = c;
  return true;
}
inline bool FStreamer::writeInt16(int16 value) { return writeScalar(value); }
inline bool FStreamer::readInt16(int16& value) { return readScalar(value); }
inline bool FStreamer::writeInt16u(uint16 value) { return writeScalar(value); }
inline bool FStreamer::readInt16u(uint16& value) { return readScalar(value); }
inline bool FStreamer::writeInt32(int32 value) { return writeScalar(value); }
inline bool FStreamer::readInt32(int32& value) { return readScalar(value); }
inline bool FStreamer::writeInt32u(uint32 value) { return writeScalar(value); }
inline bool FStreamer::readInt32u(uint32& value) { return readScalar(value); }
inline bool FStreamer::writeInt64(int64 value) { return writeScalar(value); }
inline bool FStreamer::readInt64(int64& value) { return readScalar(value); }
inline bool FStreamer::writeInt64u(uint64 value) { return writeScalar(value); }
inline bool FStreamer::readInt64u(uint64& value) { return readScalar(value); }
inline bool FStreamer::writeFloat(float value) { return writeScalar(value); }
inline bool FStreamer::readFloat(float& value) { return readScalar(value); }
inline bool FStreamer::writeDouble(double value) { return writeScalar(value); }
inline bool FStreamer::readDouble(double& value) { return readScalar(value); }
inline bool FStreamer::writeBool(bool value) {
  return writeScalar(static_cast<int16>(value ? 1 : 0));
}
inline bool FStreamer::readBool(bool& value) {
  int16 v = 0;
  bool ok = readScalar(v);
  // Any nonzero number reads as true. A failed read gives false too, so only the return value
  // tells a stored false from a missing one.
  value = ok && v != 0;
  return ok;
}

inline bool FStreamer::writeInt16Array(const int16* v, int32 n) { return writeArray(v, n); }
inline bool FStreamer::readInt16Array(int16* v, int32 n) { return readArray(v, n); }
inline bool FStreamer::writeInt16uArray(const uint16* v, int32 n) { return writeArray(v, n); }
inline bool FStreamer::readInt16uArray(uint16* v, int32 n) { return readArray(v, n); }
inline bool FStreamer::writeInt32Array(const int32* v, int32 n) { return writeArray(v, n); }
inline bool FStreamer::readInt32Array(int32* v, int32 n) { return readArray(v, n); }
inline bool FStreamer::writeInt32uArray(const uint32* v, int32 n) { return writeArray(v, n); }
inline bool FStreamer::readInt32uArray(uint32* v, int32 n) { return readArray(v, n); }
inline bool FStreamer::writeInt64Array(const int64* v, int32 n) { return writeArray(v, n); }
inline bool FStreamer::readInt64Array(int64* v, int32 n) { return readArray(v, n); }
inline bool FStreamer::writeInt64uArray(const uint64* v, int32 n) { return writeArray(v, n); }
inline bool FStreamer::readInt64uArray(uint64* v, int32 n) { return readArray(v, n); }
inline bool FStreamer::writeFloatArray(const float* v, int32 n) { return writeArray(v, n); }
inline bool FStreamer::readFloatArray(float* v, int32 n) { return readArray(v, n); }
inline bool FStreamer::writeDoubleArray(const double* v, int32 n) { return writeArray(v, n); }
inline bool FStreamer::readDoubleArray(double* v, int32 n) { return readArray(v, n); }
