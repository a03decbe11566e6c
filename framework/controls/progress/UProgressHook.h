// A plain progress callback bound to values the owner sets: the progress value (an integer
// value) takes minimum, maximum and value, the text value the progress text; the hook's own
// boolean value tells whether the operation was cancelled, and an optional abort flag is
// set by signalAbort. The hook takes no references on the owner's values; retain and release
// only count its users (nothing is deleted by them). User-interface thread only.
#pragma once
#include "CmTypes.h"

class UIntValue;
class UValue;

class UProgressHook {
public:
  UProgressHook();
  UProgressHook(const UProgressHook&) = delete;
  UProgressHook& operator=(const UProgressHook&) = delete;
  virtual ~UProgressHook();

  virtual int32 retain() { return ++useCount_; }
  virtual int32 release() { return --useCount_; }
  virtual void setText(const char* text);
  virtual void setAbortFlag(bool* flag) { abortFlag_ = flag; }
  virtual bool* getAbortFlag() const { return abortFlag_; }
  virtual void setMinimum(int32 m);
  virtual void setMaximum(int32 m);
  virtual void setValue(int32 v);
  // 0 without a progress value.
  virtual int32 getValue() const;
  // The value plus n.
  virtual void increment(int32 n);
  virtual void setCancelled(bool on);
  virtual bool isCancelled() const;

  // Sets the abort flag to true when there is one.
  void signalAbort();
  void setProgressValue(UIntValue* value) { progress_ = value; }
  void setTextValue(UValue* value) { text_ = value; }
  int32 getUseCount() const { return useCount_; }

private:
  UIntValue* progress_ = nullptr;
  UValue* text_ = nullptr;
  UValue* cancel_ = nullptr;
  bool* abortFlag_ = nullptr;
  int32 useCount_ = 0;
};
