/*
 * Ties a key to a command named by category and name, and lets two such objects be matched or
 * ordered. The constructor stores the key and also a code derived from its normalized form.
 * Matching and ordering look only at category and name, so two objects with different keys can be
 * equal.
 */
#include "GKeyCommand.h"
#include "FClass.h"
#include <cctype>

namespace {
CmObject* newKeyCommand() { return new (std::nothrow) GKeyCommand; }
} // namespace

CM_DEFINE_CLASS(GKeyCommand, CmObject, newKeyCommand, 0)

GKeyCommand::GKeyCommand(const char* category, const char* name, const UKeyCode& key)
    : key_(key),
      code_(normalCode(key)),
      category_(category ? category : ""),
      name_(name ? name : "") {
  // code_ was built from the key as passed in, so this changes key_ alone: 'S' is kept as 's'.
  if (key_.character >= 'A' && key_.character <= 'Z')
    key_.character = static_cast<uint8>(std::tolower(key_.character));
}

uint32 GKeyCommand::normalCode(const UKeyCode& key) {
  UKeyCode normal = key;
  normal.normalize();
  return normal.getCode();
}

int32 GKeyCommand::compareNames(const FString& categoryA, const FString& nameA,
                                const FString& categoryB, const FString& nameB) {
  const int32 c = categoryA.compare(categoryB, 0);
  return c != 0 ? c : nameA.compare(nameB, 0);
}

bool GKeyCommand::isFor(const char* category, const char* name) const {
  return category_.compare(category ? category : "", 0) == 0 &&
         name_.compare(name ? name : "", 0) == 0;
}

bool GKeyCommand::isEqual(const CmObject* other) const {
  if (!other || !other->isTypeOf("GKeyCommand")) return false;
  const auto* k = static_cast<const GKeyCommand*>(other);
  return isFor(k->category_.text(), k->name_.text());
}

int32 GKeyCommand::compare(const CmObject* other) const {
  // Null or an object of a foreign type ranks below this one.
  if (!other || !other->isTypeOf("GKeyCommand")) return 1;
  const auto* k = static_cast<const GKeyCommand*>(other);
  return compareNames(category_, name_, k->category_, k->name_);
}
