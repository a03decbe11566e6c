// Registered test classes for the archive tests, and a builder of expected byte layouts.
//   ArcItem (parent CmObject, version 0): int32 value, then its child as an archived object
//     (shared or not). Value kFailRead makes readFrom fail after reading its fields, value
//     kFailWrite makes writeTo fail. Ordered, equal and hashed by value.
//   ArcLeaf (parent ArcItem, version 3), ArcDeep (parent ArcLeaf, version 1).
//   ArcGhost: an ArcItem whose class record is not registered, so readers do not know it.
#pragma once
#include "CmObject.h"
#include "FClass.h"
#include <cstring>
#include <string>
#include <vector>

class FMemoryStream;

class ArcItem : public CmObject {
  CM_DECLARE_CLASS
public:
  explicit ArcItem(int32 value = 0, CmObject* child = nullptr, bool shareChild = true);
  ArcItem(const ArcItem& other);
  ~ArcItem() override;
  CmObject* clone() const override;
  static CmObject* create();

  bool isEqual(const CmObject* other) const override;
  int32 compare(const CmObject* other) const override;
  int32 hash(int32 tableSize) const override;
  bool readFrom(FArchive& archive) override;
  bool writeTo(FArchive& archive) const override;

  int32 value() const { return value_; }
  CmObject* child() const { return child_; }
  // Takes over the caller's reference; drops the one it held.
  void setChild(CmObject* child);
  int16 versionSeen() const { return versionSeen_; }

  static int& live();
  static constexpr int32 kFailRead = -1;
  static constexpr int32 kFailWrite = -2;

private:
  int32 value_ = 0;
  CmObject* child_ = nullptr;
  bool shareChild_ = true;
  int16 versionSeen_ = -7;
};

class ArcLeaf : public ArcItem {
  CM_DECLARE_CLASS
public:
  explicit ArcLeaf(int32 value = 0, CmObject* child = nullptr) : ArcItem(value, child) {}
  CmObject* clone() const override { return new ArcLeaf(value(), nullptr); }
  static CmObject* create() { return new ArcLeaf; }
};

class ArcDeep : public ArcLeaf {
  CM_DECLARE_CLASS
public:
  explicit ArcDeep(int32 value = 0, CmObject* child = nullptr) : ArcLeaf(value, child) {}
  CmObject* clone() const override { return new ArcDeep(value(), nullptr); }
  static CmObject* create() { return new ArcDeep; }
};

class ArcGhost : public ArcItem {
public:
  explicit ArcGhost(int32 value = 0, CmObject* child = nullptr) : ArcItem(value, child) {}
  FClass* getClass() const override;
  const char* getClassName() const override { return "ArcGhost"; }
};

// Expected bytes, little-endian unless big is set.
class Bytes {
public:
  explicit Bytes(bool big = false) : big_(big) {}
  Bytes& i32(int64 v) { return put(static_cast<uint32>(v), 4); }
  Bytes& i16(int32 v) { return put(static_cast<uint32>(v) & 0xFFFF, 2); }
  // A counted string: int32 length with the NUL, then the bytes and the NUL.
  Bytes& str(const char* text) {
    const size_t n = std::strlen(text) + 1;
    i32(static_cast<int64>(n));
    data_.insert(data_.end(), text, text + n);
    return *this;
  }
  Bytes& raw(const std::vector<uint8>& more) {
    data_.insert(data_.end(), more.begin(), more.end());
    return *this;
  }
  int32 size() const { return static_cast<int32>(data_.size()); }
  const std::vector<uint8>& data() const { return data_; }

private:
  Bytes& put(uint32 v, int n) {
    for (int i = 0; i < n; ++i) {
      const int shift = big_ ? 8 * (n - 1 - i) : 8 * i;
      data_.push_back(static_cast<uint8>(v >> shift));
    }
    return *this;
  }
  bool big_ = false;
  std::vector<uint8> data_;
};

// Drops the caller's reference of an object read from an archive after breaking every
// cycle below it. Only items can close one (containers never own an object that holds
// them), so clearing the children of items is enough.
void releaseGraph(CmObject* root);

// Hex dump for failure messages.
std::string hexOf(const std::vector<uint8>& bytes);

// The bytes a memory stream holds.
std::vector<uint8> bytesOf(const FMemoryStream& stream);

// The high bit of a 32-bit field in the archives' byte layouts: set, the field refers to a
// definition written earlier (the rest of the field locates it).
constexpr int64 kRef = 0x80000000LL;
