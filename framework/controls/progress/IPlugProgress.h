// The progress interface offered to loaded components: they ask the host for it, start a
// progress dialog of a kind, report to it and finish it. Every operation answers 0 on
// success and kNotStarted before start. The file operations' progress interface has the
// same name; this one lives in the namespace Plug.
#pragma once
#include "FUID.h"
#include "FUnknown.h"

namespace Plug {
class IProgress : public FUnknown {
public:
  // The kinds of start.
  static constexpr int32 kWithTimeEstimate = 1;
  static constexpr int32 kMultiStep = 2;
  static constexpr int32 kBusy = 3;
  // Answered before start, and by start when already started.
  static constexpr tresult kNotStarted = static_cast<tresult>(0x8000FFFFu);
  static constexpr tresult kAlreadyStarted = static_cast<tresult>(0x80004005u);

  // Makes the dialog (not shown yet); an unknown kind answers 1 and makes nothing.
  virtual tresult start(int32 kind, const char* title, bool* abortFlag) = 0;
  // The bar's range and value (multi-step: the step bar's); setValue updates the estimate.
  virtual tresult setMinimum(int32 value) = 0;
  virtual tresult setMaximum(int32 value) = 0;
  virtual tresult setValue(int32 value) = 0;
  // The message (multi-step: the step text).
  virtual tresult setText(const char* text) = 0;
  // Multi-step only (else 1): the upper bar's maximum.
  virtual tresult setInnerMaximum(int32 value) = 0;
  // The upper bar's value plus n; updates the estimate.
  virtual tresult increment(int32 n) = 0;
  // Multi-step only (else 1): the message.
  virtual tresult setInnerText(const char* text) = 0;
  virtual tresult show() = 0;
  // Closes the dialog and forgets it; start may follow again.
  virtual tresult finish() = 0;

protected:
  ~IProgress() = default;
};
} // namespace Plug

extern const FUID IID_IProgress;
