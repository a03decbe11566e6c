// The 16-byte typed value that interface calls fill: a 16-bit type (0x01 64-bit integer,
// 0x02 double, 0x04 text, 0x08 interface, 0x10 owned) and 8 value bytes at offset 8.
// An owned value holds its own copy of the text or a reference on the interface.
#pragma once
#include "CmTypes.h"

class FUnknown;

class FTaggedValue {
public:
  enum Type : uint16 {
    kInteger = 0x01,
    kFloat = 0x02,
    kText = 0x04,
    kInterface = 0x08,
    kOwned = 0x10
  };

  FTaggedValue() = default;
  FTaggedValue(const FTaggedValue& other);
  FTaggedValue& operator=(const FTaggedValue& other);
  ~FTaggedValue() { clear(); }

  void clear();

  // Not-owned setters, as the attribute code fills values.
  void setInt(int64 value);
  void setFloat(double value);
  void setText(const char* text);
  void setInterface(FUnknown* unknown);
  void setUnknown(FUnknown* unknown) { setInterface(unknown); }
  // An owned copy of the text (freed by clear); false without memory.
  bool setOwnedText(const char* text);
  // The owned bit: set when the record has come to hold a reference (or text block) of
  // its own, cleared when that has moved elsewhere.
  void own() { type_ = static_cast<uint16>(type_ | kOwned); }
  void disown() { type_ = static_cast<uint16>(type_ & ~kOwned); }

  // A value of any type with the payload's bits as given (an outside party's handles, texts
  // allocated elsewhere); the record owns nothing of it.
  void setTypedBits(uint16 type, uint64 bits);
  uint64 getBits() const;

  uint16 getType() const { return type_; }
  int64 getInt() const;
  double getFloat() const;
  const char* getText() const;
  FUnknown* getInterface() const;

private:
  void copyFrom(const FTaggedValue& other);
  void* pointer() const;
  void setPointer(const void* p);

  uint16 type_ = 0;
  uint8 reserved_[6] = {};
  uint8 value_[8] = {};
};
