// Keeping values together: the linker holds several values at the normalised position of
// a master value; the enable group switches a set of values off (or on) and restores
// exactly those it changed.
#pragma once
#include "CmTArray.h"
#include "UValue.h"

class UValueLinker : public CmObject {
public:
  UValueLinker() = default;
  // The copy shares the list and the master but does not watch it: it aligns when told.
  UValueLinker(const UValueLinker& other);
  UValueLinker& operator=(const UValueLinker&) = delete;
  ~UValueLinker() override;
  CM_DECLARE_CLASS
  CmObject* clone() const override { return new (std::nothrow) UValueLinker(*this); }

  // The linker watches the master (no reference) and aligns the others to it.
  void setMaster(UValue* value);
  UValue* getMaster() const { return master_; }
  // No reference is taken; a value already linked is ignored.
  void addValue(UValue* value);
  void removeValue(UValue* value);
  // Each linked value takes the master's position; their commands are told.
  void align();
  void update(CmObject* changedObject, int32 message) override;
  int32 countValues() const { return values_.count(); }

private:
  CmTArray<UValue*> values_;
  UValue* master_ = nullptr;
  bool watching_ = false;
};

class UValueContainer;

class UValueEnableGroup {
public:
  void addValue(UValue* value);
  // Adds every value the container holds, in its order.
  void addValues(const UValueContainer& container);
  // Every value whose state differs is switched and remembered.
  void switchAll(bool on);
  // The remembered values get the state back.
  void restore();
  int32 countValues() const { return values_.count(); }

private:
  CmTArray<UValue*> values_;
  CmTArray<bool> switched_;
  bool state_ = false;
};
