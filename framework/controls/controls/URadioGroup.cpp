/*
 * Keeps on/off controls exclusive by listening to their values and mirroring the one that is on as
 * an index. Both directions meet in update: a member that leaves its minimum puts the others to
 * their minimum and writes its position to the group's own value, and a change of that value
 * switches on the member at the index. Tests for a state already reached end the echo between the
 * two. URadioGroup finds positions in its list of member values, in order of adding;
 * URadioGroupControl keeps no list and counts its control subviews on each call.
 */
#include "URadioGroup.h"
#include "FClass.h"
#include "UBitmapCollection.h"
#include "UCheckBox.h"
#include "UStringValue.h"
#include "USwitch.h"
#include "UWindow.h"
#include <new>

namespace {
CmObject* newRadioGroup() { return new (std::nothrow) URadioGroup; }
CmObject* newRadioGroupControl() { return new (std::nothrow) URadioGroupControl; }

bool isValue(const CmObject* object) { return object && object->isTypeOf("UValue"); }

// Here i walks all subviews while k counts the controls among them, so other views do not shift
// the numbering. With a label, button A and button B as subviews, n = 1 gives B; n = 2 runs off
// the end and gives null.
UControl* nthControl(const UView& view, int32 n) {
  if (n < 0) return nullptr;
  for (int32 i = 0, k = 0; i < view.countSubviews(); ++i) {
    UView* v = view.getSubview(i);
    if (!v || !v->isTypeOf("UControl")) continue;
    if (k++ == n) return static_cast<UControl*>(v);
  }
  return nullptr;
}
} // namespace

CM_DEFINE_CLASS(URadioGroup, UControl, newRadioGroup, 0)
CM_DEFINE_CLASS(URadioGroupControl, UControl, newRadioGroupControl, 0)

URadioGroup::URadioGroup() : URadioGroup(URect(), nullptr, nullptr) {}

URadioGroup::URadioGroup(const URect& frame, const char* title, UValue* value)
    : UControl(frame, title, value) {
  members_.setOwnership(CmContainer::kSharing);
  // A value with a command object keeps the range it came with at this point. Otherwise the range
  // starts empty and addView raises it: after three members the maximum is 2, the last valid
  // index.
  if (!getValue()->getCommand()) setMaximum(0);
}

URadioGroup::~URadioGroup() {
  // The dependency must go before the list lets the values go: a value that outlives the group
  // would otherwise still notify a destroyed object.
  for (int32 i = 0; i < members_.count(); ++i) members_.at(i)->removeDependent(this);
  members_.removeAll();
}

UValue* URadioGroup::memberValue(int32 n) const {
  if (n < 0 || n >= members_.count()) return nullptr;
  return static_cast<UValue*>(members_.at(n));
}

int32 URadioGroup::positionOf(const CmObject* value) const {
  for (int32 i = 0; i < members_.count(); ++i)
    if (members_.at(i) == value) return i;
  return -1;
}

UControl* URadioGroup::memberAt(int32 n) const { return nthControl(*this, n); }

UControl* URadioGroup::memberWithTag(int32 tag) const {
  for (int32 i = 0; i < countSubviews(); ++i) {
    UView* v = getSubview(i);
    if (v && v->isTypeOf("UControl") && static_cast<UControl*>(v)->getTag() == tag)
      return static_cast<UControl*>(v);
  }
  return nullptr;
}

bool URadioGroup::addView(UView* view) {
  if (view && view->isTypeOf("UControl")) {
    UValue* member = static_cast<UControl*>(view)->getValue();
    // Membership goes by value, not by control. A second control on a value already listed is
    // added as a view only, so countMembers can be smaller than the number of control subviews,
    // and memberAt and memberValue may then number differently.
    if (positionOf(member) < 0) {
      member->addDependent(this);
      members_.append(member);
      const int32 last = members_.count() - 1;
      // The maximum is only ever raised here, and before the index is written below, so that the
      // new position is inside the range.
      if (getMaximum() < last) setMaximum(last);
      UValue* own = getValue();
      // With a command object on the group's value the index decides: the new member goes on if
      // its position equals the index, else off. Without one the member decides: if it arrives
      // switched on, the index moves to it.
      if (own->getCommand())
        member->setValue(last == own->getValue() ? member->getMax() : member->getMin());
      else if (member->getValue() != member->getMin())
        own->setValue(last);
      if (!own->isEnabled()) member->getInterface()->setEnabled(false);
    }
  }
  return UControl::addView(view);
}

// Members put to their minimum here need no further handling: update returns at once for a member
// value at its minimum, so this cannot start another round.
void URadioGroup::switchOthersOff(const UValue* on) {
  for (int32 i = 0; i < members_.count(); ++i) {
    UValue* m = memberValue(i);
    if (m != on) m->setValue(m->getMin());
  }
}

void URadioGroup::update(CmObject* changedObject, int32 message) {
  UValue* own = getValue();
  if (!isValue(changedObject)) {
    UControl::update(changedObject, message);
    return;
  }
  if (changedObject == own) {
    if (message != UValue::kChanged) {
      UControl::update(changedObject, message);
      return;
    }
    // An index outside the list gives null here, and then no member is switched.
    UValue* member = memberValue(own->getValue());
    // A member already at its maximum is left alone, which ends the round when the index was set
    // because that member went on. A disabled member is not switched on by the index, and the
    // others then stay as they are.
    if (member && member->getValue() != member->getMax() && member->isEnabled()) {
      member->getInterface()->setValue(member->getMax());
      switchOthersOff(member);
    }
    // The enabled state of the value is the leading one: the view follows it, and the members are
    // touched only when the two differ, not on each change of the index.
    if (own->isEnabled() != isEnabled()) {
      setEnabled(own->isEnabled());
      for (int32 i = 0; i < members_.count(); ++i)
        memberValue(i)->getInterface()->setEnabled(own->isEnabled());
    }
    if (!own->isEnabled()) {
      UWindow* w = getWindow();
      if (w && w->getFocusView() == this) w->setFocusView(nullptr);
    }
    return;
  }
  const int32 i = positionOf(changedObject);
  if (i < 0) return;
  UValue* member = memberValue(i);
  if (message == UValue::kDestroyed) {
    // A member value going away leaves the list (it no longer holds the value alive).
    member->removeDependent(this);
    members_.removeAt(i);
    return;
  }
  // A member going off changes neither the index nor the other members; only one going on does.
  // This also stops the reports caused by switchOthersOff.
  if (message != UValue::kChanged || member->getValue() == member->getMin()) return;
  if (own->getValue() != i) own->getInterface()->setValue(i);
  switchOthersOff(member);
}

URadioGroupControl::URadioGroupControl() : UControl(URect(), nullptr, 0, 0, 1) {}

URadioGroupControl::URadioGroupControl(const URect& frame, int32 orientation,
                                       UStringListValue* value, UBitmapCollection* bitmaps)
    : UControl(frame, nullptr,
               value ? value : UValue::orStandIn(new (std::nothrow) UStringListValue)),
      orientation_(orientation & 0xFFFF),
      bitmaps_(bitmaps) {
  // The base class holds its own reference on the value, so the creation reference of a list made
  // here is given up.
  if (!value) getValue()->dropReference();
  if (bitmaps_) bitmaps_->addReference();
  if (value) buildMembers();
}

URadioGroupControl::~URadioGroupControl() {
  // The members' values may be shared with other objects and live on, so the group leaves them
  // while its subviews can still be walked.
  for (int32 i = 0; i < countSubviews(); ++i) {
    UView* v = getSubview(i);
    if (v && v->isTypeOf("UControl")) static_cast<UControl*>(v)->getValue()->removeDependent(this);
  }
  if (bitmaps_) bitmaps_->dropReference();
}

void URadioGroupControl::buildMembers() {
  if (!getValue()->isTypeOf("UStringListValue")) return;
  auto* list = static_cast<UStringListValue*>(getValue());
  // One member per string; an empty list builds none (no division by zero).
  const int32 n = list->countStrings();
  if (n <= 0) return;
  const bool horizontal = (orientation_ & kHorizontal) != 0;
  const URect& f = getFrame();
  // Whole-pixel division: a width of 100 with three strings gives 33 per member, at 0 to 33, 33 to
  // 66 and 66 to 99, and the last pixel stays uncovered.
  const int32 extent = (horizontal ? f.getWidth() : f.getHeight()) / n;
  for (int32 i = 0; i < n; ++i) {
    const URect item = horizontal ? URect(i * extent, 0, (i + 1) * extent, f.getHeight())
                                  : URect(0, i * extent, f.getWidth(), (i + 1) * extent);
    UControl* member = nullptr;
    // The choice is made per member: an index without a bitmap falls back to a radio button with
    // the string as its text.
    UBitmap* bitmap = bitmaps_ ? bitmaps_->at(i) : nullptr;
    if (bitmap) {
      member = new (std::nothrow) USwitch(URect(item.left, item.top, item.left + 1, item.top + 1),
                                          bitmap, USwitchBase::kOnOff);
    } else {
      const char* text = list->getString(i);
      member = new (std::nothrow) URadioButton(item, nullptr, text ? text : "");
    }
    // A member that cannot be made is left out (its choice is not offered).
    if (!member) continue;
    member->getValue()->addDependent(this);
    addView(member);
  }
  // The member at the index starts on, as the value's own change would switch it.
  if (UControl* on = memberAt(list->getValue()))
    if (on->getValue()->getValue() == on->getValue()->getMin())
      on->getValue()->setValue(on->getValue()->getMax());
}

UControl* URadioGroupControl::memberAt(int32 n) const { return nthControl(*this, n); }

// Counts as nthControl does, skipping views that are not controls, so the result can be passed
// straight to memberAt.
int32 URadioGroupControl::positionOfControlWith(const CmObject* value) const {
  for (int32 i = 0, k = 0; i < countSubviews(); ++i) {
    UView* v = getSubview(i);
    if (!v || !v->isTypeOf("UControl")) continue;
    if (static_cast<UControl*>(v)->getValue() == value) return k;
    ++k;
  }
  return -1;
}

void URadioGroupControl::update(CmObject* changedObject, int32 message) {
  UValue* own = getValue();
  if (changedObject == own) {
    if (message != UValue::kDestroyed) {
      // Only the member at the index is switched on here. The others go off when that member's
      // change comes back through update, where the index already matches and is not written
      // again.
      if (UControl* m = memberAt(own->getValue()))
        if (m->getControlValue() == m->getMinimum())
          m->getValue()->getInterface()->setValue(m->getMaximum());
    }
    UControl::update(changedObject, message);
    return;
  }
  if (!isValue(changedObject)) {
    UControl::update(changedObject, message);
    return;
  }
  const int32 i = positionOfControlWith(changedObject);
  if (i < 0) return;
  UControl* member = memberAt(i);
  if (message == UValue::kDestroyed) {
    changedObject->removeDependent(this);
    // The list's reference goes with the removal, the adopted one here.
    if (removeView(member)) member->dropReference();
    return;
  }
  if (message != UValue::kChanged || member->getControlValue() <= member->getMinimum()) return;
  // The others go off before the index is written, so when the index change comes back the member
  // at it is already on and nothing more is switched. The loop ends at the first null from
  // memberAt.
  for (int32 k = 0; UControl* other = memberAt(k); ++k)
    if (other != member) other->setControlValue(other->getMinimum());
  if (own->getValue() != i) own->getInterface()->setValue(i);
}
