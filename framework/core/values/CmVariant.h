// The framework's dynamically typed value: empty, a 64-bit integer, a double, a text or an
// object. A text or object is either borrowed (the caller keeps it alive) or owned (bit
// 0x10: the variant frees the text, or drops one reference of the object, when the value
// changes or the variant ends). Every setter clears first, so an owned value is given up
// exactly once. Copies own their texts (duplicated) and objects (cloned). Conversions never
// fail loudly: unreadable texts read as 0. Reference counted like every object but mostly
// used as a local value; one thread at a time.
#pragma once
#include "CmObject.h"
#include "FString.h"

class FTaggedValue;
class UValue;

class CmVariant : public CmObject {
  CM_DECLARE_CLASS
public:
  enum Type : uint16 {
    kEmpty = 0x00,
    kInteger = 0x01,
    kObject = 0x02,
    kFloat = 0x04,
    kText = 0x08,
    kOwned = 0x10,
    kTypeMask = 0x0F
  };

  CmVariant() = default;
  CmVariant(int64 value);
  CmVariant(int32 value);
  CmVariant(double value);
  // A borrowed text.
  CmVariant(const char* text);
  CmVariant(const CmVariant& other);
  CmVariant& operator=(const CmVariant& other);
  ~CmVariant() override;
  CmObject* clone() const override;
  static CmObject* create();

  uint16 getTypeBits() const { return type_; }
  uint16 getType() const { return static_cast<uint16>(type_ & kTypeMask); }
  bool isEmpty() const { return getType() == kEmpty; }
  bool isOwned() const { return (type_ & kOwned) != 0; }

  // Gives up an owned text or object; the type becomes empty.
  void clear();
  void setOwned(bool owned);
  void setInt64(int64 value);
  void setFloat(double value);
  // Without copy (or for a null text) the pointer is borrowed; with copy an owned copy.
  void setString(const char* text, bool copy);
  // A borrowed non-null text becomes an owned copy.
  void makeOwned();
  // A framework object behind the interface is held borrowed; any other interface is
  // wrapped in an owned delegating object that holds one more reference of it.
  void setUnknown(FUnknown* unknown);
  // Holds an object; owned takes over one of the caller's references.
  void setObject(CmObject* object, bool owned);

  int64 getInt64() const;
  double getFloat() const;
  // The text pointer of a text value, else null.
  const char* getString() const;
  // The object when it is of the class, else null (no reference added).
  CmObject* getObject(const char* className) const;
  // Texts, numbers, CmString and CmTime objects; false (string unchanged) for the rest.
  bool toString(FString& text) const;
  // Passes the value into a value object of the application shell: an integer (its low 32
  // bits) as the value's integer, a double as a float value's float (truncated to an
  // integer for other values), a text through the value interface's text setter, anything
  // else as its text form. Defined by the application library.
  void toValue(UValue& value) const;
  // Fills a tagged value (not owned; texts and objects by pointer).
  void toTaggedValue(FTaggedValue& value) const;
  void fromTaggedValue(const FTaggedValue& value);

  bool isEqual(const CmObject* other) const override;
  int32 compare(const CmObject* other) const override;
  // "type", then by type "obj", "fValue", "str" or "lValue".
  bool storeAttributes(FAttributes& attributes) const override;
  // False when "type" is missing or names no single type.
  bool loadAttributes(FAttributes& attributes) override;

  // The operator kinds of the expression evaluator: 1 + 2 - 3 * 4 / 5 > 6 < 7 equal
  // 8 not equal 9 and 10 or 11 wildcard match (left text against the right as pattern,
  // ignoring case) 12 text concatenation; the empty value for any other kind.
  static CmVariant apply(int32 kind, const CmVariant& left, const CmVariant& right);

private:
  const char* textValue() const;
  CmObject* objectValue() const;
  void setText(char* text);
  void setObjectPointer(CmObject* object);

  uint16 type_ = kEmpty;
  union {
    int64 integer;
    double number;
    char* text;
    CmObject* object;
    uint8 bytes[8];
  } value_ = {0};
};

CmVariant operator+(const CmVariant& left, const CmVariant& right);
CmVariant operator-(const CmVariant& left, const CmVariant& right);
CmVariant operator*(const CmVariant& left, const CmVariant& right);
// 0.0 when the right reads as 0.
CmVariant operator/(const CmVariant& left, const CmVariant& right);
// Integers 1 or 0.
CmVariant operator>(const CmVariant& left, const CmVariant& right);
CmVariant operator<(const CmVariant& left, const CmVariant& right);
CmVariant operator&&(const CmVariant& left, const CmVariant& right);
CmVariant operator||(const CmVariant& left, const CmVariant& right);
CmVariant VariantEqual(const CmVariant& left, const CmVariant& right);
CmVariant VariantNotEqual(const CmVariant& left, const CmVariant& right);
