// A 16-byte id as a framework object, with its hexadecimal and short text forms.
#pragma once
#include "CmObject.h"
#include "FString.h"
#include "FUID.h"

class CmUID : public CmObject {
public:
  CmUID() = default;
  explicit CmUID(const TUID bytes);
  CmUID(uint32 l1, uint32 l2, uint32 l3, uint32 l4);
  explicit CmUID(const CmUID* other);
  CmUID(const CmUID& other);
  ~CmUID() override = default;
  CmObject* clone() const override;
  bool isEqual(const CmObject* other) const override;
  bool readFrom(FArchive& archive) override;
  bool writeTo(FArchive& archive) const override;
  // The id's text form as the attribute "GUID"; loading answers the text parser's result.
  bool storeAttributes(FAttributes& attributes) const override;
  bool loadAttributes(FAttributes& attributes) override;
  CM_DECLARE_CLASS

  const FUID& getUID() const { return uid_; }
  void setUID(const FUID& uid) { uid_ = uid; }

  // 32 upper-case hexadecimal digits, the bytes in order.
  FString toHex() const;
  // Reads at most 32 digits pairwise into the bytes; other characters count as 0.
  bool fromHex(const char* text);
  // The FUID text form.
  FString toString() const;
  // 26 characters of 5 bits each ("0"-"9", "A"-"V"), least significant bits first.
  FString toShortText() const;
  bool fromShortText(const char* text);

private:
  FUID uid_;
};
