// The progress bar: a control on its own UProgressIntValue (0 to 1 until set otherwise)
// that fills the part of its area the value's position gives, with an optional text and
// percentage drawn over it. Style flags: kFramed draws a bevel and insets the bar by 2,
// kNoPercentage leaves the percentage out, kBusy shows a moving block (UProgressAnimation;
// the value is ignored). In the Mac build the bar is the native progress bar
// (UNativeProgressBar): kBusy makes it indeterminate and only the label is drawn over it.
// User-interface thread only.
#pragma once
#include "FString.h"
#include "UProgressBarBase.h"

class UProgressAnimation;

class UProgressBar : public UProgressBarBase {
public:
  static constexpr int32 kFramed = 0x1;
  static constexpr int32 kNoPercentage = 0x2;
  static constexpr int32 kBusy = 0x4;
  // Added by progress dialogs for their time estimate; the bar ignores it.
  static constexpr int32 kTimeEstimate = 0x10;
  // The colours of the empty and the filled part.

  UProgressBar();
  UProgressBar(const URect& frame, int32 style);
  // A copy starts without an animation of its own.
  UProgressBar(const UProgressBar& other);
  ~UProgressBar() override;
  CM_DECLARE_CLASS
  CmObject* clone() const override;

  bool drawSubviews(const URect& update) override;
  // The busy animation stops with the bar's window (it starts again when drawn).
  bool onDetached(UView* parent) override;

  // Null empties the text; the bar is redrawn.
  void setText(const char* text);
  const FString& getText() const { return text_; }
  int32 getStyle() const { return style_; }
  void setStyle(int32 style);
  void addStyle(int32 flags) { setStyle(style_ | flags); }
  void removeStyle(int32 flags) { setStyle(style_ & ~flags); }

  // The area the bar fills: the bounds, inset by 2 when framed.
  URect getBarArea() const;
  // The filled fraction, or -1 for an empty bar (busy, empty range or disabled value).
  float getFraction() const;
  // The text drawn in the bar: the text, the percentage, or both ("text (50 %)").
  FString getLabel() const;
  // The busy animation, once the busy bar has been drawn; null otherwise.
  UProgressAnimation* getAnimation() const { return animation_; }

private:
  int32 style_ = 0;
  FString text_;
  UProgressAnimation* animation_ = nullptr;
  void stopAnimation();
  // The platform's part of a style change (the view is invalidated).
  void onStyleChanged();
};
