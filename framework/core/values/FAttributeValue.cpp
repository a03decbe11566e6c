/*
 * Holds one value of several kinds in eight raw bytes, with a flags word that says how to read
 * them and what must be given back. Setters that replace the value call clear, which leaves the
 * flags alone so that the markers can be carried into the new word. Bit 0x0010 means a counted
 * reference for objects and interfaces but a borrowed pointer for text, so the kind must be tested
 * before it.
 */
#include "FAttributeValue.h"
#include "CmDelegatingUnknown.h"
#include "CmString.h"
#include "FClass.h"
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>

CM_DEFINE_CLASS(FAttributeValue, CmObject, FAttributeValue::create, 0)

CmObject* FAttributeValue::create() { return new (std::nothrow) FAttributeValue; }

FAttributeValue::FAttributeValue(const FAttributeValue& other) : CmObject(other) {
  copyValue(other);
}

FAttributeValue::~FAttributeValue() { clear(); }

CmObject* FAttributeValue::clone() const { return new (std::nothrow) FAttributeValue(*this); }

void* FAttributeValue::rawPointer() const {
  void* p = nullptr;
  std::memcpy(&p, &bits_, sizeof(p));
  return p;
}

void FAttributeValue::setRawPointer(const void* pointer) {
  bits_ = 0;
  std::memcpy(&bits_, &pointer, sizeof(pointer));
}

void FAttributeValue::copyValue(const FAttributeValue& other) {
  bits_ = 0;
  flags_ = 0;
  const uint16 f = other.flags_;
  if (f & kObject) {
    CmObject* object = static_cast<CmObject*>(other.rawPointer());
    // An owned object is cloned, since two cells cannot both give back one reference. A shared one
    // gets a further reference, and a plain pointer is copied uncounted.
    if (f & kOwned)
      setObject(object ? object->clone() : nullptr, kOwned);
    else
      setObject(object, static_cast<uint16>(f & kShared));
  } else if (f & kUnknown) {
    setUnknown(static_cast<FUnknown*>(other.rawPointer()), static_cast<uint16>(f & kShared));
  } else if (f & kText) {
    if (f & kBorrowed)
      setString(static_cast<const char*>(other.rawPointer()), true);
    else {
      CmString* source = other.getStringObject();
      setString(source ? source->text() : "", false);
    }
  } else if (f & (kInteger | kFloat | kPointer)) {
    bits_ = other.bits_;
    flags_ = static_cast<uint16>(f & (kInteger | kFloat | kPointer));
  }
  // The setters above started from flags 0, so the markers are added last: for a source of 0x00A2,
  // setObject leaves 0x0022 and this line restores 0x00A2.
  flags_ = static_cast<uint16>(flags_ | (f & kMarkerMask));
}

void FAttributeValue::clear() {
  void* p = rawPointer();
  if (p) {
    if (flags_ & kObject) {
      if (flags_ & (kShared | kOwned)) static_cast<CmObject*>(p)->dropReference();
    } else if (flags_ & kUnknown) {
      if (flags_ & kShared) static_cast<FUnknown*>(p)->release();
    } else if (flags_ & kText) {
      if (!(flags_ & kBorrowed)) static_cast<CmString*>(p)->dropReference();
    }
  }
  // With the pointer gone, a second clear finds nothing to release although the kind flags still
  // stand.
  bits_ = 0;
}

uint16 FAttributeValue::setInt(int64 value) {
  clear();
  bits_ = value;
  flags_ = static_cast<uint16>(markers() | kInteger);
  return flags_;
}

uint16 FAttributeValue::setFloat(double value) {
  clear();
  std::memcpy(&bits_, &value, sizeof(value));
  flags_ = static_cast<uint16>(markers() | kFloat);
  return flags_;
}

uint16 FAttributeValue::setPointer(void* pointer) {
  clear();
  setRawPointer(pointer);
  flags_ = static_cast<uint16>(markers() | kPointer);
  return flags_;
}

uint16 FAttributeValue::setObject(CmObject* object, uint16 ownership) {
  // Only the pointer is compared, so asking for another ownership of the held object changes
  // nothing; a caller that wants it changed must detach or clear first.
  if ((flags_ & kObject) && rawPointer() == object) return 0;
  clear();
  setRawPointer(object);
  flags_ = static_cast<uint16>(markers() | (ownership & (kShared | kOwned)) | kObject);
  if (object && (ownership & kShared)) object->addReference();
  return flags_;
}

uint16 FAttributeValue::setUnknown(FUnknown* unknown, uint16 ownership) {
  if ((flags_ & kUnknown) && rawPointer() == unknown) return flags_;
  clear();
  setRawPointer(unknown);
  // An interface cell gets marker 0x0040 whatever it had before, and later setters carry it on:
  // 0x0080 with kShared becomes 0x01D0.
  flags_ = static_cast<uint16>((flags_ & kMarkerB) | (ownership & kShared) | kUnknown | kMarkerA);
  if (unknown && (ownership & kShared)) unknown->addRef();
  return flags_;
}

uint16 FAttributeValue::setString(const char* text, bool borrow) {
  if (borrow) {
    clear();
    setRawPointer(text);
    flags_ = static_cast<uint16>(markers() | kText | kBorrowed);
    return flags_;
  }
  CmString* own = getStringObject();
  if (own) {
    // The text may lie inside the string's own block: copy it out first.
    FString copy(text);
    own->assign(copy);
  } else {
    // The copy is made before clear, because the text may lie in a string object that this cell is
    // about to release.
    CmString* made = new (std::nothrow) CmString(text);
    clear();
    setRawPointer(made);
  }
  flags_ = static_cast<uint16>(markers() | kText);
  return flags_;
}

// Zeroing the pointer without dropping a reference passes the one the cell counted to the caller;
// a plain pointer brings none.
CmObject* FAttributeValue::detachObject() {
  if (!(flags_ & kObject)) return nullptr;
  CmObject* object = static_cast<CmObject*>(rawPointer());
  bits_ = 0;
  return object;
}

CmString* FAttributeValue::getStringObject() const {
  if ((flags_ & kText) && !(flags_ & kBorrowed) && !(flags_ & (kObject | kUnknown)))
    return static_cast<CmString*>(rawPointer());
  return nullptr;
}

const char* FAttributeValue::getString() const {
  if (flags_ & kObject) {
    CmObject* object = static_cast<CmObject*>(rawPointer());
    // A string held as an object reads as text too, and so can be converted to a number by getInt
    // and getFloat.
    if (object && object->isTypeOf("CmString")) return static_cast<CmString*>(object)->text();
    return nullptr;
  }
  if (flags_ & kUnknown) return nullptr;
  if (flags_ & kText) {
    if (flags_ & kBorrowed) return static_cast<const char*>(rawPointer());
    CmString* own = getStringObject();
    return own ? own->text() : nullptr;
  }
  return nullptr;
}

int64 FAttributeValue::getInt() const {
  if (getKind() == kInteger) return bits_;
  const char* text = getString();
  if (!text) return 0;
  // Parsing stops at the first character that does not fit: "12.7" gives 12 and "x" gives 0.
  return static_cast<int64>(std::strtoll(text, nullptr, 10));
}

double FAttributeValue::getFloat() const {
  if (getKind() == kFloat) {
    double value = 0;
    std::memcpy(&value, &bits_, sizeof(value));
    return value;
  }
  // An integer cell holding 7 ends up here and reads as 0.0, since it has no text to parse.
  const char* text = getString();
  double value = 0;
  if (!text || std::sscanf(text, "%lf", &value) != 1) return 0.0;
  return value;
}

void* FAttributeValue::getPointer() const { return getKind() == kPointer ? rawPointer() : nullptr; }

CmObject* FAttributeValue::getObject() const {
  return (flags_ & kObject) ? static_cast<CmObject*>(rawPointer()) : nullptr;
}

FUnknown* FAttributeValue::getUnknown() const {
  return (flags_ & kUnknown) ? static_cast<FUnknown*>(rawPointer()) : nullptr;
}
