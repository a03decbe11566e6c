// Values that stand for another value, their target, which can be exchanged while controls
// stay bound to the proxy. UValueProxy also takes the target's command and tag as its own;
// UAliasValue keeps its own; UValueSelector picks its target from a list of candidates by
// an index value of its own. A proxy holds a reference on its target and is its dependent.
#pragma once
#include "CmTArray.h"
#include "UValue.h"

class UValueProxy : public UValue {
public:
  explicit UValueProxy(UValue* target = nullptr);
  UValueProxy(const UValueProxy& other);
  ~UValueProxy() override;
  CM_DECLARE_CLASS
  CmObject* clone() const override { return new (std::nothrow) UValueProxy(*this); }

  tresult queryInterface(const TUID iid, void** obj) override;
  void update(CmObject* changedObject, int32 message) override;

  virtual void setTarget(UValue* value);
  virtual void setTargetCommand(CmObject* command, int32 tag);
  UValue* getTarget() const { return target_; }

  void setTag(int32 tag) override;
  void setValue(int32 v) override;
  int32 getValue() const override;
  int32 getMin() const override;
  void setMin(int32 m) override;
  int32 getMax() const override;
  void setMax(int32 m) override;
  int32 clamp(int32 v) const override;
  void setNormalized(float x) override;
  void setNotify(bool notify) override;
  void setImmediateNotify(bool immediate) override;
  void decrement() override;
  void increment() override;
  void setFrom(UValue* other) override;
  bool resetToDefault() override;
  bool getDefault(int32& out) const override;
  bool setDefault(int32 v) override;
  void notifyCommand() override;
  void beginEdit() override;
  void endEdit() override;
  bool isEditWrapped() const override;
  void setEditWrapped(bool on) override;
  bool isStepped() const override;
  void setStepped(bool on) override;
  bool isEditing() const override;
  void setEditing(bool on) override;
  void toString(FString& text) const override;
  void formatText(FString& text, int32 options) const override;
  void setStyle(int32 style) override;
  int32 getStyle() const override;

  void setValueNotifying(int32 v) override;
  void setTextNotifying(const char* text) override;
  int32 getKind() const override;
  void setEnabled(bool enabled) override;
  bool isEnabled() const override;
  float getFloatValue() const override;
  void setFloatValue(float x, bool notify) override;
  float getFloatMin() const override;
  float getFloatMax() const override;
  void setFloatMin(float x) override;
  void setFloatMax(float x) override;
  float getNormalized() const override;

protected:
  // Leaves the old target and takes the new one; with takeCommand the proxy's own command
  // follows the target's.
  void retarget(UValue* value, bool takeCommand);

  UValue* target_ = nullptr;
};

class UAliasValue : public UValueProxy {
public:
  explicit UAliasValue(UValue* target = nullptr);
  UAliasValue(const UAliasValue& other);
  ~UAliasValue() override;
  CM_DECLARE_CLASS
  CmObject* clone() const override { return new (std::nothrow) UAliasValue(*this); }

  void setTag(int32 tag) override { tag_ = tag; }
  void setTarget(UValue* value) override { retarget(value, false); }
  void setTargetCommand(CmObject* command, int32 tag) override;
};

class UValueSelector : public UValueProxy {
public:
  UValueSelector();
  UValueSelector(const UValueSelector& other);
  ~UValueSelector() override;
  CM_DECLARE_CLASS
  CmObject* clone() const override { return new (std::nothrow) UValueSelector(*this); }

  void update(CmObject* changedObject, int32 message) override;
  // Appends a candidate (reference added); the index range follows the list.
  void addValue(UValue* value);
  UIntValue* getIndexValue() const { return index_; }
  int32 countValues() const { return candidates_.count(); }

private:
  UIntValue* index_ = nullptr;
  CmTArray<UValue*> candidates_;
};
