// A controller that holds named values: the view builder and the controls find them by
// name (exact, case-sensitive; an empty name is never found), the owner by tag. The
// container keeps one reference on each value.
#pragma once
#include "CmString.h"
#include "CmTArray.h"
#include "IController.h"
#include "UValue.h"

class FDefaults;
class FAttributes;

class UValueContainer : public IController {
public:
  UValueContainer() = default;
  UValueContainer(const UValueContainer&) = delete;
  UValueContainer& operator=(const UValueContainer&) = delete;
  ~UValueContainer() override;

  UValue* getValue(const char* name) override;

  // Takes over the caller's reference. With a target the value's command becomes the
  // target (not owned), else the tag is set. Answers the value (null when it is null or
  // the container could not take it; the value is then released).
  [[nodiscard]] UValue* addValue(UValue* value, CmObject* target, int32 tag, const char* name);
  UValue* addNamedValue(UValue* value, const char* name);
  // New values of the kinds; the container holds the only reference.
  UValue* addBoolValue(CmObject* target, int32 tag, const char* name);
  // A switch whose target is the command manager's command (none when it is not
  // registered), tag 0.
  UValue* addCommandValue(const char* category, const char* commandName, const char* name);
  UValue* addStringValue(CmObject* target, int32 tag, const char* name);
  UValue* addStringListValue(CmObject* target, int32 tag, const char* name);
  UValue* addValueProxy(CmObject* target, int32 tag, const char* name);
  UValue* addAliasValue(CmObject* target, int32 tag, const char* name);
  UValue* addIntValue(int32 minimum, int32 maximum, CmObject* target, int32 tag, const char* name);
  UValue* addIntDefValue(int32 minimum, int32 maximum, int32 defaultValue, CmObject* target,
                         int32 tag, const char* name);
  UValue* addFloatValue(float minimum, float maximum, CmObject* target, int32 tag,
                        const char* name);
  UValue* addFloatDefValue(float minimum, float maximum, float defaultValue, CmObject* target,
                           int32 tag, const char* name);

  int32 countValues() const { return values_.count(); }
  UValue* valueAt(int32 index) const;
  int32 indexOfValue(const UValue* value) const;
  void removeAllValues();
  // Null when the name at the index is empty (or there is no such index).
  const char* getValueName(int32 index) const;
  // The name of a held value ("" when it has none); null when it is not held.
  const char* findValueName(const UValue* value) const;

  // By name; nothing (or 0) when no value has the name or the kind does not match.
  int32 getIntValue(const char* name);
  void setIntValue(const char* name, int32 v);
  void changeIntValue(const char* name, int32 v);
  float getFloatValue(const char* name);
  void setFloatValue(const char* name, float x);
  void setStringValue(const char* name, const char* text);
  void setValueEnabled(const char* name, bool on);
  bool getValueText(const char* name, FString& text);
  void setValueText(const char* name, const char* text);
  void toggleValue(const char* name);

  // By tag.
  UValue* findEntry(int32 tag) const;
  UValue* findProxy(int32 tag) const;
  int32 getValueOf(int32 tag) const;
  void setValueOf(int32 tag, int32 v);
  void changeValueOf(int32 tag, int32 v);
  float getNormalizedOf(int32 tag) const;
  void setNormalizedOf(int32 tag, float x);
  // -1 when none or not floating.
  float getFloatOf(int32 tag) const;
  void setFloatOf(int32 tag, float x);
  void setStringOf(int32 tag, const char* text);
  void setEnabledOf(int32 tag, bool on);
  bool getTextOf(int32 tag, FString& text) const;
  void setTextOf(int32 tag, const char* text);
  void toggleOf(int32 tag);

  void enableAll(bool on);

  // From and into a defaults group: strings as strings, floats as floats, others as
  // integers. Key null: the value's name. loadAllValues stops at the first missing entry.
  [[nodiscard]] bool loadValue(const char* name, FDefaults& defaults, const char* key);
  bool loadAllValues(FDefaults& defaults);
  bool storeValue(const char* name, FDefaults& defaults, const char* key);
  bool storeAllValues(FDefaults& defaults);
  // The same against an attribute set; missing entries are skipped.
  bool loadAllAttributes(FAttributes& attributes);
  bool storeAllAttributes(FAttributes& attributes);

private:
  CmTArray<UValue*> values_{0, 10};
  CmTArray<CmString*> names_{0, 10};
};
