// What the framework requires of a compression engine: a CmObject that makes encoders and
// decoders, reports its class id and flags and may hold a key. Engines are listed under the
// name "Compression Engine": first those registered here by code
// (FCompressionEngine::registerEngine, at start-up on the main thread), then the component
// registry's classes of that category; compression streams create them from that list.
#pragma once
#include "CmObject.h"
#include "FUID.h"

class FStream;
class FEncryptionKey;

// Encodes plain bytes onto a target stream. Deleted by its owner (the compression stream).
class FCompressionEncoder {
public:
  virtual ~FCompressionEncoder() = default;
  // quality runs from 0 (fastest) to 1 (smallest).
  virtual bool open(FStream* target, float quality) = 0;
  virtual bool write(const void* bytes, int32 count) = 0;
  // Finishes the encoded data on the target.
  virtual void close() = 0;
};

// Decodes plain bytes from a source stream. Deleted by its owner.
class FCompressionDecoder {
public:
  virtual ~FCompressionDecoder() = default;
  virtual bool open(FStream* source) = 0;
  // Plain bytes delivered; 0 at the end or after an error.
  virtual int32 read(void* buffer, int32 count) = 0;
  virtual void close() = 0;
  virtual bool canSeek() { return false; }
  virtual int64 seek(int64, int32) { return -1; }
  // True once the encoded data was found damaged or cut short: a 0 from read is then no
  // clean end.
  virtual bool hasError() const { return false; }
};

class FCompressionEngine : public CmObject {
public:
  FCompressionEngine() = default;
  ~FCompressionEngine() override = default;
  CM_DECLARE_CLASS

  // Flag values of getFlags.
  static constexpr uint32 kDefaultEngine = 1;
  static constexpr uint32 kEnciphering = 2;

  virtual FCompressionEncoder* newEncoder() = 0;
  virtual FCompressionDecoder* newDecoder() = 0;
  virtual void getClassId(FUID& id) const = 0;
  virtual uint32 getFlags() const = 0;
  virtual void setKey(const FEncryptionKey*) {}
  virtual void getKey(FEncryptionKey*) const {}

  bool hasClassId(const FUID& id) const;

  // The list of engines ("Compression Engine"): each entry makes a new engine (one
  // reference for the caller) or null.
  using Factory = CmObject* (*)();
  static constexpr const char* kCategory = "Compression Engine";
  static void registerEngine(const FUID& classId, Factory factory);
  static void unregisterEngine(const FUID& classId);
  static int32 countEngines();
  // A new object of the index-th entry, or of the entry with that class id; null when
  // there is none.
  static CmObject* createEngineAt(int32 index);
  static CmObject* createEngine(const FUID& classId);
};
