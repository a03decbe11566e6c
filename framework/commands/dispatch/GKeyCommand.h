// A key command: one key bound to a command (category and name). The key is kept as given,
// except that a capital character is stored as its small letter; the cached code is that
// of the normalised key and is what every key lookup compares. Key commands are ordered by
// category, then name (the key is not compared). User-interface thread only.
#pragma once
#include "CmObject.h"
#include "FString.h"
#include "UKeyCode.h"
#include <new>

class GKeyCommand : public CmObject {
public:
  GKeyCommand() = default;
  GKeyCommand(const char* category, const char* name, const UKeyCode& key);
  GKeyCommand(const GKeyCommand& other) = default;
  GKeyCommand& operator=(const GKeyCommand&) = delete;
  CM_DECLARE_CLASS
  CmObject* clone() const override { return new (std::nothrow) GKeyCommand(*this); }
  // Same category and name.
  bool isEqual(const CmObject* other) const override;
  // Category first, then name, by the default string comparison.
  int32 compare(const CmObject* other) const override;
  // The binary record: category and name as counted strings (a 32-bit length with the
  // terminating NUL, 0 for an empty text, then the bytes), then the character, the key code
  // and the modifier flags (one byte each). Reading refuses a string longer than 50,000
  // bytes and sets the archive's status on every failure; the code follows the key read.
  bool writeTo(FArchive& archive) const override;
  bool readFrom(FArchive& archive) override;

  const FString& getCategory() const { return category_; }
  const FString& getName() const { return name_; }
  void setName(const char* name) { name_ = name ? name : ""; }
  const UKeyCode& getKey() const { return key_; }
  UKeyCode getKeyCode() const { return key_; }
  uint32 getCode() const { return code_; }
  bool isFor(const char* category, const char* name) const;

  // The code of a key's normal form.
  static uint32 normalCode(const UKeyCode& key);
  // The order of (category, name) pairs.
  static int32 compareNames(const FString& categoryA, const FString& nameA,
                            const FString& categoryB, const FString& nameB);

private:
  UKeyCode key_;
  uint32 code_ = 0;
  FString category_;
  FString name_;
};
