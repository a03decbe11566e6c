// The compact object archive, for writer and reader in the same program (messages between
// applications, documents). Classes and shared objects are numbered from 1 in the order
// they first occur and written as their number afterwards. There are no size fields, so an
// object that fails to read leaves the stream inside it: after a failure the rest of the
// stream cannot be trusted.
//
// Stream layout (integers in the stream's byte order):
//   null object          int32 0
//   numbered object      int32 its number (> 0)
//   object               class header, then the payload (no size)
//   known class header   int32 0x80000000 | the class's number
//   new class header     int32 -1, counted class name, int16 class version
//
// The reading archive keeps one reference of every object it numbered until it ends, so a
// number in the stream never reaches an object its first reader has already released.
#pragma once
#include "FArchive.h"
#include <unordered_map>
#include <vector>

class FSimpleArchive : public FArchive {
public:
  FSimpleArchive(FStream* stream, bool writing);
  ~FSimpleArchive() override;

  using FArchive::readObject;
  using FArchive::writeObject;
  bool writeObject(const CmObject* object, bool sharing) override;
  CmObject* readObject(const char* className, bool sharing) override;
  bool writeClass(const FClass* classRecord) override;
  FClass* readClass() override;

  bool writeClassHeader(const FClass* classRecord);
  // Entries numbered so far when reading (entry 0 is the empty one).
  int32 loadedCount() const { return static_cast<int32>(loaded_.size()); }
  int32 getNextNumber() const { return nextNumber_; }

  static constexpr int32 kClassDefinition = -1;
  static constexpr uint32 kClassReference = 0x80000000u;
  static constexpr int32 kMaxDepth = 1000;

private:
  struct Entry {
    int16 version = 0;
    FClass* classRecord = nullptr;
    CmObject* object = nullptr;
  };
  enum class Header { kClass, kNull, kNumber, kUnknownClass, kFailed };
  struct HeaderResult {
    Header kind = Header::kFailed;
    FClass* classRecord = nullptr;
    int16 version = 0;
    int32 number = 0;
  };
  HeaderResult readClassHeader();
  void appendObject(CmObject* object);

  std::vector<Entry> loaded_;
  std::unordered_map<const void*, int32> written_;
  int32 nextNumber_ = 1;
  int32 depth_ = 0;
};
