// The popup slider: a small borderless pop-up window holding one slider for a value,
// opened under the mouse by a control too small to drag in (value boxes, "popup" sliders,
// knobs). It opens with the pointer on the slider's handle, so that the press that opened it
// goes straight on as a drag of the slider; at the release it closes and the pointer goes
// back to where it was. The layout comes from a template when a template builder is
// installed (the UI description layer), else from the slider factory hook or the scheme.
// User-interface thread only.
#pragma once
#include "IController.h"
#include "UPopupWindow.h"

class UValue;

class UPopupSlider : public UPopupWindow, public IController {
public:
  // Orientation flags.
  static constexpr int32 kVertical = 0x1;
  static constexpr int32 kHorizontal = 0x8;
  // The name the template gives the slider (and the value).
  static constexpr const char* kSliderName = "popupSlider";
  static constexpr const char* kVerticalTemplate = "PopupSliderVertical";
  static constexpr const char* kHorizontalTemplate = "PopupSliderHorizontal";

  // Makes the slider for a popup (rectangle, value, orientation flags); null by default.
  using SliderFactory = UView* (*)(const URect& frame, UValue* value, int32 flags);
  static void setSliderFactory(SliderFactory factory);
  static SliderFactory getSliderFactory();
  // Builds a named template with the popup as its controller: the builder asks the
  // controller for the values of its names and reports each view it made through
  // viewCreatedNamed. Null (the default): the current UI wizard's template of the name;
  // without one the plain layout is used.
  using TemplateBuilder = UView* (*)(const char* templateName, UPopupSlider* controller);
  static void setTemplateBuilder(TemplateBuilder builder);

  // The default form for the class factory: an empty pop-up window, no slider, no value.
  UPopupSlider();
  // The value gets a reference.
  UPopupSlider(UValue* value, int32 flags);
  UPopupSlider(const UPopupSlider&) = delete;
  ~UPopupSlider() override;
  CM_DECLARE_CLASS
  CmObject* clone() const override;

  // A value with tag 1 reporting a change: the popup tells its dependents (message 2) and
  // closes.
  void update(CmObject* changedObject, int32 message) override;

  // IController: the value for "popupSlider", null for other names.
  UValue* getValue(const char* name) override;
  bool isTypeOf(const char* name) override {
    return static_cast<const UPopupSlider*>(this)->isTypeOf(name);
  }
  UView* viewCreated(UView* view, FTagNode* node) override;
  // The template's view for a node of the name: the slider is remembered for
  // "popupSlider"; the view is handed back unchanged.
  UView* viewCreatedNamed(UView* view, const char* nodeName);

  using UPopupWindow::show;
  // Opens the popup for the value at the screen point and runs the slider's drag until the
  // button is released (flags 1 vertical, 8 horizontal). The calling view may be null.
  static void show(UView* caller, const UPoint& screenPoint, UValue* value, int32 flags);

  UView* getSlider() const { return slider_; }
  UValue* getValue() const { return value_; }
  bool isVertical() const { return (flags_ & kVertical) != 0; }
  // Where show places the popup's top-left corner for a point, inside the screen area.
  static UPoint placeFor(const UPoint& screenPoint, const URect& frame, const URect& screen,
                         bool vertical);
  // The window point on the slider's handle for the value now.
  UPoint handlePoint() const;

private:
  // The Mac hides the pointer while the popup runs; each hide is matched by one show.
  static void hidePointer();
  static void showPointer();
  UView* slider_ = nullptr;
  UValue* value_ = nullptr;
  int32 flags_ = 0;
  UPoint savedPointer_;
  bool pointerSaved_ = false;
};
