/*
 * Converts a 16-byte id between its bytes and two text forms, and makes it a framework object that
 * can be cloned, compared and created by class name. The text writers read the bytes straight from
 * uid_; the parsers fill a local byte array first and hand it to uid_ in one step at the end.
 */
#include "CmUID.h"
#include "FClass.h"
#include <cstring>
#include <new>

namespace {
CmObject* newCmUID() { return new (std::nothrow) CmUID; }

int digitValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return 0;
}
} // namespace

CM_DEFINE_CLASS(CmUID, CmObject, newCmUID, 0)

CmUID::CmUID(const TUID bytes) { uid_.fromTUID(bytes); }
CmUID::CmUID(uint32 l1, uint32 l2, uint32 l3, uint32 l4) : uid_(l1, l2, l3, l4) {}
// A null pointer is accepted and leaves the default-constructed id.
CmUID::CmUID(const CmUID* other) {
  if (other) uid_ = other->uid_;
}
CmUID::CmUID(const CmUID& other) : CmObject(other), uid_(other.uid_) {}

CmObject* CmUID::clone() const { return new (std::nothrow) CmUID(*this); }

bool CmUID::isEqual(const CmObject* other) const {
  // static_cast checks nothing at run time, so the cast by class name has to come first; a null
  // result makes the objects unequal.
  CmObject* o = CmObjectCast("CmUID", const_cast<CmObject*>(other));
  return o && static_cast<CmUID*>(o)->uid_ == uid_;
}

FString CmUID::toHex() const {
  static const char kHex[] = "0123456789ABCDEF";
  char text[33];
  for (int i = 0; i < 16; ++i) {
    text[2 * i] = kHex[uid_.data()[i] >> 4];
    text[2 * i + 1] = kHex[uid_.data()[i] & 15];
  }
  text[32] = '\0';
  return FString(text);
}

bool CmUID::fromHex(const char* text) {
  TUID bytes;
  // Starts from the current id, so a short text replaces only the leading bytes. "A1B" sets the
  // first byte to 0xA1 and keeps the other 15, since the last digit has no partner; null changes
  // nothing.
  uid_.toTUID(bytes);
  size_t n = text ? std::strlen(text) : 0;
  if (n > 32) n = 32;
  for (size_t i = 0; i + 1 < n; i += 2) {
    bytes[i / 2] = static_cast<uint8>((digitValue(text[i]) << 4) | digitValue(text[i + 1]));
  }
  uid_.fromTUID(bytes);
  return true;
}

FString CmUID::toString() const {
  char text[33];
  uid_.toString(text);
  return FString(text);
}

FString CmUID::toShortText() const {
  char text[27];
  const uint8* bytes = uid_.data();
  // 26 characters carry 130 bits, two more than the id has, so the last one holds only bits 125 to
  // 127 and stays within "0" to "7". Leading bytes FF 00 give "V" (bits 0 to 4) and then "7" (bits
  // 5 to 7).
  for (int c = 0; c < 26; ++c) {
    int v = 0;
    for (int b = 0; b < 5; ++b) {
      int bit = c * 5 + b;
      if (bit < 128 && ((bytes[bit / 8] >> (bit % 8)) & 1)) v |= 1 << b;
    }
    text[c] = static_cast<char>(v < 10 ? '0' + v : 'A' + (v - 10));
  }
  text[26] = '\0';
  return FString(text);
}

bool CmUID::fromShortText(const char* text) {
  // Starts from zero, unlike fromHex: characters that are not given clear their bits.
  TUID bytes = {};
  for (int c = 0; text && c < 26 && text[c]; ++c) {
    // The mask keeps five bits and also folds lower case onto upper case: "a" gives 42, and 42 &
    // 31 is 10, the value of "A".
    int v = (text[c] < 'A' ? text[c] - '0' : text[c] - 'A' + 10) & 31;
    for (int b = 0; b < 5; ++b) {
      int bit = c * 5 + b;
      if (bit < 128 && ((v >> b) & 1))
        bytes[bit / 8] = static_cast<uint8>(bytes[bit / 8] | (1 << (bit % 8)));
    }
  }
  uid_.fromTUID(bytes);
  return true;
}
