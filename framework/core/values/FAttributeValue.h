// The typed value cell behind every named or numbered attribute: one of a 64-bit integer,
// a double, a text, a framework object, a foreign interface or a plain pointer, with bits
// that say what the cell owns. References the cell took (shared or taken-over objects,
// shared interfaces, its own copy of a text) are given back exactly once: by the next
// setter, by clear or when the cell ends. The two marker bits (0x0040, 0x0080) are chosen
// when a keyed cell is made and survive every later change of kind. One thread at a time.
#pragma once
#include "CmObject.h"
#include "FString.h"

class CmString;

class FAttributeValue : public CmObject {
  CM_DECLARE_CLASS
public:
  enum Flags : uint16 {
    kInteger = 0x0001,
    kObject = 0x0002,
    kFloat = 0x0004,
    kText = 0x0008,
    kShared = 0x0010,   // object, interface: a reference of the cell's own
    kBorrowed = 0x0010, // text: the caller's pointer, never freed
    kOwned = 0x0020,    // object: the caller's reference taken over; copies clone
    kMarkerA = 0x0040,
    kMarkerB = 0x0080,
    kUnknown = 0x0100,
    kPointer = 0x0200,
    kKindMask = 0x030F,
    kMarkerMask = 0x00C0
  };

  FAttributeValue() = default;
  FAttributeValue(const FAttributeValue& other);
  FAttributeValue& operator=(const FAttributeValue&) = delete;
  ~FAttributeValue() override;
  CmObject* clone() const override;
  static CmObject* create();

  // Archive form: the flags word, then the payload by kind.
  bool readFrom(FArchive& archive) override;
  bool writeTo(FArchive& archive) const override;

  // Gives back what the cell holds and zeroes the value; the flags stay.
  void clear();
  // Each setter answers the new flags.
  uint16 setInt(int64 value);
  uint16 setFloat(double value);
  uint16 setPointer(void* pointer);
  // ownership: kShared adds a reference, kOwned takes over the caller's, 0 keeps a plain
  // pointer. The object already held as an object: nothing changes, answer 0.
  uint16 setObject(CmObject* object, uint16 ownership);
  // ownership kShared adds a reference; 0 keeps the pointer uncounted.
  uint16 setUnknown(FUnknown* unknown, uint16 ownership);
  // Without borrow the cell keeps its own copy; with borrow it keeps the pointer.
  uint16 setString(const char* text, bool borrow);
  // An object cell's object, no longer released by the cell (flags stay); else null.
  CmObject* detachObject();

  const char* getString() const;
  int64 getInt() const;
  double getFloat() const;
  void* getPointer() const;
  // The object of an object cell, the interface of an interface cell, else null.
  CmObject* getObject() const;
  FUnknown* getUnknown() const;
  // The owned text's string object, else null.
  CmString* getStringObject() const;

  uint16 getFlags() const { return flags_; }
  uint16 getKind() const { return static_cast<uint16>(flags_ & kKindMask); }
  bool isKind(uint16 kind) const { return (flags_ & kind) != 0; }

protected:
  // Copies the value of another cell into this empty one.
  void copyValue(const FAttributeValue& other);
  uint16 markers() const { return static_cast<uint16>(flags_ & kMarkerMask); }
  void setMarkers(uint16 markerBits) {
    flags_ = static_cast<uint16>((flags_ & ~kMarkerMask) | (markerBits & kMarkerMask));
  }

private:
  void* rawPointer() const;
  void setRawPointer(const void* pointer);

  int64 bits_ = 0; // the 8 value bytes
  uint16 flags_ = 0;
};
