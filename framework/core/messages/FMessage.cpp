/*
 * Gives a message its id and its typed attributes, both found through the same name hash. Each
 * accessor hashes the name and passes the number to the attribute list, so the text of a name is
 * not kept and two names with equal hashes mean the same attribute. A getter that finds nothing
 * answers zero or null.
 */
#include "FMessage.h"
#include "FClass.h"
#include "FIntIDAttribute.h"
#include <new>

CM_DEFINE_CLASS(FMessage, CmObject, FMessage::create, 0)

CmObject* FMessage::create() { return new (std::nothrow) FMessage; }

uint32 FMessage::hashName(const char* name) {
  uint32 h = 0;
  if (!name) return 0;
  for (const char* p = name; *p; ++p) {
    // The cast fixes the sign whatever the platform's plain char is: byte 0xE9 counts as -23.
    // Changing it would change the ids of names with such bytes.
    int32 b = static_cast<signed char>(*p);
    // Unsigned arithmetic wraps without error. For "ab": 97 + 0 + 5000 = 5097, then 98 + 20388 +
    // 5000 = 25486.
    h = static_cast<uint32>(b) + 4u * h + 5000u;
  }
  return h;
}

FMessage::FMessage(const FMessage& other) : CmObject(other), id_(other.id_) {
  attributes_.assign(other.attributes_);
}

// FMessenger::postToGroup relies on this to give each member a message of its own; null when
// memory runs out.
CmObject* FMessage::clone() const { return new (std::nothrow) FMessage(*this); }

int64 FMessage::getInt(const char* name) const {
  const FIntIDAttribute* a = attributes_.find(hashName(name));
  return a ? a->getInt() : 0;
}

bool FMessage::setInt(const char* name, int64 value) {
  attributes_.setInt(hashName(name), value);
  return true;
}

double FMessage::getFloat(const char* name) const {
  const FIntIDAttribute* a = attributes_.find(hashName(name));
  return a ? a->getFloat() : 0.0;
}

bool FMessage::setFloat(const char* name, double value) {
  attributes_.setFloat(hashName(name), value);
  return true;
}

const char* FMessage::getString(const char* name) const {
  const FIntIDAttribute* a = attributes_.find(hashName(name));
  return a ? a->getString() : nullptr;
}

bool FMessage::setString(const char* name, const char* text) {
  attributes_.setString(hashName(name), text, false);
  return true;
}

CmObject* FMessage::getObject(const char* name) const {
  const FIntIDAttribute* a = attributes_.find(hashName(name));
  if (!a) return nullptr;
  // A directly stored object wins; the interface value is converted only when there is none.
  if (CmObject* object = a->getObject()) return object;
  if (FUnknown* unknown = a->getUnknown()) return CmObjectFromUnknown(unknown, "CmObject");
  return nullptr;
}

bool FMessage::setObject(const char* name, CmObject* object, bool takeOver) {
  attributes_.setObject(hashName(name), object,
                        takeOver ? FIntAttributeList::kTakeOver : FIntAttributeList::kPlain);
  return true;
}

void* FMessage::getPointer(const char* name) const {
  const FIntIDAttribute* a = attributes_.find(hashName(name));
  return a ? a->getPointer() : nullptr;
}

bool FMessage::setPointer(const char* name, void* pointer) {
  // A new pointer attribute is marked 0x40 (persistence bit 0).
  attributes_.setPointer(hashName(name), pointer, 1);
  return true;
}

bool FMessage::removeAttribute(const char* name) { return attributes_.remove(hashName(name)); }
