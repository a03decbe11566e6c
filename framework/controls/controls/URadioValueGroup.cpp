/*
 * Keeps a set of value objects exclusive without any views, and hands them out by name to whoever
 * binds controls to them. The member list and the strings of the index value grow together in
 * addMember, so a position means the same in both. Changes arrive in update: one from the index
 * switches a member on, one from a member switches the others off and stores its position.
 */
#include "URadioValueGroup.h"
#include "FClass.h"
#include "UStringValue.h"
#include "UValue.h"
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>

namespace {
CmObject* newRadioValueGroup() { return new (std::nothrow) URadioValueGroup; }

// A whole decimal integer (optional sign, digits only, in the 32-bit range).
bool readDecimal(const char* text, int32& out) {
  if (!text || !*text) return false;
  const char* p = text;
  if (*p == '-' || *p == '+') ++p;
  // strtol would skip leading blanks, so the first character after the sign is checked here, and
  // the end pointer below rejects trailing text: "12" passes, " 12" and "12a" do not.
  if (*p < '0' || *p > '9') return false;
  char* end = nullptr;
  // strtol sets errno on overflow but does not clear it on success, so an old error would look
  // like a new one.
  errno = 0;
  const long v = std::strtol(text, &end, 10);
  if (errno != 0 || *end != '\0' || v < INT_MIN || v > INT_MAX) return false;
  out = static_cast<int32>(v);
  return true;
}
} // namespace

CM_DEFINE_CLASS(URadioValueGroup, CmObject, newRadioValueGroup, 0)

// Without memory for the index the group takes no members and has no "index" value.
URadioValueGroup::URadioValueGroup() : index_(new (std::nothrow) UStringListValue) {
  members_.setOwnership(CmContainer::kSharing);
  if (index_) index_->setCommand(this, kIndexTag, false);
}

URadioValueGroup::URadioValueGroup(const URadioValueGroup& other)
    : CmObject(other), IController(other), index_(other.index_) {
  members_.setOwnership(CmContainer::kSharing);
  for (int32 i = 0; i < other.members_.count(); ++i) {
    CmObject* m = other.members_.at(i);
    members_.append(m);
    m->addDependent(this);
  }
  if (index_) index_->addReference();
}

URadioValueGroup::~URadioValueGroup() {
  for (int32 i = 0; i < members_.count(); ++i) members_.at(i)->removeDependent(this);
  members_.removeAll();
  // A copy shares the index value, so the command link is cut only by the group it points to; a
  // copy that goes away leaves it in place.
  if (index_ && index_->getCommand() == this) index_->setCommand(nullptr, kIndexTag, false);
  if (index_) index_->dropReference();
}

UValue* URadioValueGroup::memberAt(int32 n) const {
  if (n < 0 || n >= members_.count()) return nullptr;
  return static_cast<UValue*>(members_.at(n));
}

int32 URadioValueGroup::positionOf(const CmObject* value) const {
  for (int32 i = 0; i < members_.count(); ++i)
    if (members_.at(i) == value) return i;
  return -1;
}

bool URadioValueGroup::addMember(UValue* value, const char* name) {
  // A value is a member once: a second entry would never be switched by its position.
  if (!value || !index_ || positionOf(value) >= 0) return false;
  members_.append(value);
  value->addDependent(this);
  char number[16];
  if (!name || !*name) {
    // The member is already appended, so count minus one is its own position: the third member
    // without a name becomes "2".
    std::snprintf(number, sizeof number, "%d", static_cast<int>(members_.count() - 1));
    name = number;
  }
  index_->getStringList()->addString(name);
  return true;
}

UValue* URadioValueGroup::getValue(const char* name) {
  if (!name) return nullptr;
  if (std::strcmp(name, "index") == 0) return index_;
  int32 n = 0;
  // A negative number such as "-1" is read as valid, then memberAt turns it into null.
  if (readDecimal(name, n)) return memberAt(n);
  return nullptr;
}

void URadioValueGroup::update(CmObject* changedObject, int32 message) {
  if (message != UValue::kChanged || !changedObject || !changedObject->isTypeOf("UValue")) return;
  if (changedObject == index_) {
    if (UValue* m = memberAt(index_->getValue())) m->getInterface()->setValue(m->getMax());
    return;
  }
  const int32 i = positionOf(changedObject);
  if (i < 0) return;
  UValue* member = memberAt(i);
  // A member going off leaves the index and the others alone, which also ends the reports caused
  // by the loop below.
  if (member->getValue() == member->getMin()) return;
  for (int32 k = 0; k < members_.count(); ++k)
    if (k != i) memberAt(k)->setValue(memberAt(k)->getMin());
  if (index_) index_->setValue(i);
}
