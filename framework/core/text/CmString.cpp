/*
 * Lets strings be cloned, compared and hashed as framework objects, and cuts a text into such
 * strings inside a container. Equality and order share one String comparison when the other object
 * is a CmString and fall back to CmObject otherwise.
 */
#include "CmString.h"
#include "CmContainer.h"
#include "FClass.h"
#include <new>

CM_DEFINE_CLASS(CmString, CmObject, CmString::create, 0)

CmObject* CmString::create() { return new (std::nothrow) CmString; }
CmObject* CmString::clone() const { return new (std::nothrow) CmString(*this); }

bool CmString::isEqual(const CmObject* other) const {
  if (other && other->isTypeOf("CmString"))
    return FTypes::String::compare(*static_cast<const CmString*>(other), 0) == 0;
  return CmObject::isEqual(other);
}

int32 CmString::compare(const CmObject* other) const {
  if (other && other->isTypeOf("CmString"))
    return FTypes::String::compare(*static_cast<const CmString*>(other), 0);
  return CmObject::compare(other);
}

// The remainder taken at each step keeps h below size: for "AB" and size 10, 65 mod 10 is 5, then
// (66 + 64 * 5) mod 10 is 6.
int32 CmString::hash(int32 size) const {
  if (size <= 0 || length() == 0) return 0;
  uint32 h = 0;
  for (const unsigned char* p = reinterpret_cast<const unsigned char*>(text()); *p; ++p)
    h = (*p + 64u * h) % static_cast<uint32>(size);
  return static_cast<int32>(h);
}

int32 SplitString(const char* text, CmContainer& container, char separator, bool trim) {
  container.setOwnership(CmContainer::kOwning);
  FString rest(text ? text : "");
  int32 at = 0;
  // "a,,b" cut at ',' gives "a", then an empty piece that is dropped, and leaves "b" for the code
  // after the loop.
  while ((at = rest.findChar(separator, 0)) >= 0) {
    CmString* piece = new (std::nothrow) CmString(rest, at);
    if (piece) {
      if (trim) piece->trim();
      // A piece the container did not take still belongs to this function.
      if (piece->isEmpty() || !container.add(piece)) piece->dropReference();
    }
    rest.remove(0, at + 1);
  }
  if (trim) rest.trim();
  if (!rest.isEmpty()) {
    CmString* piece = new (std::nothrow) CmString(rest);
    if (piece && !container.add(piece)) piece->dropReference();
  }
  return container.count();
}
