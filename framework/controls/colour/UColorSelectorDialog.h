// The framework's own colour selector dialog: the colour is picked from the standard
// colours, from a brightness slider that scales a base hue, from red, green and blue
// sliders and boxes, or typed as text; a preview cell shows it. OK and Apply give it to the
// selector (whose dependents are told); OK and Cancel close. Holds one reference on each of
// its values. User-interface thread only.
#pragma once
#include "UColor.h"
#include "UModalDialog.h"

class UColorCell;
class UColorCellArray;
class UColorSelector;
class UColorValue;
class UIntValue;
class USlider;

class UColorSelectorDialog : public UModalDialog {
public:
  // The size UColorSelector::run gives the dialog, and its dialog style.
  static constexpr int32 kWidth = 400;
  static constexpr int32 kHeight = 310;
  static constexpr int32 kDialogFlags = 210;
  // The tags of the dialog's values.
  static constexpr int32 kTagOk = 0;
  static constexpr int32 kTagApply = 1;
  static constexpr int32 kTagCancel = 2;
  static constexpr int32 kTagStandard = 3;
  static constexpr int32 kTagSlider = 4;
  static constexpr int32 kTagBrightness = 5;
  static constexpr int32 kTagChannel = 6;
  static constexpr int32 kTagText = 7;

  // The empty dialog of the class factory.
  UColorSelectorDialog() = default;
  // The selector is not counted: it must outlive the dialog.
  UColorSelectorDialog(const URect& frame, UColorSelector* selector);
  UColorSelectorDialog(const UColorSelectorDialog&) = delete;
  ~UColorSelectorDialog() override;
  CM_DECLARE_CLASS
  CmObject* clone() const override { return nullptr; }

  void update(CmObject* changedObject, int32 message) override;

  // The colour of the red, green and blue values.
  UColor currentColor() const;
  const UColor& getBaseColor() const { return base_; }
  UIntValue* getBrightness() const { return brightness_; }
  UIntValue* getChannel(int32 index) const { return channels_[index]; }
  UIntValue* getStandard() const { return standard_; }
  UColorValue* getText() const { return text_; }
  USlider* getBrightnessSlider() const { return slider_; }
  UColorCell* getPreview() const { return preview_; }

private:
  // Makes and places the views; false when one could not be made.
  [[nodiscard]] bool layOut();
  // Red, green and blue from a colour (plain changes: the dialog hears nothing of them).
  void setChannels(const UColor& color);
  void setBrightnessTo(int32 brightness);
  // The preview and the text show the colour.
  void show(const UColor& color);
  void setBase(const UColor& color);

  UColorSelector* selector_ = nullptr;
  UColor base_ = UColor::standard(1);
  UIntValue* brightness_ = nullptr;
  UIntValue* channels_[3] = {nullptr, nullptr, nullptr};
  UIntValue* standard_ = nullptr;
  UColorValue* text_ = nullptr;
  USlider* slider_ = nullptr;
  UColorCellArray* array_ = nullptr;
  UColorCell* preview_ = nullptr;
  // Set while the brightness sets the channels: they leave base and brightness alone.
  bool guard_ = false;
};
