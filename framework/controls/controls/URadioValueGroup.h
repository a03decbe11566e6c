// The bookkeeping of a radio group without views: a controller over member value objects,
// so that controls built from a skin template can be bound by name to "index" (the index
// of the member that is on, a string list of the member names) and to "0", "1", ... (the
// members). Turning one member on turns the others off and sets the index; setting the
// index through its editing entry turns that member on. The group holds a reference on
// each member and on its index value, and is a dependent of the members.
// User-interface thread only.
#pragma once
#include "CmLinkedList.h"
#include "CmObject.h"
#include "IController.h"

class UStringListValue;
class UValue;

class URadioValueGroup : public CmObject, public IController {
public:
  // The index value's tag (the group is its command object).
  static constexpr int32 kIndexTag = 100;

  URadioValueGroup();
  // Copies the member list and shares the index value, with references of its own.
  URadioValueGroup(const URadioValueGroup& other);
  URadioValueGroup& operator=(const URadioValueGroup&) = delete;
  ~URadioValueGroup() override;
  CM_DECLARE_CLASS
  CmObject* clone() const override { return new (std::nothrow) URadioValueGroup(*this); }

  void update(CmObject* changedObject, int32 message) override;

  // Appends the value (referenced); an empty or null name becomes the member's index.
  // False for a null value or one that is a member already.
  [[nodiscard]] bool addMember(UValue* value, const char* name);
  int32 countMembers() const { return members_.count(); }
  // No reference for the caller; null outside the list.
  UValue* memberAt(int32 n) const;
  UStringListValue* getIndexValue() const { return index_; }

  // IController: "index" gives the index value, a decimal number the member at it.
  UValue* getValue(const char* name) override;
  int32 addRef() override { return addReference(); }
  int32 release() override { return dropReference(); }
  CmObject* getObject() override { return this; }
  bool isTypeOf(const char* name) override {
    return static_cast<const URadioValueGroup*>(this)->isTypeOf(name);
  }

private:
  int32 positionOf(const CmObject* value) const;
  CmLinkedList members_;
  UStringListValue* index_ = nullptr;
};
