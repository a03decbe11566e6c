/*
 * Builds class records, enters them in the registry and answers type questions by walking the
 * parent chain. Registration happens inside the constructors, so defining a static record is
 * enough to make its class known by name.
 */
#include "FClass.h"
#include "FClassRegistry.h"
#include <cstring>

FClass::FClass(const char* name, FClass* parent, FClassFactory factory, uint16 size, uint16 version)
    : name_(name),
      persistentName_(name),
      parent_(parent),
      size_(size),
      version_(version),
      factory_(factory) {
  registerRecord();
}

FClass::FClass(FClass& existing, const char* alias)
    : name_(alias), persistentName_(alias), factory_(existing.factory_) {
  existing.persistentName_ = alias;
  registerRecord();
}

FClass::FClass(const char* name) : name_(name), persistentName_(name) {}

void FClass::registerRecord() {
  FClassRegistry* registry = FClassRegistry::instance(true);
  // Stays false when the registry cannot be made or refuses the record, for instance because the
  // name is already taken.
  if (registry) registered_ = registry->add(this);
}

bool FClass::isA(const char* className) const { return CmSameClassName(className, name_); }

bool FClass::isTypeOf(const char* className) const {
  for (const FClass* c = this; c; c = c->parent_)
    if (CmSameClassName(className, c->name_)) return true;
  return false;
}

int32 FClass::compare(const CmObject* other) const {
  // The registry compares records with records only.
  const FClass* o = static_cast<const FClass*>(other);
  // The sign describes the other record against this one: with "FClass" here and "UBitmap" there
  // the result is 1. A missing name sorts first.
  const char* a = o ? o->name_ : nullptr;
  const char* b = name_;
  if (!a || !b) return a == b ? 0 : (a ? 1 : -1);
  int r = std::strcmp(a, b);
  return r < 0 ? -1 : (r > 0 ? 1 : 0);
}
