// Radio groups: views that keep a set of on/off member controls mutually exclusive and map
// them to one index value. URadioGroup holds member controls added as subviews; its own
// value is the index of the member that is on. URadioGroupControl builds its members
// itself, one radio button (or one bitmap switch) per string of a string-list value whose
// integer value is the index. The groups hold a reference on each member value and are its
// dependents. User-interface thread only.
#pragma once
#include "CmLinkedList.h"
#include "UControl.h"

class UBitmapCollection;
class UStringListValue;

class URadioGroup : public UControl {
public:
  URadioGroup();
  // The shared value (null: an own value 0..100); without a command object on the value,
  // its maximum starts at 0 and grows with the members.
  URadioGroup(const URect& frame, const char* title, UValue* value);
  URadioGroup(const URadioGroup&) = delete;
  URadioGroup& operator=(const URadioGroup&) = delete;
  ~URadioGroup() override;
  CM_DECLARE_CLASS

  // A control whose value is not yet a member becomes a member, then a subview.
  bool addView(UView* view) override;
  void update(CmObject* changedObject, int32 message) override;

  // The n-th subview that is a control, or null.
  UControl* memberAt(int32 n) const;
  // The first control subview with the tag, or null.
  UControl* memberWithTag(int32 tag) const;
  int32 countMembers() const { return members_.count(); }
  // The member value at a position (no reference for the caller), or null.
  UValue* memberValue(int32 n) const;

private:
  int32 positionOf(const CmObject* value) const;
  void switchOthersOff(const UValue* on);
  CmLinkedList members_;
};

class URadioGroupControl : public UControl {
public:
  // Orientation flag: members side by side (otherwise one below the other).
  static constexpr int32 kHorizontal = 0x200;
  static constexpr int32 kVertical = 0x100;

  // The default form: an own value 0..1, an empty frame, no members.
  URadioGroupControl();
  // One member per string of the value (null: an own, empty list and no members); with
  // bitmaps, member n is an on/off bitmap switch with bitmap n (the collection is
  // referenced).
  URadioGroupControl(const URect& frame, int32 orientation, UStringListValue* value,
                     UBitmapCollection* bitmaps);
  URadioGroupControl(const URadioGroupControl&) = delete;
  URadioGroupControl& operator=(const URadioGroupControl&) = delete;
  ~URadioGroupControl() override;
  CM_DECLARE_CLASS

  void update(CmObject* changedObject, int32 message) override;
  // The n-th subview that is a control, or null.
  UControl* memberAt(int32 n) const;
  int32 getOrientation() const { return orientation_; }

private:
  void buildMembers();
  int32 positionOfControlWith(const CmObject* value) const;
  int32 orientation_ = 0;
  UBitmapCollection* bitmaps_ = nullptr;
};
