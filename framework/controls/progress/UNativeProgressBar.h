// The Mac build's progress bar base: a dialog control on the Carbon progress-bar control.
// The native control (10 pixels high whatever the frame) is made when the view is attached
// and disposed of on detach; it shows the bound value's position in 0 to 10000, or an
// indeterminate bar with the kIndeterminate style flag. Only the label (the text and the
// percentage) is drawn by the view, over the native control. The style flags and the text
// belong to the progress bar's framework interface (UProgressBar); this class reads them.
// User-interface thread only.
#pragma once
#include "FString.h"
#include "UControl.h"

class UNativeProgressBar : public UDialogControl {
public:
  static constexpr int32 kNoPercentageFlag = 0x2;
  static constexpr int32 kIndeterminateFlag = 0x4;
  static constexpr int32 kNativeMaximum = 10000;
  // The native bar's height.
  static constexpr int32 kNativeHeight = 10;

  UNativeProgressBar(const URect& frame, const char* title, UValue* value)
      : UDialogControl(frame, title, value) {}
  // A copy starts without a native control; it makes its own when attached.
  UNativeProgressBar(const UNativeProgressBar& other) : UDialogControl(other) {}
  CM_DECLARE_CLASS

  bool onAttached(UView* parent) override;
  bool onDetached(UView* parent) override;
  void update(CmObject* changedObject, int32 message) override;
  // Only the native range: 0 to 10000 when enabled, 0 to 0 when not; the bound value and
  // the view's enabled state stay as they are.
  void setControlEnabled(bool enabled) override;
  bool drawSubviews(const URect& update) override;

  virtual int32 getStyle() const = 0;
  virtual const FString& getText() const = 0;

  // The native value of a normalised position: position × 10000 in single precision,
  // truncated toward zero.
  static int32 nativeValue(float normalized);
  // The label drawn over the native bar: empty while the range is empty or the value out
  // of range; with kNoPercentageFlag the text alone; else "50 %" or "text (50 %)".
  FString getNativeLabel() const;

protected:
  // After a style change: pushes the indeterminate state to the native control, then
  // invalidates the view.
  void styleChanged();
};
