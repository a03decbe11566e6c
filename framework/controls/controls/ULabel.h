// Static text: one line, the view's title, drawn in a font of the label's own with an
// alignment inside its bounds; it can size itself to its text. Not a control: no value,
// no input. UBlinkLabel is shown and hidden in turn while blinking, driven by the
// controller's idle pass; it reports itself as a ULabel. User-interface thread only.
#pragma once
#include "UFont.h"
#include "UView.h"
#include <new>

class ULabel : public UView {
public:
  // Alignment bits the label reads (all are handed to the port unchanged).
  static constexpr int32 kLeft = 0x1;
  static constexpr int32 kRight = 0x2;
  static constexpr int32 kTop = 0x10;
  static constexpr int32 kBottom = 0x20;
  // Options: the label resizes itself whenever its text or font changes.
  static constexpr int32 kSizeToText = 0x1;

  // The default form: no text, a default font, alignment and options 0.
  ULabel() = default;
  // The font is the current scheme's label font in its label colour.
  ULabel(const URect& frame, const char* text, int32 alignment, int32 options);
  ULabel(const ULabel& other);
  CM_DECLARE_CLASS
  CmObject* clone() const override { return new (std::nothrow) ULabel(*this); }

  bool drawSubviews(const URect& update) override;
  void setTitle(const char* title) override;
  void onResized(const URect& oldBounds) override;
  bool sizeToFit(int32 rightMargin, int32 bottomMargin) override;
  virtual void setFont(const UFont& font);

  const UFont& getFont() const { return font_; }
  int32 getAlignment() const { return alignment_; }
  void setAlignment(int32 alignment) { alignment_ = alignment; }
  int32 getOptions() const { return options_; }

private:
  UFont font_;
  int32 alignment_ = 0;
  int32 options_ = 0;
};

class UBlinkLabel : public ULabel {
public:
  static constexpr int32 kDefaultPeriod = 500;
  UBlinkLabel(const URect& frame, const char* text, int32 alignment, int32 options)
      : ULabel(frame, text, alignment, options) {}
  ~UBlinkLabel() override;
  // On: joins the idle list (once); off: leaves it and is shown again.
  void setBlinking(bool on);
  bool isBlinking() const { return blinking_; }
  int32 getPeriod() const { return period_; }
  // The idle message shows the label in the second half of every period, else hides it.
  int32 handleMessage(FMessage& message) override;
  // The visibility the blink gives at a time in milliseconds.
  static bool shownAt(uint32 milliseconds, int32 period);

private:
  bool blinking_ = false;
  int32 period_ = kDefaultPeriod;
};
