// The object archive that the persistence slots of every object receive. An object's
// writeTo and readFrom read and write their own fields through the archive's stream and hand
// every object they refer to back to the archive (writeObject, readObject), which decides how
// that object is represented. One archive serves one direction (mode true: writing), over a
// stream it does not own; it is made by its user, usually on the stack, and belongs to one
// thread. The status is 0 while no error occurred and one of the k... codes after one; it
// stays until somebody sets it back.
//
// Everything here is virtual or inline, so code that only receives an archive (the core
// containers) needs no link to the files library. The base itself writes and reads no
// objects: it serves objects that only use the stream.
#pragma once
#include "CmTypes.h"
#include "FStream.h"
#include <algorithm>
#include <vector>

class CmObject;
class FClass;

class FArchive {
public:
  static constexpr int32 kNoError = 0;
  // An object's readFrom failed; its record was skipped.
  static constexpr int32 kObjectReadFailed = -97;
  // The stream ended where a marker was expected, an instance could not be made, a reference
  // names no object read here, a class name is missing, or an object's writeTo failed.
  static constexpr int32 kStreamError = -98;
  // The stream reports itself invalid.
  static constexpr int32 kStreamInvalid = -99;
  // A base class name could not be read, or an object is not of the expected class.
  static constexpr int32 kClassError = -100;

  explicit FArchive(FStream* stream = nullptr, bool writing = false)
      : stream_(stream), writing_(writing) {}
  FArchive(const FArchive&) = delete;
  FArchive& operator=(const FArchive&) = delete;

  virtual ~FArchive() = default;
  // Reads or writes with sharing on.
  virtual CmObject* readObject(const char* className) { return readObject(className, true); }
  virtual bool writeObject(const CmObject* object) { return writeObject(object, true); }
  // Writes the object (null allowed) with its class; with sharing, an object written
  // before may be written as a reference to it. True when written.
  virtual bool writeObject(const CmObject* object, bool sharing) {
    (void)object;
    (void)sharing;
    return false;
  }
  // The next object, with one reference for the caller; null when nothing could be read or
  // the object is not of the named class (null name: any class).
  virtual CmObject* readObject(const char* className, bool sharing) {
    (void)className;
    (void)sharing;
    return nullptr;
  }
  // The version stored with the class of the object being read, 0 otherwise.
  virtual int16 getVersion() const { return currentVersion_; }
  virtual int16 getClassVersion(const char* className) const {
    (void)className;
    return 0;
  }
  // Keeps one more reference of an object read by this archive until it ends.
  virtual bool retainObject(CmObject* object) {
    (void)object;
    return false;
  }
  virtual bool writeClass(const FClass* classRecord) {
    (void)classRecord;
    return false;
  }
  virtual FClass* readClass() { return nullptr; }

  // True while the object's own readFrom runs in this archive. The stream form lets a
  // payload refer back to the object it belongs to; a holder that would own such an object
  // would own itself, a loop never freed, so the framework's own readers ask first.
  bool isBeingRead(const CmObject* object) const {
    return object && std::find(beingRead_.begin(), beingRead_.end(), object) != beingRead_.end();
  }
  // readObject with sharing, for a holder that will own the object: one still being read
  // is refused (its reference dropped, status kStreamError, null).
  CmObject* readObjectToKeep(const char* className) {
    CmObject* object = readObject(className, true);
    if (object && isBeingRead(object)) {
      object->dropReference();
      setStatus(kStreamError);
      return nullptr;
    }
    return object;
  }

  FStream* getStream() const { return stream_; }
  void setStream(FStream* stream) { stream_ = stream; }
  bool isWriting() const { return writing_; }
  bool getMode() const { return writing_; }
  // A zero status becomes kStreamInvalid first when the stream reports itself invalid.
  int32 getStatus() const {
    if (status_ == kNoError && stream_ && !stream_->isValid()) status_ = kStreamInvalid;
    return status_;
  }
  void setStatus(int32 status) { status_ = status; }
  // The bytes between the stream's position and its end; -1 when the stream cannot tell.
  // Readers bound the sizes and counts they read by it.
  int64 remainingBytes() const {
    if (!stream_) return -1;
    const int64 here = stream_->tell();
    if (here < 0) return -1;
    const int64 end = stream_->seek(0, 2);
    stream_->seek(here, 0);
    return end < here ? -1 : end - here;
  }

protected:
  void setVersion(int16 version) { currentVersion_ = version; }
  // Around an object's readFrom.
  void beginReading(const CmObject* object) { beingRead_.push_back(object); }
  void endReading() {
    if (!beingRead_.empty()) beingRead_.pop_back();
  }

private:
  FStream* stream_ = nullptr;
  bool writing_ = false;
  mutable int32 status_ = kNoError;
  int16 currentVersion_ = 0;
  std::vector<const CmObject*> beingRead_;
};
