// Values: the small reference-counted objects that hold one setting of the user interface.
// Two parties hear of a change: the dependents (controls, proxies, linkers) through the
// dependency manager with message 1 (at once with the immediate flag, else deferred to the
// event loop, never while muted), and the command object, which is told only by the
// notifying operations (the IValue forms, the steps, resetToDefault, setFrom and the
// change... forms of the kinds), never by a plain setValue. UValue itself is the boolean
// value; the kinds derive from it. User-interface thread only.
#pragma once
#include "CmObject.h"
#include "FString.h"
#include "IValue.h"
#include <new>

class UValue : public CmObject {
public:
  static constexpr int32 kChanged = 1;
  static constexpr int32 kDestroyed = 2;
  // Flag word.
  static constexpr uint32 kStyleMask = 0xF;
  static constexpr uint32 kOwnsCommand = 0x20;
  static constexpr uint32 kOn = 0x100;
  static constexpr uint32 kEnabled = 0x200;
  static constexpr uint32 kEditing = 0x400;
  static constexpr uint32 kMuted = 0x800;
  static constexpr uint32 kImmediate = 0x1000;
  static constexpr uint32 kEditWrapped = 0x2000;
  static constexpr uint32 kSteppedFlag = 0x8000;
  static constexpr uint32 kSendsEdits = 0x10000;
  // Styles (the low 4 bits).
  static constexpr int32 kToggle = 1;
  static constexpr int32 kRange = 2;
  static constexpr int32 kList = 3;
  static constexpr int32 kReversed = 4;
  // getKind.
  static constexpr int32 kBoolKind = 0;
  static constexpr int32 kIntKind = 1;
  static constexpr int32 kFloatKind = 2;
  static constexpr int32 kStringKind = 3;

  UValue();
  UValue(const UValue& other);
  UValue& operator=(const UValue&) = delete;
  ~UValue() override;
  CM_DECLARE_CLASS
  CmObject* clone() const override { return new (std::nothrow) UValue(*this); }

  // The value just made, or where it could not be made (null) the stand-in: one disabled
  // value in static storage, shared and never destroyed, with a reference for the caller.
  // A control whose own value finds no memory shows the stand-in, disabled.
  static UValue* orStandIn(UValue* made);

  tresult queryInterface(const TUID iid, void** obj) override;
  void changed(int32 message) override;
  bool readFrom(FArchive& archive) override;
  bool writeTo(FArchive& archive) const override;
  bool storeAttributes(FAttributes& a) const override;
  bool loadAttributes(FAttributes& a) override;

  // The command object and the tag it is told with. With owns the value takes over the
  // caller's reference and drops it when the command is replaced or the value goes.
  virtual void setCommand(CmObject* command, int32 tag, bool owns);
  virtual void setTag(int32 tag) { tag_ = tag; }
  // Plain changes: announced to the dependents when they differ; the command is not told.
  virtual void setValue(int32 v);
  virtual int32 getValue() const { return (flags_ & kOn) ? 1 : 0; }
  virtual int32 getMin() const { return 0; }
  virtual void setMin(int32) {}
  virtual int32 getMax() const { return 1; }
  virtual void setMax(int32) {}
  // Raised to the minimum, then lowered to the maximum (the maximum wins).
  virtual int32 clamp(int32 v) const;
  virtual void setNormalized(float x);
  // False mutes the value: its changes are not announced.
  virtual void setNotify(bool notify);
  virtual void setImmediateNotify(bool immediate);
  // One step; nothing at the ends; the command is told.
  virtual void decrement();
  virtual void increment();
  virtual void setFrom(UValue* other);
  // False when the value has no default.
  virtual bool resetToDefault();
  virtual bool getDefault(int32& out) const;
  virtual bool setDefault(int32 v);
  // The command's update(this, 1), when there is a command.
  virtual void notifyCommand();
  virtual void beginEdit();
  virtual void endEdit();
  virtual bool isEditWrapped() const { return (flags_ & kEditWrapped) != 0; }
  virtual void setEditWrapped(bool on) { setFlag(kEditWrapped, on); }
  virtual bool isStepped() const { return (flags_ & kSteppedFlag) != 0; }
  virtual void setStepped(bool on) { setFlag(kSteppedFlag, on); }
  virtual bool isEditing() const { return (flags_ & kEditing) != 0; }
  virtual void setEditing(bool on) { setFlag(kEditing, on); }
  // The text the value would show at a position or value; nobody hears of the round trip.
  virtual void textForNormalized(float x, FString& text);
  virtual void textForValue(int32 v, FString& text);
  virtual void toString(FString& text) const;
  virtual void formatText(FString& text, int32 options) const;
  virtual void setStyle(int32 style);
  virtual int32 getStyle() const { return static_cast<int32>(flags_ & kStyleMask); }

  // The operations of the IValue table that the kinds and proxies give their own form.
  // The editing entries: what a user's change goes through (the command is told).
  virtual void setValueNotifying(int32 v);
  virtual void setTextNotifying(const char* text);
  virtual int32 getKind() const { return kBoolKind; }
  virtual void setEnabled(bool enabled);
  virtual bool isEnabled() const { return (flags_ & kEnabled) != 0; }
  virtual float getFloatValue() const { return static_cast<float>(getValue()); }
  virtual void setFloatValue(float x, bool notify);
  virtual float getFloatMin() const { return static_cast<float>(getMin()); }
  virtual float getFloatMax() const { return static_cast<float>(getMax()); }
  virtual void setFloatMin(float x) { setMin(static_cast<int32>(x)); }
  virtual void setFloatMax(float x) { setMax(static_cast<int32>(x)); }
  virtual float getNormalized() const;
  // The IValue forms built on the ones above.
  void setValueNotify(int32 v, bool notify);
  void setNormalizedNotify(float x, bool notify);
  void setTextNotify(const char* text, bool notify);
  void getText(char* buffer) const;
  void getTextSized(char* buffer, int32* size) const;
  // Wraps an outside object in a UPlugTarget and makes it the (owned) command.
  void setPlugTarget(FUnknown* target, int32 tag);

  int32 getTag() const { return tag_; }
  CmObject* getCommand() const { return command_; }
  uint32 getFlags() const { return flags_; }
  bool isMuted() const { return (flags_ & kMuted) != 0; }
  bool sendsEdits() const { return (flags_ & kSendsEdits) != 0; }
  void setSendsEdits(bool on) { setFlag(kSendsEdits, on); }
  // The translated "Yes" or "No" by the boolean state.
  void yesNoText(FString& text) const;
  // The IValue table of this value, without a reference.
  IValue* getInterface() { return &interface_; }
  // Names the earlier layer used for the integer state.
  int32 getIntValue() const { return getValue(); }
  void setIntValue(int32 v) { setValue(v); }

  // The IValue of a value object for outside callers, with a reference added: the answer
  // of the wrapper registered for the object's class when there is one, else the value's
  // own; null for anything that is neither.
  static IValue* getValueInterface(CmObject* object);

protected:
  void setFlag(uint32 flag, bool on) { flags_ = on ? (flags_ | flag) : (flags_ & ~flag); }
  // The edit-bracket message to the command.
  void sendEditMessage(const char* name);

  uint32 flags_ = 0x201;
  int32 tag_ = 0;
  CmObject* command_ = nullptr;

private:
  class Interface final : public IValue {
  public:
    explicit Interface(UValue& owner) : owner_(owner) {}
    tresult queryInterface(const TUID iid, void** obj) override {
      return owner_.queryInterface(iid, obj);
    }
    int32 addRef() override { return owner_.addReference(); }
    int32 release() override { return owner_.dropReference(); }
    void getText(char* buffer) override { owner_.getText(buffer); }
    void setText(const char* text) override { owner_.setTextNotifying(text); }
    int32 getValue() override { return owner_.getValue(); }
    void setValue(int32 v) override { owner_.setValueNotifying(v); }
    int32 getMin() override { return owner_.getMin(); }
    int32 getMax() override { return owner_.getMax(); }
    void setTarget(FUnknown* target, int32 tag) override { owner_.setPlugTarget(target, tag); }
    int32 getKind() override { return owner_.getKind(); }
    int32 getTag() override { return owner_.getTag(); }
    void setNotify(bool notify) override { owner_.setNotify(notify); }
    void setEnabled(bool enabled) override { owner_.setEnabled(enabled); }
    bool isEnabled() override { return owner_.isEnabled(); }
    void beginEndEdit(bool begin) override { begin ? owner_.beginEdit() : owner_.endEdit(); }
    bool isEditing() override { return owner_.isEditing(); }
    void getTextSized(char* buffer, int32* size) override { owner_.getTextSized(buffer, size); }
    void setTextNotify(const char* text, bool notify) override {
      owner_.setTextNotify(text, notify);
    }
    void setValueNotify(int32 v, bool notify) override { owner_.setValueNotify(v, notify); }
    void setMin(int32 m) override { owner_.setMin(m); }
    void setMax(int32 m) override { owner_.setMax(m); }
    float getFloatValue() override { return owner_.getFloatValue(); }
    void setFloatValue(float x, bool notify) override { owner_.setFloatValue(x, notify); }
    float getFloatMin() override { return owner_.getFloatMin(); }
    float getFloatMax() override { return owner_.getFloatMax(); }
    void setFloatMin(float x) override { owner_.setFloatMin(x); }
    void setFloatMax(float x) override { owner_.setFloatMax(x); }
    float getNormalized() override { return owner_.getNormalized(); }
    void setNormalizedNotify(float x, bool notify) override {
      owner_.setNormalizedNotify(x, notify);
    }

  private:
    UValue& owner_;
  };
  Interface interface_{*this};
};

// An integer in a range.
class UIntValue : public UValue {
public:
  UIntValue() : UIntValue(0, 1) {}
  UIntValue(int32 minimum, int32 maximum);
  UIntValue(const UIntValue& other) = default;
  CM_DECLARE_CLASS
  CmObject* clone() const override { return new (std::nothrow) UIntValue(*this); }

  int32 getValue() const override { return value_; }
  // Clamped; announced when it differs.
  void setValue(int32 v) override;
  int32 getMin() const override { return min_; }
  int32 getMax() const override { return max_; }
  void setMin(int32 m) override;
  void setMax(int32 m) override;
  // Rounded half up.
  void setNormalized(float x) override;
  void toString(FString& text) const override;
  // A number with an operator suffix: "5+", "2*", "4/", "3-"; a plain number sets it.
  void setTextNotifying(const char* text) override;
  int32 getKind() const override { return kIntKind; }

protected:
  // Stores without clamping or announcing (for kinds that compute their own value).
  void storeValue(int32 v) { value_ = v; }

private:
  int32 value_ = 0;
  int32 min_ = 0;
  int32 max_ = 1;
};

// An integer with a default that resetToDefault returns to.
class UIntDefValue : public UIntValue {
public:
  UIntDefValue() : UIntDefValue(0, 1, 0) {}
  UIntDefValue(int32 minimum, int32 maximum, int32 defaultValue)
      : UIntValue(minimum, maximum), default_(defaultValue) {}
  UIntDefValue(const UIntDefValue& other) = default;
  CM_DECLARE_CLASS
  CmObject* clone() const override { return new (std::nothrow) UIntDefValue(*this); }

  bool getDefault(int32& out) const override {
    out = default_;
    return true;
  }
  bool setDefault(int32 v) override {
    default_ = v;
    return true;
  }

private:
  int32 default_ = 0;
};

// The command object of a value whose outside target is a plain interface object
// (IValue::setTarget): it passes the value's notifications on to IValueTarget.
class UPlugTarget : public CmObject {
public:
  explicit UPlugTarget(FUnknown* target = nullptr) : target_(target) {}
  UPlugTarget(const UPlugTarget& other) : CmObject(other), target_(other.target_) {}
  CM_DECLARE_CLASS
  CmObject* clone() const override { return new (std::nothrow) UPlugTarget(*this); }
  void update(CmObject* changedObject, int32 message) override;
  FUnknown* getTarget() const { return target_; }

private:
  FUnknown* target_ = nullptr; // not retained
};

// A number text with an operator suffix ("5+", "2*", "4/", "3-"; any other last character:
// the number itself) applied to the current value, in integer steps (truncated operands)
// or in floating arithmetic. False when the value is to stay (division by zero).
bool ApplyOperatorText(const char* text, double current, bool integer, double& result);
// A double brought into the 32-bit range and truncated.
int32 TruncateToInt32(double x);
