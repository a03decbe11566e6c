// The progress interface that long file operations report through. The object belongs to
// the caller; begin and end nest. setCancelFlag gives the address of a boolean that the user
// interface sets when the user cancels (null removes it).
#pragma once
#include "CmTypes.h"

class IProgress {
public:
  virtual void begin() = 0;
  virtual void end() = 0;
  virtual void setText(const char* text) = 0;
  virtual void setCancelFlag(bool* flag) = 0;
  virtual void setMinimum(int32 value) = 0;
  virtual void setMaximum(int32 value) = 0;
  virtual void setValue(int32 value) = 0;
  virtual void advance(int32 count) = 0;

protected:
  ~IProgress() = default;
};
