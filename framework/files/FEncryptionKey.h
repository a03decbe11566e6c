// A key for an enciphering compression engine: a run of bytes with a hexadecimal text form
// and a random generator. FEncryptionKeyList is a named set of keys read from key files
// ("Key File", extension "key") in a folder or from binary values in the registry. Both
// sources hold the keys in the clear; the framework never writes keys back. One thread at
// a time.
#pragma once
#include "CmBuffer.h"
#include "CmDictionary.h"
#include "CmObject.h"
#include "FString.h"

class FPath;

class FEncryptionKey : public CmObject {
public:
  // Key files and registry values longer than this are not keys.
  static constexpr int32 kMaxStoredKey = 4096;
  static constexpr int32 kDefaultDigits = 32;

  FEncryptionKey();
  // length -1: up to the first zero byte; no bytes: an empty key.
  FEncryptionKey(const void* bytes, int32 length);
  FEncryptionKey(const FEncryptionKey& other);
  FEncryptionKey& operator=(const FEncryptionKey&) = delete;
  ~FEncryptionKey() override = default;
  CmObject* clone() const override;
  CM_DECLARE_CLASS

  // Same bytes for another key; identity for anything else.
  bool isEqual(const CmObject* other) const override;

  void setBytes(const void* bytes, int32 length);
  void setFromString(const char* text) { setBytes(text, -1); }
  void clear() { bytes_.setFillSize(0); }

  // Each byte as two lower-case digits ("%02x"); an empty key gives the empty text.
  FString& toHex(FString& text) const;
  // Two characters per byte, either letter case; a pair that reads as no number gives a
  // zero byte; an odd last character is a byte of its own ("a" gives 0x0a). length -1: up
  // to the zero byte. A null text or a length of 0 or less leaves the key empty. False only
  // when memory runs out (key empty).
  bool fromHex(const char* text, int32 length);
  // A key of digits / 2 bytes (rounded up; digits below 1 mean 32) from the system's
  // random source; false (key empty) when the source fails.
  bool generate(int32 digits);

  const uint8* getData() const { return reinterpret_cast<const uint8*>(bytes_.data()); }
  int32 getLength() const { return static_cast<int32>(bytes_.getFillSize()); }

private:
  CmBuffer bytes_;
};

class FEncryptionKeyList {
public:
  // An empty name becomes "Keys".
  explicit FEncryptionKeyList(const char* name = nullptr);
  FEncryptionKeyList(const FEncryptionKeyList&) = delete;
  FEncryptionKeyList& operator=(const FEncryptionKeyList&) = delete;
  ~FEncryptionKeyList() = default;

  const FString& getName() const { return name_; }
  // The key stored under the name (no new reference), or null.
  FEncryptionKey* find(const char* name) const;
  // Stores a copy of key under name, replacing a key of an equal name.
  bool add(const char* name, const FEncryptionKey& key);
  int32 count() const { return keys_.count(); }

  // Every file of the key file type in the folder whose size is 1 to 4096 bytes becomes a
  // key named after the file without extension. Answers the number of keys held.
  int32 loadFolder(FPath* folder);
  // Every binary value of 1 to 4096 bytes under HKEY_LOCAL_MACHINE\Software\<company>\<list
  // name> becomes a key named after the value. Answers the number of keys held.
  int32 loadRegistry();

private:
  FString name_;
  CmDictionary keys_;
};
