// A colour cell: a control that shows one colour and reports clicks to its value's command
// with the message "ColorCell Selected". The bound value holds the colour as 0xRRGGBB (a
// UColorValue). Styles choose a bevel, an outline, a selection frame on the dialog
// background, offscreen redraws and double-click reports. User-interface thread only.
#pragma once
#include "UColor.h"
#include "UControl.h"

class UDrawDevice;

class UColorCell : public UControl {
public:
  static constexpr int32 kOffscreen = 0x1;
  static constexpr int32 kBorder = 0x2;
  static constexpr int32 kOutline = 0x4;
  static constexpr int32 kSelection = 0x8;
  static constexpr int32 kClick = 0x10;
  static constexpr int32 kDoubleClick = 0x20;

  // The default form: the control base's own integer value.
  UColorCell() = default;
  // A colour value of the cell's own, set to the colour.
  UColorCell(const URect& frame, const UColor& color, int32 style);
  // Shares the value (null: the control base's own integer value).
  UColorCell(const URect& frame, UValue* value, int32 style);
  UColorCell(const UColorCell& other) = default;
  CM_DECLARE_CLASS
  CmObject* clone() const override { return new (std::nothrow) UColorCell(*this); }

  int32 handleMessage(FMessage& message) override;
  bool drawSubviews(const URect& update) override;
  bool redrawRect(const URect& r) override;
  bool onMouseDown(const UPoint& p) override;

  void setColor(const UColor& color);
  // The value's colour, in one static colour shared by all cells (valid until the next call).
  const UColor& getColor() const;
  bool isSelected() const { return selected_; }
  // Stores the state and redraws when it changed.
  void setSelected(bool selected);
  int32 getStyle() const { return style_; }
  void setStyle(int32 style) { style_ = style; }
  // The style bits of the keywords found anywhere in a description's "style" text.
  static int32 styleFromText(const char* text);

  // The colour behind cells with the selection style ("dialogback"); standard colour 0 at
  // first.
  static UColor& dialogBack();

  // Draws the cell's look into the bounds on any device.
  void drawCell(UDrawDevice& device, const URect& bounds) const;

private:
  int32 style_ = 0;
  bool selected_ = false;
};
