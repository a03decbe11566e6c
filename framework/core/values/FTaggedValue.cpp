/*
 * Keeps one 8-byte payload whose type bits tell how to read it and whether clear must free or
 * release it. The setters clear first, so an owned text or reference is given up before the
 * payload is overwritten. Plain setters only borrow a pointer, while copying a value with a
 * non-null text or interface makes the copy an owner, even when the source was not.
 */
#include "FTaggedValue.h"
#include "FUnknown.h"
#include <cstdlib>
#include <cstring>

FTaggedValue::FTaggedValue(const FTaggedValue& other) { copyFrom(other); }

FTaggedValue& FTaggedValue::operator=(const FTaggedValue& other) {
  if (this != &other) {
    clear();
    copyFrom(other);
  }
  return *this;
}

void* FTaggedValue::pointer() const {
  void* p = nullptr;
  std::memcpy(&p, value_, sizeof(p));
  return p;
}

// Zeroes all 8 bytes first, so getBits has defined upper bytes where a pointer is shorter.
void FTaggedValue::setPointer(const void* p) {
  std::memset(value_, 0, sizeof(value_));
  std::memcpy(value_, &p, sizeof(p));
}

void FTaggedValue::copyFrom(const FTaggedValue& other) {
  // The owned bit is left out until this value has its own copy or reference: a borrowed text of
  // type 0x04 ends as 0x14, a null one stays 0x04.
  type_ = static_cast<uint16>(other.type_ & ~kOwned);
  std::memset(value_, 0, sizeof(value_));
  if ((other.type_ & kText) && other.pointer()) {
    const char* text = static_cast<const char*>(other.pointer());
    size_t n = std::strlen(text) + 1;
    char* copy = static_cast<char*>(std::malloc(n));
    if (!copy) {
      // Without memory the copy becomes an empty value of type 0.
      type_ = 0;
      return;
    }
    std::memcpy(copy, text, n);
    setPointer(copy);
    type_ = static_cast<uint16>(type_ | kOwned);
  } else if ((other.type_ & kInterface) && other.pointer()) {
    FUnknown* unknown = static_cast<FUnknown*>(other.pointer());
    unknown->addRef();
    setPointer(unknown);
    type_ = static_cast<uint16>(type_ | kOwned);
  } else {
    std::memcpy(value_, other.value_, sizeof(value_));
  }
}

void FTaggedValue::clear() {
  if (type_ & kOwned) {
    if (type_ & kText)
      std::free(pointer());
    else if ((type_ & kInterface) && pointer())
      static_cast<FUnknown*>(pointer())->release();
  }
  type_ = 0;
  std::memset(reserved_, 0, sizeof(reserved_));
  std::memset(value_, 0, sizeof(value_));
}

void FTaggedValue::setInt(int64 value) {
  clear();
  type_ = kInteger;
  std::memcpy(value_, &value, 8);
}

void FTaggedValue::setFloat(double value) {
  clear();
  type_ = kFloat;
  std::memcpy(value_, &value, 8);
}

void FTaggedValue::setText(const char* text) {
  clear();
  type_ = kText;
  setPointer(text);
}

void FTaggedValue::setInterface(FUnknown* unknown) {
  clear();
  type_ = kInterface;
  setPointer(unknown);
}

int64 FTaggedValue::getInt() const {
  int64 v = 0;
  // No conversion between types: a value holding the double 2.5 gives 0 here.
  if (type_ & kInteger) std::memcpy(&v, value_, 8);
  return v;
}

double FTaggedValue::getFloat() const {
  double v = 0;
  if (type_ & kFloat) std::memcpy(&v, value_, 8);
  return v;
}

const char* FTaggedValue::getText() const {
  return (type_ & kText) ? static_cast<const char*>(pointer()) : nullptr;
}

FUnknown* FTaggedValue::getInterface() const {
  return (type_ & kInterface) ? static_cast<FUnknown*>(pointer()) : nullptr;
}

bool FTaggedValue::setOwnedText(const char* text) {
  clear();
  if (!text) return false;
  size_t n = std::strlen(text) + 1;
  char* copy = static_cast<char*>(std::malloc(n));
  if (!copy) return false;
  std::memcpy(copy, text, n);
  setPointer(copy);
  type_ = static_cast<uint16>(kText | kOwned);
  return true;
}

void FTaggedValue::setTypedBits(uint16 type, uint64 bits) {
  clear();
  // Type 0x14 is stored as 0x04, so clear leaves the outside pointer alone.
  type_ = static_cast<uint16>(type & ~kOwned);
  std::memcpy(value_, &bits, 8);
}

uint64 FTaggedValue::getBits() const {
  uint64 bits = 0;
  std::memcpy(&bits, value_, 8);
  return bits;
}
