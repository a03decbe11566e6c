// The flat interface through which outside code (hosted components, scripts, the window's
// value lookup) reads and changes a value without knowing its class. Components call it by
// position, so the order of the operations is fixed. Every value answers it; the ids of
// IValue and IParameter give the same table.
#pragma once
#include "FUID.h"
#include "FUnknown.h"

// One parameter of a hosted component: the first operations of IValue, which extends it.
class IParameter : public FUnknown {
public:
  // The text form into the caller's buffer: the framework's values write at most 127
  // characters and a NUL; the framework hands components 512 bytes.
  virtual void getText(char* buffer) = 0;
  // Sets the value from its text form and tells the value's command.
  virtual void setText(const char* text) = 0;
  virtual int32 getValue() = 0;
  // Sets the value and tells the value's command.
  virtual void setValue(int32 value) = 0;
  virtual int32 getMin() = 0;
  virtual int32 getMax() = 0;

protected:
  ~IParameter() = default;
};

class IValue : public IParameter {
public:
  // The target (null: none) hears of every change the value's command would hear of.
  virtual void setTarget(FUnknown* target, int32 tag) = 0;
  // 0 boolean, 1 integer, 2 floating, 3 string.
  virtual int32 getKind() = 0;
  virtual int32 getTag() = 0;
  virtual void setNotify(bool notify) = 0;
  virtual void setEnabled(bool enabled) = 0;
  virtual bool isEnabled() = 0;
  virtual void beginEndEdit(bool begin) = 0;
  virtual bool isEditing() = 0;
  // With a size: at most size - 1 characters and a NUL. Without a size: at most 127
  // characters and a NUL (the getText bound). Without a buffer: the size needed
  // (length + 1) is written to size.
  virtual void getTextSized(char* buffer, int32* size) = 0;
  // A null text does nothing; without notify the command does not hear of it.
  virtual void setTextNotify(const char* text, bool notify) = 0;
  virtual void setValueNotify(int32 value, bool notify) = 0;
  virtual void setMin(int32 minimum) = 0;
  virtual void setMax(int32 maximum) = 0;
  virtual float getFloatValue() = 0;
  virtual void setFloatValue(float value, bool notify) = 0;
  virtual float getFloatMin() = 0;
  virtual float getFloatMax() = 0;
  virtual void setFloatMin(float minimum) = 0;
  virtual void setFloatMax(float maximum) = 0;
  // (value - minimum) / (maximum - minimum); 0 for an empty range.
  virtual float getNormalized() = 0;
  virtual void setNormalizedNotify(float x, bool notify) = 0;
};

// The list of texts behind a string-list value (its third interface).
class IStringList : public FUnknown {
public:
  virtual void addString(const char* text) = 0;
  // A null-terminated array.
  virtual void addStrings(const char** texts) = 0;
  // False outside the list.
  virtual bool setString(int32 index, const char* text) = 0;
  // Null outside the list.
  virtual const char* getString(int32 index) = 0;
  virtual void removeAll() = 0;
  virtual bool removeAt(int32 index) = 0;
  virtual int32 count() = 0;
  virtual bool contains(const char* text) = 0;
};

// What an outside object implements to hear of a value's changes through
// IValue::setTarget: valueChanged is called with the value and its tag.
class IValueTarget : public FUnknown {
public:
  virtual void targetReserved() = 0;
  virtual void valueChanged(IValue* value, int32 tag) = 0;
};

extern const FUID IID_IValue;
extern const FUID IID_IParameter;
extern const FUID IID_IStringList;
// Class ids of the host classes: each makes a new value and hands out its IValue.
extern const FUID CID_UValue;
extern const FUID CID_UIntValue;
extern const FUID CID_UFloatValue;
extern const FUID CID_UStringValue;
extern const FUID CID_UStringListValue;
