// The binary object archive. Every class is described once by name and version (with the
// ancestors not yet described), every object record carries the size of its payload so a
// reader can skip objects of unknown classes or objects that fail to read, and, with
// sharing, an object that occurs again is written as the offset of its first record.
// Offsets are relative to the stream position at construction.
//
// Stream layout (integers in the stream's byte order):
//   null object            int32 0
//   repeated object        int32 offset (> 0) of the first record's size field
//   object                 class header, int32 payload size, payload
//   known class header     int32 0x80000000 | offset of the class's definition record
//   new class header       { int32 -2, counted name, int16 version } for each undescribed
//                          ancestor (nearest first), then int32 -1, counted name, int16 version
//
// The reading archive keeps one reference of every object it read until it ends, so a
// reference in the stream never reaches an object its first reader has already released.
#pragma once
#include "FArchive.h"
#include <string>
#include <unordered_map>
#include <vector>

class FNewArchive : public FArchive {
public:
  FNewArchive(FStream* stream, bool writing);
  ~FNewArchive() override;

  using FArchive::readObject;
  using FArchive::writeObject;
  bool writeObject(const CmObject* object, bool sharing) override;
  CmObject* readObject(const char* className, bool sharing) override;
  int16 getClassVersion(const char* className) const override;
  bool retainObject(CmObject* object) override;
  bool writeClass(const FClass* classRecord) override;
  FClass* readClass() override;

  int64 getStart() const { return start_; }

  // Markers of the class header.
  static constexpr int32 kClassDefinition = -1;
  static constexpr int32 kBaseDefinition = -2;
  static constexpr uint32 kClassReference = 0x80000000u;
  // Objects nest at most this deep (a stream error beyond), so no stream exhausts the stack.
  static constexpr int32 kMaxDepth = 1000;

private:
  struct ObjectEntry {
    int32 offset = 0;
    CmObject* object = nullptr;
    int16 retained = 0;
  };
  struct ClassEntry {
    int32 offset = 0;
    FClass* classRecord = nullptr;
    int16 version = 0;
    // As stored, so that a class this program does not know is found by name too.
    std::string name;
  };
  // What a class header read: a class (with its version and payload size), a null object,
  // a reference to an object, an object to skip, or a failure (status set).
  enum class Header { kClass, kNull, kReference, kSkipped, kFailed };
  struct HeaderResult {
    Header kind = Header::kFailed;
    FClass* classRecord = nullptr;
    int16 version = 0;
    int32 size = 0;
    int32 reference = 0;
    int64 payloadStart = 0;
  };

  int32 offsetHere() const;
  bool writeClassHeader(const FClass* classRecord);
  bool writeDefinition(int32 marker, const FClass* classRecord);
  HeaderResult readClassHeader();
  // Reads name and version after a definition marker at the given offset and enters the
  // class; false when the name is missing.
  bool readDefinition(int32 offset, ClassEntry& entry);
  bool fetchDefinition(int32 offset, ClassEntry& entry);
  // Moves to payload start + size; false (status -98) when that lies outside the stream.
  bool skipTo(int64 payloadStart, int32 size);
  bool payloadFits(int32 size) const;

  const ClassEntry* findClass(int32 offset) const;
  void enterClass(const ClassEntry& entry);
  ObjectEntry* findObject(int32 offset);
  void enterObject(int32 offset, CmObject* object);
  void forgetObject(int32 offset);

  int64 start_ = 0;
  int32 depth_ = 0;
  std::vector<ObjectEntry> objectsRead_;
  std::vector<ClassEntry> classesRead_;
  std::unordered_map<const void*, int32> written_;
};
