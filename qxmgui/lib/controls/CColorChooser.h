#pragma once
// A ready-made panel for picking a colour: a swatch (which also takes a dropped "#RRGGBB" or
// "#RRGGBBAA" text), seven sliders for red, green, blue, hue, saturation, value and alpha,
// and a caption and number field beside each. Every change in the panel updates the others
// and is reported to the delegate (not owned). The panel owns its children.

#include "../CViewContainer.h"
#include "CControl.h"

namespace qxmgui {

class CColorChooser;
class CSlider;
class CTextEdit;

class IColorChooserDelegate {
public:
  virtual ~IColorChooserDelegate() = default;
  virtual void colorChanged(CColorChooser* chooser, const CColor& color) = 0;
};

class CColorChooser : public CViewContainer, public CControlListener {
public:
  enum Tags : int32_t {
    kRedTag = 10000,
    kGreenTag,
    kBlueTag,
    kHueTag,
    kSaturationTag,
    kBrightnessTag,
    kAlphaTag,
    kColorTag
  };

  CColorChooser(IColorChooserDelegate* delegate = nullptr,
                const CColor& initialColor = kBlackCColor);
  CColorChooser(const CColorChooser&) = delete;
  CColorChooser& operator=(const CColorChooser&) = delete;

  bool isTypeOf(const char* className) const override;
  CBaseObject* newCopy() const override { return nullptr; }

  void setColor(const CColor& newColor);
  CColor getColor() const { return color_; }
  void valueChanged(CControl* pControl) override;

  CSlider* getSlider(int32_t tag) const;
  CTextEdit* getEditField(int32_t tag) const;
  CControl* getColorView() const { return colorView_; }

  // Reads "#RRGGBB" or "#RRGGBBAA"; false for any other text.
  static bool parseColorText(const char* text, int32_t length, CColor& result);

private:
  void updateState();

  IColorChooserDelegate* delegate_;
  CColor color_;
  CSlider* sliders_[7] = {};
  CTextEdit* editFields_[7] = {};
  CControl* colorView_ = nullptr;
};

} // namespace qxmgui
