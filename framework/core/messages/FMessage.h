// A command or notification between framework objects: a 32-bit id, the hash of the
// message's name (or a number given directly), and optional typed attributes keyed by the
// hashes of their names. Sent messages go to the receiver's handleMessage at once; posted
// ones travel through the global messenger (FMessenger).
#pragma once
#include "CmObject.h"
#include "FIntAttributeList.h"

class FMessage : public CmObject {
  CM_DECLARE_CLASS
public:
  // The hash of a name: h = b + 4 * h + 5000 over its bytes taken as signed 8-bit values,
  // modulo 2^32; the empty (or null) name gives 0.
  static uint32 hashName(const char* name);

  FMessage() = default;
  explicit FMessage(const char* name) : id_(hashName(name)) {}
  explicit FMessage(uint32 id) : id_(id) {}
  explicit FMessage(int32 id) : id_(static_cast<uint32>(id)) {}
  // Same id and a copy of the attributes (those with the flag 0x80 stay behind).
  FMessage(const FMessage& other);
  FMessage& operator=(const FMessage&) = delete;
  ~FMessage() override = default;
  CmObject* clone() const override;
  static CmObject* create();

  uint32 getId() const { return id_; }
  bool isMessage(const char* name) const { return id_ == hashName(name); }
  bool isMessage(uint32 id) const { return id_ == id; }

  FIntAttributeList& attributes() { return attributes_; }
  const FIntAttributeList& attributes() const { return attributes_; }

  // Missing attributes give 0; a text value is read as a number.
  int64 getInt(const char* name) const;
  bool setInt(const char* name, int64 value);
  double getFloat(const char* name) const;
  bool setFloat(const char* name, double value);
  // The text of a text value or of a CmString object value; null otherwise.
  const char* getString(const char* name) const;
  // The text is copied.
  bool setString(const char* name, const char* text);
  // An object value, or the object behind an interface value; null otherwise.
  CmObject* getObject(const char* name) const;
  // With takeOver the attribute takes over the caller's reference; without it only points
  // at the object. A null object removes the attribute.
  bool setObject(const char* name, CmObject* object, bool takeOver);
  void* getPointer(const char* name) const;
  bool setPointer(const char* name, void* pointer);
  // False when missing.
  bool removeAttribute(const char* name);

private:
  uint32 id_ = 0;
  FIntAttributeList attributes_;
};
