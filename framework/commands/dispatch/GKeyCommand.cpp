/*
 * Binds one key to a command named by category and name, and stores the binding as a binary
 * record. The constructor and readFrom both take the code from the key before a capital is
 * lowered, so normalize sees the character as given. Equality and order look at the two names and
 * leave the key out.
 */
#include "GKeyCommand.h"
#include "FArchive.h"
#include "FClass.h"
#include "FStream.h"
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
  // Only 'A' to 'Z' change here, 65 becoming 97 for instance; code_ is already set by then.
  if (key_.character >= 'A' && key_.character <= 'Z')
    key_.character = static_cast<uint8>(std::tolower(key_.character));
}

uint32 GKeyCommand::normalCode(const UKeyCode& key) {
  // Normalising a copy leaves the caller's key in its own form.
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
  // The class check must come before the static_cast, which checks nothing itself.
  if (!other || !other->isTypeOf("GKeyCommand")) return false;
  const auto* k = static_cast<const GKeyCommand*>(other);
  return isFor(k->category_.text(), k->name_.text());
}

int32 GKeyCommand::compare(const CmObject* other) const {
  if (!other || !other->isTypeOf("GKeyCommand")) return 1;
  const auto* k = static_cast<const GKeyCommand*>(other);
  return compareNames(category_, name_, k->category_, k->name_);
}

bool GKeyCommand::writeTo(FArchive& archive) const {
  FStream* stream = archive.getStream();
  // The chain stops at the first failure, so a failed write can leave part of a record in the
  // stream.
  const bool ok = stream && category_.store(archive) && name_.store(archive) &&
                  stream->writeUChar8(key_.character) && stream->writeUChar8(key_.virtualKey) &&
                  stream->writeUChar8(key_.modifiers);
  if (!ok) archive.setStatus(FArchive::kStreamError);
  return ok;
}

bool GKeyCommand::readFrom(FArchive& archive) {
  FStream* stream = archive.getStream();
  // The key bytes go into a local array first, so a short read leaves key_ and code_ as they were,
  // though category_ and name_ may already be replaced.
  uint8 bytes[3] = {0, 0, 0};
  const bool ok = stream && category_.load(archive) && name_.load(archive) &&
                  stream->readUChar8(bytes[0]) && stream->readUChar8(bytes[1]) &&
                  stream->readUChar8(bytes[2]);
  if (!ok) {
    archive.setStatus(FArchive::kStreamError);
    return false;
  }
  key_.assignBytes(bytes[0], bytes[1], bytes[2]);
  code_ = normalCode(key_);
  if (key_.character >= 'A' && key_.character <= 'Z')
    key_.character = static_cast<uint8>(std::tolower(key_.character));
  return true;
}
