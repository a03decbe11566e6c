/*
 * Fills keys from raw bytes, hexadecimal text or the system's random source, and gathers named
 * keys from a folder or the registry. setBytes(), fromHex() and generate() first empty the buffer
 * and empty it again when memory runs out, so no half-filled key is left. Both loaders read into
 * one buffer of kMaxStoredKey bytes, pass what they got to add(), which stores a copy, and zero
 * the buffer at the end.
 */
#include "FEncryptionKey.h"
#include "CmString.h"
#include "FClass.h"
#include "FFileIterator.h"
#include "FFileSystem.h"
#include "FFileType.h"
#include "FNPath.h"
#include "FRegistry.h"
#include "FStream.h"
#include "FSystemRandom.h"
#include <cstdio>
#include <cstring>
#include <new>
#include <vector>

namespace {
CmObject* newKey() { return new (std::nothrow) FEncryptionKey(); }

int32 lengthOf(const void* bytes, int32 length) {
  // Null bytes win over the length: a null pointer with a positive length still counts as 0.
  if (!bytes) return 0;
  if (length < 0) return static_cast<int32>(std::strlen(static_cast<const char*>(bytes)));
  return length;
}
} // namespace

CM_DEFINE_CLASS(FEncryptionKey, CmObject, newKey, 0)

FEncryptionKey::FEncryptionKey() { bytes_.setDelta(1); }

FEncryptionKey::FEncryptionKey(const void* bytes, int32 length) : FEncryptionKey() {
  setBytes(bytes, length);
}

FEncryptionKey::FEncryptionKey(const FEncryptionKey& other)
    : CmObject(other), bytes_(other.bytes_) {}

CmObject* FEncryptionKey::clone() const { return new (std::nothrow) FEncryptionKey(*this); }

bool FEncryptionKey::isEqual(const CmObject* other) const {
  if (!other || !other->isTypeOf("FEncryptionKey")) return CmObject::isEqual(other);
  const auto* key = static_cast<const FEncryptionKey*>(other);
  // Lengths are compared first, so memcmp() covers only bytes that both keys have and is skipped
  // for two empty keys.
  return key->getLength() == getLength() &&
         (getLength() == 0 ||
          std::memcmp(key->getData(), getData(), static_cast<size_t>(getLength())) == 0);
}

void FEncryptionKey::setBytes(const void* bytes, int32 length) {
  bytes_.setFillSize(0);
  const int32 n = lengthOf(bytes, length);
  // Out of memory leaves the key empty (length 0) rather than half set.
  if (n > 0 && !bytes_.append(bytes, static_cast<uint32>(n))) bytes_.setFillSize(0);
}

FString& FEncryptionKey::toHex(FString& text) const {
  text = "";
  static const char kDigits[] = "0123456789abcdef";
  const uint8* data = getData();
  for (int32 i = 0; i < getLength(); ++i) {
    // The high half comes first: 0x3f gives 3 and 15, the characters '3' and 'f'.
    const char pair[3] = {kDigits[data[i] >> 4], kDigits[data[i] & 15], 0};
    text += pair;
  }
  return text;
}

bool FEncryptionKey::fromHex(const char* text, int32 length) {
  bytes_.setFillSize(0);
  const int32 n = lengthOf(text, length);
  if (n <= 0) return true;
  // An odd count makes the last character a byte of its own: nothing beyond the length is
  // read.
  for (int32 i = 0; i < n; i += 2) {
    const char pair[3] = {text[i], i + 1 < n ? text[i + 1] : '\0', 0};
    unsigned int value = 0;
    // sscanf() stops at the first character that is no hexadecimal digit, so "1g" gives 0x01,
    // while "g1" reads nothing and gives 0x00. The text "a1b" becomes the bytes 0xa1 and 0x0b.
    if (std::sscanf(pair, "%x", &value) != 1) value = 0;
    if (!bytes_.appendByte(static_cast<char>(value & 0xFF))) {
      bytes_.setFillSize(0);
      return false;
    }
  }
  return true;
}

bool FEncryptionKey::generate(int32 digits) {
  if (digits < 1) digits = kDefaultDigits;
  bytes_.setFillSize(0);
  // Halving first and adding the remainder rounds up without the overflow that digits + 1 would
  // have at the largest int32: 32 digits give 16 bytes, 5 give 3.
  const int32 n = digits / 2 + digits % 2;
  std::vector<uint8> random(static_cast<size_t>(n));
  if (!FillSystemRandom(random.data(), n)) return false;
  const bool ok = bytes_.append(random.data(), static_cast<uint32>(n));
  std::memset(random.data(), 0, random.size());
  if (!ok) bytes_.setFillSize(0);
  return ok;
}

FEncryptionKeyList::FEncryptionKeyList(const char* name) : name_(name && *name ? name : "Keys") {
  keys_.setOwnership(CmContainer::kOwning);
}

FEncryptionKey* FEncryptionKeyList::find(const char* name) const {
  if (!name) return nullptr;
  CmString probe(name);
  // A temporary CmString is enough for the look-up. The key found stays the list's, so a later
  // add() under the same name may end it.
  return static_cast<FEncryptionKey*>(keys_.valueFor(&probe));
}

bool FEncryptionKeyList::add(const char* name, const FEncryptionKey& key) {
  if (!name) return false;
  CmString probe(name);
  // The old pair goes before the copy is made, so when memory runs out below, the name is left
  // without a key.
  keys_.remove(&probe);
  auto* copy = static_cast<FEncryptionKey*>(key.clone());
  auto* keyName = new (std::nothrow) CmString(name);
  if (copy && keyName && keys_.addAssociation(keyName, copy)) return true;
  if (copy) copy->release();
  if (keyName) keyName->release();
  return false;
}

int32 FEncryptionKeyList::loadFolder(FPath* folder) {
  if (!folder || !gFileSystem) return count();
  FFileIterator* iterator = gFileSystem->newIterator(folder);
  if (!iterator) return count();
  std::vector<char> buffer(FEncryptionKey::kMaxStoredKey);
  iterator->rewind();
  while (FPath* entry = iterator->next()) {
    if (!entry->isFile()) continue;
    FString extension;
    entry->getExtension(extension);
    const FFileType probe(nullptr, nullptr, extension.text(), extension.text(), nullptr);
    if (extension.isEmpty() || !probe.matches(gFileTypeKeyFile)) continue;
    FString name;
    entry->getNameWithoutExtension(name);
    FStream* stream =
        gFileSystem->openStream(entry, FFileSystem::kRead | FFileSystem::kShareRead, nullptr);
    if (!stream) continue;
    const int64 size = gFileSystem->getStreamSize(stream);
    // Tested before reading, because a read limited to the buffer would cut a longer file to a key
    // that looks whole.
    if (size > 0 && size <= FEncryptionKey::kMaxStoredKey) {
      const int64 got = stream->read(buffer.data(), FEncryptionKey::kMaxStoredKey);
      if (got > 0) add(name.text(), FEncryptionKey(buffer.data(), static_cast<int32>(got)));
    }
    gFileSystem->closeStream(stream);
  }
  iterator->release();
  std::memset(buffer.data(), 0, buffer.size());
  return count();
}

int32 FEncryptionKeyList::loadRegistry() {
  FString keyText;
  keyText.printf("Software\\%s\\%s", FNPath::getCompanyName().text(), name_.text());
  const FPath keyPath(keyText.text(), FPath::kFolder);
  std::vector<char> buffer(FEncryptionKey::kMaxStoredKey);
  FPath value;
  // The first index that yields no value ends the loop; a value for which readBinary() gives no
  // bytes is skipped and the index still moves on.
  for (int32 index = 0; gRegistry.enumerate(value, FRegistry::kLocalMachine, keyPath, index, true);
       ++index) {
    const int32 got = gRegistry.readBinary(FRegistry::kLocalMachine, value, buffer.data(),
                                           FEncryptionKey::kMaxStoredKey);
    if (got > 0) add(value.name().text(), FEncryptionKey(buffer.data(), got));
  }
  std::memset(buffer.data(), 0, buffer.size());
  return count();
}
