// The process-wide registry of class records, ordered by name. It is created by the first
// record that registers and reached through FClassRegistry::instance; deleting it clears
// that pointer. It lists the (static) records and never owns them. Main thread only.
#pragma once
#include "FClass.h"
#include <vector>

class FClassIterator;

class FClassRegistry : public CmObject {
public:
  FClassRegistry();
  FClassRegistry(const FClassRegistry& other);
  ~FClassRegistry() override;
  CmObject* clone() const override;
  CM_DECLARE_CLASS

  // The global registry; with create set, made on first use (null when memory runs out).
  static FClassRegistry* instance(bool create = false);

  bool add(FClass* record);
  FClass* find(const char* className) const;
  // A new object of the named class (count 1), null for an unknown or abstract class.
  CmObject* createObject(const char* className) const;
  // A new iterator over the records whose isTypeOf of the filter is true; the caller deletes it.
  FClassIterator* newIterator(const char* filterClassName) const;

  int32 count() const { return static_cast<int32>(records_.size()); }
  FClass* at(int32 index) const;

private:
  int32 lowerBound(const char* name) const;

  std::vector<FClass*> records_;
  bool global_ = false;
};

// Walks the registry, stopping only at records whose isTypeOf of the filter name is true.
class FClassIterator {
public:
  FClassIterator(const FClassRegistry& registry, const char* filterClassName);
  ~FClassIterator();

  FClass* first();
  FClass* last();
  FClass* next();
  FClass* previous();
  FClass* current() const;

private:
  bool passes(int32 index) const;

  const FClassRegistry& registry_;
  char* filter_ = nullptr;
  int32 index_ = -1;
};
