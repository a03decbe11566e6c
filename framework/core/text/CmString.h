// A string that is also a framework object, so texts can live in containers, be compared,
// hashed and archived. Equality and order are those of the texts in the process-wide
// default case mode when the other object is a CmString too.
#pragma once
#include "CmObject.h"
#include "FString.h"

class CmContainer;

class CmString : public FString, public CmObject {
  CM_DECLARE_CLASS
public:
  CmString() = default;
  CmString(const char* text, int32 count = -1) : FString(text, count) {}
  CmString(int32 count, char c) : FString(FTypes::String(count, c)) {}
  CmString(const FTypes::String& other, int32 count = -1) : FString(other, count) {}
  CmString(const CmString& other) : FString(other), CmObject(other) {}
  explicit CmString(const StringRange& range) : FString(range) {}
  ~CmString() override = default;
  CmString& operator=(const CmString& other) {
    FString::operator=(other);
    return *this;
  }
  CmString& operator=(const char* text) {
    FString::operator=(text);
    return *this;
  }
  CmObject* clone() const override;
  static CmObject* create();

  bool isEqual(const CmObject* other) const override;
  int32 compare(const CmObject* other) const override;
  // h = (byte + 64 h) mod size over the text's bytes; 0 for no text.
  int32 hash(int32 size) const override;
  // The string stream form on the archive's stream.
  bool readFrom(FArchive& archive) override;
  bool writeTo(FArchive& archive) const override;
  // The text as the string attribute "s"; loading fails when it is missing.
  bool storeAttributes(FAttributes& attributes) const override;
  bool loadAttributes(FAttributes& attributes) override;

  using CmObject::release;
  using FString::isEqual;
  using FTypes::String::compare;
  using FTypes::String::readFrom;
  using FTypes::String::writeTo;
};

// Cuts the text at each separator into new CmStrings added to the container, which is put
// into mode 1; empty pieces (after trimming when asked) are dropped. Answers the
// container's count.
int32 SplitString(const char* text, CmContainer& container, char separator, bool trim);
